// vesk/base/args: the initialiser registry, the option registry and the option parser.
#include "vesk/base/args.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>

#include "Plon/foundation/Utils.h"
#include "vesk/base/parse.h"
#include "vesk/base/util.h"

using std::string;

namespace {

// Built on first use and never destroyed, so other files' static initialisers can register in any
// order. Ordered by priority.
std::multimap<int, Initializer>& Initializers() {
  static auto* initializers = new std::multimap<int, Initializer>;
  return *initializers;
}

enum OptionKind { kBool = 0, kString = 1, kInt = 2, kFloat = 3, kStringList = 4 };

// One declared option. Only the link and default fields of its kind are used; the others stay null
// or empty. A null link or source is skipped on assignment.
struct LinkData {
  LinkData(int kind, const string& description, int* source)
      : kind(kind), description(description), source(source) {}
  int kind;
  string description;
  int* source;
  bool bool_default = false;
  string str_default;
  int int_default = 0;
  float float_default = 0;
  std::vector<string> list_default;
  bool* bool_link = nullptr;
  string* str_link = nullptr;
  int* int_link = nullptr;
  float* float_link = nullptr;
  std::vector<string>* list_link = nullptr;
};

// Keyed by OptionKey, so iteration, and ListOptions, follow key order.
std::map<string, LinkData>& Options() {
  static auto* options = new std::map<string, LinkData>;
  return *options;
}

string& SettingsFile() {
  static auto* path = new string;
  return *path;
}

// Records an option of one kind: `link` and `default_field` are that kind's fields.
template <typename T>
void Declare(const string& name, int kind, T* LinkData::*link, T LinkData::*default_field,
             T* target, int* source, const T& default_value, const string& description) {
  LinkData ld(kind, description, source);
  ld.*link = target;
  ld.*default_field = default_value;
  // A later declaration under the same key replaces the earlier one whole.
  Options().insert_or_assign(OptionKey(name), ld);
}

void ApplyDefault(LinkData& ld) {
  switch (ld.kind) {
    case kBool: if (ld.bool_link) *ld.bool_link = ld.bool_default; break;
    case kString: if (ld.str_link) *ld.str_link = ld.str_default; break;
    case kInt: if (ld.int_link) *ld.int_link = ld.int_default; break;
    case kFloat: if (ld.float_link) *ld.float_link = ld.float_default; break;
    case kStringList:
      if (ld.list_link) *ld.list_link = ld.list_default;
      break;
    default: CHECK(0);
  }
  if (ld.source) *ld.source = kOptionDefault;
}

// text lacks the leading "--"; source is the OptionSource value written on success.
struct Entry {
  string text;
  int source;
};

// An entry's parts: "noname=value" is negated, with the name "name" and the value "value".
struct EntryParts {
  bool negated;
  string text;  // after the "no"
  string name;
  string value;
  bool has_value;
};

// The "no" prefix is matched without regard to case and on any name, so "NoFoo=1" gives name
// "Foo", value "1", and "normal" gives negated name "rmal".
EntryParts SplitEntry(const string& entry_text) {
  EntryParts parts;
  parts.text = entry_text;
  parts.negated = parts.text.size() > 1 &&
                  std::tolower(static_cast<unsigned char>(parts.text[0])) == 'n' &&
                  std::tolower(static_cast<unsigned char>(parts.text[1])) == 'o';
  if (parts.negated) parts.text.erase(0, 2);
  // Only the first '=' splits: "a=b=c" gives name "a", value "b=c". With no '=', substr with npos
  // keeps the whole text as the name.
  const size_t equals = parts.text.find('=');
  parts.name = parts.text.substr(0, equals);
  parts.has_value = equals != string::npos;
  if (parts.has_value) parts.value = parts.text.substr(equals + 1);
  return parts;
}

// The command line's options: the arguments from argv[1] on that start with "--", up to the
// first that does not.
int CountCommandLineOptions(int argc, char** argv) {
  // For {"prog", "--x", "file", "--y"} this gives 1: "--y" comes after a non-option and stays an
  // argument.
  int count = 0;
  while (1 + count < argc && std::strncmp(argv[1 + count], "--", 2) == 0) ++count;
  return count;
}

// Sets one option from "name", "name=value" or "noname".
void ApplyEntry(const Entry& entry) {
  const EntryParts parts = SplitEntry(entry.text);
  // Named as the checks below have always read in the log.
  const string& text = parts.text;
  const bool isBoolNo = parts.negated;
  const string& name = parts.name;
  const char* eq = parts.has_value ? parts.value.c_str() : nullptr;

  // Lookup goes through OptionKey, so "--Addr-2-Line" reaches the option "addr2line". An unknown
  // key logs the text and fails the CHECK.
  auto found = Options().find(OptionKey(name));
  if (found == Options().end()) {
    LOG("Invalid commandline argument %s\n", text.c_str());
    CHECK(0);
  }
  LinkData& ld = found->second;
  switch (ld.kind) {
    case kBool:
      // A bool takes "true", "false" or no value, and no value after "no": "--foo" sets true,
      // "--nofoo" and "--foo=false" set false, "--nofoo=true" fails.
      CHECK(!eq || string(eq) == "true" || string(eq) == "false");
      CHECK(!eq || !isBoolNo);
      CHECK(ld.bool_link);
      *ld.bool_link = isBoolNo ? false : eq ? string(eq) == "true" : true;
      break;
    case kString:
      // Every other kind needs "=value" and rejects the "no" form.
      CHECK(!isBoolNo && eq);
      CHECK(ld.str_link);
      *ld.str_link = eq;
      break;
    case kInt:
      CHECK(!isBoolNo && eq);
      CHECK(ld.int_link);
      *ld.int_link = std::atoi(eq);
      break;
    case kFloat:
      CHECK(!isBoolNo && eq);
      CHECK(ld.float_link);
      *ld.float_link = NarrowToFloat(std::atof(eq));
      break;
    case kStringList:
      CHECK(!isBoolNo && eq);
      CHECK(ld.list_link);
      // Appends to the current list, which ParseOptions has just reset to the default: default
      // {"a"} with "--l=b" ends as {"a", "b"}.
      ld.list_link->push_back(eq);
      break;
    default:
      CHECK(0);
  }
  // Entries run in order, so the last entry to set an option decides its source.
  if (ld.source) *ld.source = entry.source;
}

// Registers the parser during this file's static initialisation; the comma expression only gives
// the bool something to hold.
const bool kParserRegistered = (RegisterInitializer(ParseOptions, 0), true);

}  // namespace

