// vesk/base/kvdata: the kvdata object, its reader and its writer.
#include "vesk/base/kvdata.h"

#include <cctype>
#include <vector>

#include "vesk/base/parse.h"
#include "vesk/base/util.h"

using std::string;
using std::vector;

// The whole object is logged before the CHECK fails, so the log shows which keys it does hold.
string kvData::Read(const string& key) const {
  if (!kv.count(key))
    LOG("Couldn't find key %s in kvdata %s\n", key.c_str(), WriteKvData(*this).c_str());
  CHECK(kv.count(key));
  return kv.find(key)->second;
}

string kvData::Consume(const string& key) {
  // A std::map holds a key at most once, so any count but 1 means the key is missing.
  if (kv.count(key) != 1)
    LOG("Failed to read key \"%s\" in object \"%s\"\n", key.c_str(), category.c_str());
  CHECK(kv.count(key) == 1);
  string value = kv[key];
  kv.erase(key);
  return value;
}

string kvData::ReadOrMissing(const string& key) const {
  auto found = kv.find(key);
  // Never fails: a missing key yields a placeholder text instead.
  return found != kv.end() ? found->second : StringPrintf("(missing key %s)", key.c_str());
}

void kvData::ShouldBeDone() const { CHECK(isDone()); }

string kvData::DebugText() const {
  string text = "\"" + category + "\" : ";
  for (const auto& entry : kv)
    text += "{ \"" + entry.first + "\" -> \"" + entry.second + "\" }, ";
  return text;
}

std::istream& ReadKvData(std::istream& in, kvData* data, int* header_line, int* end_line) {
  CHECK(!header_line == !end_line);
  // Line counting carries on from where the previous object ended.
  if (header_line) *header_line = *end_line;
  data->category.clear();
  data->kv.clear();

  string line;
  ReadMeaningfulLine(in, &line, header_line);
  if (end_line) *end_line = *header_line;
  // At end of input before a header, the stream is left failed and *data empty.
  if (!in) return in;
  vector<string> tok = Tokenize(line, " ");
  CHECK(tok.size() == 2);
  CHECK(tok[1] == "{");
  data->category = tok[0];

  for (;;) {
    if (!ReadMeaningfulLine(in, &line, end_line)) CHECK(0);  // input ended inside the object
    if (line == "}") break;
    tok = Tokenize(line, "=");
    CHECK(tok.size() == 1 || tok.size() == 2);
    // A key written alone gets an empty value.
    string value = tok.size() == 2 ? tok[1] : string();
    auto inserted = data->kv.emplace(tok[0], value);
    // A repeated key joins its values, so "a=1" then "a=2" give "1\n2".
    if (!inserted.second) inserted.first->second += "\n" + value;
  }
  return in;
}

string WriteKvData(const kvData& data) {
  // Concatenated rather than formatted, so that keys are written whole, zero bytes included.
  string text = data.category + " {\n";
  for (const auto& entry : data.kv) {
    // Each line of a value becomes its own key=value line, so "1\n2" is written as two lines that
    // the reader joins again.
    vector<string> remu = Tokenize(entry.second, "\n");
    for (size_t i = 0; i < remu.size(); ++i) {
      for (size_t j = 0; j < remu[i].size(); ++j) {
        CHECK(remu[i][j] != '=');
        CHECK(remu[i][j] != '#');
        unsigned char c = remu[i][j];
        // In the C locale, any byte outside printable ASCII (32 to 126) fails the CHECK.
        if (!std::isalpha(c) && !std::isdigit(c) && !(c >= 32 && c <= 126)) CHECK(0);
      }
      text += "  " + entry.first + "=" + remu[i] + "\n";
    }
  }
  return text + "}\n";
}
