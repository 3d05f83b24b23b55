// vesk/base/parse: the line reader and the tokeniser.
#include "vesk/base/parse.h"

#include <algorithm>
#include <cctype>

namespace {

// Strips comments and white space from lines for ReadMeaningfulLine and splits text into pieces
// for Tokenize; the cast to unsigned char keeps std::isspace defined for bytes above 127.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::istream& ReadMeaningfulLine(std::istream& in, std::string* line, int* line_count) {
  while (std::getline(in, *line)) {
    if (line_count) ++*line_count;
    // With no '#', find gives npos and min turns it into the size, so nothing is erased.
    line->erase(std::min(line->find('#'), line->size()));
    size_t begin = 0;
    while (begin < line->size() && IsSpace((*line)[begin])) ++begin;
    size_t end = line->size();
    while (end > begin && IsSpace((*line)[end - 1])) --end;
    if (end > begin) {
      *line = line->substr(begin, end - begin);
      return in;
    }
  }
  line->clear();
  return in;
}

std::vector<std::string> Tokenize(const std::string& text, const std::string& delimiters) {
  std::vector<std::string> pieces;
  size_t begin = text.find_first_not_of(delimiters);
  while (begin != std::string::npos) {
    size_t end = text.find_first_of(delimiters, begin);
    size_t length = end == std::string::npos ? std::string::npos : end - begin;
    pieces.push_back(text.substr(begin, length));
    // When end is npos the search gives npos and the loop stops; runs of delimiters make no empty
    // pieces.
    begin = text.find_first_not_of(delimiters, end);
  }
  return pieces;
}
