// vesk/base/parse: the line reader for the host's line-oriented text inputs and the tokeniser for
// its delimited strings.
#pragma once

#include <istream>
#include <string>
#include <vector>

// Reads the next meaningful line of `in` into *line: "#" starts a comment, surrounding white
// space is trimmed and lines left empty are skipped. At end of input the stream is left failed.
// Every physical line read, skipped ones included, adds 1 to *line_count when it is given.
std::istream& ReadMeaningfulLine(std::istream& in, std::string* line, int* line_count = nullptr);

// The non-empty pieces of `text` between any of the `delimiters` characters, in order.
std::vector<std::string> Tokenize(const std::string& text, const std::string& delimiters);