void RegisterInitializer(const Initializer& initializer, int priority) {
  Initializers().emplace(priority, initializer);  // after any equal priorities
}

void RunInitializers(int* argc, char*** argv) {
  // Each initialiser gets the same argc and argv pointers, so those after ParseOptions see argv
  // without the options it removed, and those of negative priority see them all.
  for (auto& entry : Initializers()) entry.second(argc, argv);
}

// Digits and punctuation are dropped, so names differing only in them share a key and replace each
// other.
string OptionKey(const string& name) {
  string key;
  for (char c : name)
    if (std::isalpha(static_cast<unsigned char>(c)))
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

void DeclareBoolOption(const string& name, bool* target, int* source, bool default_value,
                       const string& description) {
  Declare(name, kBool, &LinkData::bool_link, &LinkData::bool_default, target, source,
          default_value, description);
}

void DeclareStringOption(const string& name, string* target, int* source,
                         const string& default_value, const string& description) {
  Declare(name, kString, &LinkData::str_link, &LinkData::str_default, target, source,
          default_value, description);
}

void DeclareIntOption(const string& name, int* target, int* source, int default_value,
                      const string& description) {
  Declare(name, kInt, &LinkData::int_link, &LinkData::int_default, target, source,
          default_value, description);
}

void DeclareFloatOption(const string& name, float* target, int* source, float default_value,
                        const string& description) {
  Declare(name, kFloat, &LinkData::float_link, &LinkData::float_default, target, source,
          default_value, description);
}

void DeclareStringListOption(const string& name, std::vector<string>* target, int* source,
                             const std::vector<string>& default_value, const string& description) {
  Declare(name, kStringList, &LinkData::list_link, &LinkData::list_default, target, source,
          default_value, description);
}

void SetSettingsFile(const string& path) { SettingsFile() = path; }

void ParseOptions(int* argc, char*** argv) {
  // Every option is reset to its default first, so only this run's file and command line count.
  for (auto& option : Options()) ApplyDefault(option.second);

  std::vector<Entry> entries;
  if (!SettingsFile().empty()) {
    std::ifstream file(SettingsFile());
    string line;
    while (ReadMeaningfulLine(file, &line)) entries.push_back({line, kOptionSettingsFile});
  }
  const int taken = CountCommandLineOptions(*argc, *argv);
  // Skips the "--" of each option argument.
  for (int i = 1; i <= taken; ++i) entries.push_back({(*argv)[i] + 2, kOptionCommandLine});
  // Shifts the remaining arguments down over the options, null included: with {"p", "--a", "--b",
  // "f", null} and taken 2, argv becomes {"p", "f", null} and argc 2.
  for (int i = 1; i + taken <= *argc; ++i) (*argv)[i] = (*argv)[i + taken];  // with the null
  *argc -= taken;

  for (const Entry& entry : entries) ApplyEntry(entry);
}

bool FindCommandLineValue(int argc, char** argv, const string& name, string* value) {
  bool found = false;
  // Looks at every option without stopping, so the last match wins. The "no" form and entries
  // without "=" never match.
  for (int i = 1; i <= CountCommandLineOptions(argc, argv); ++i) {
    const EntryParts parts = SplitEntry(argv[i] + 2);
    if (parts.negated || !parts.has_value || OptionKey(parts.name) != OptionKey(name)) continue;
    *value = parts.value;
    found = true;
  }
  return found;
}

std::vector<std::pair<string, string>> ListOptions() {
  std::vector<std::pair<string, string>> list;
  for (const auto& option : Options()) list.emplace_back(option.first, option.second.description);
  return list;
}
