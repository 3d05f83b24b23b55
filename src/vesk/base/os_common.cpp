// vesk/base/os_common: the OS services written once over each platform's own (the save folder,
// starting a program from strings, the uncaught exception's text, deadlines).
#include "vesk/base/os_common.h"

#include <cxxabi.h>  // the type of an uncaught exception

#include <climits>
#include <cstdlib>
#include <exception>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "vesk/base/game_folder.h"
#include "vesk/base/os.h"
#include "vesk/base/parse.h"
#include "vesk/base/util.h"

using std::string;

namespace {

// Gives the save folder, either the one set through UseConfigDirectory or the user-data folder
// joined with the save folder's name, and makes every folder on that path. It also passes a string
// vector to the view-based SpawnProcess, describes the exception behind std::terminate, and turns
// a monotonic deadline into a clamped millisecond count.
string gUsedConfigDirectory;  // a replay's save folder (UseConfigDirectory)

}  // namespace

string GetConfigDirectory() {
  // An empty string means none has been set; a folder set this way is returned as given, with no
  // separator added.
  if (!gUsedConfigDirectory.empty()) return gUsedConfigDirectory;
  return UserDataDirectory() + kDirectorySeparator + SaveFolderName() + kDirectorySeparator;
}

void UseConfigDirectory(const string& directory) { gUsedConfigDirectory = directory; }

void MakeConfigDirectory() {
  const string separator = kDirectorySeparator;
  CHECK(separator.size() == 1);
  const string directory = GetConfigDirectory();
  // An absolute path keeps its leading separator, which Tokenize drops: "/home/a/" makes "/home",
  // then "/home/a".
  string path = directory.compare(0, 1, separator) == 0 ? separator : "";
  for (const string& component : Tokenize(directory, separator)) {
    if (!path.empty() && path != separator) path += separator;
    path += component;
    MakeDirectory(path);  // on Windows "C:" first, which fails harmlessly
  }
}

void SpawnProcess(const string& program, const std::vector<string>& params) {
  const std::vector<std::string_view> views(params.begin(), params.end());
  SpawnProcess(program.c_str(), views.data(), views.size());
}

string DescribeUncaughtException() {
  const std::type_info* type = abi::__cxa_current_exception_type();
  if (!type) return "std::terminate was called without an exception";
  int status = 0;
  char* name = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
  string text = string("Uncaught exception ") + (name ? name : type->name());
  // __cxa_demangle returns a malloc'd name, or null on failure, when the mangled name is shown
  // instead.
  std::free(name);
  try {
    // Rethrows the current exception only to read what() when it derives from std::exception; any
    // other type adds no text.
    throw;
  } catch (const std::exception& exception) {
    text += string(": ") + exception.what();
  } catch (...) {
  }
  return text;
}

int MillisecondsUntil(const timespec& deadline) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // A deadline of 3 s 100 ms at 2 s 900 ms gives 1000 + (-800) = 200.
  const long long ms =
      (deadline.tv_sec - now.tv_sec) * 1000LL + (deadline.tv_nsec - now.tv_nsec) / 1000000;
  return ms < 0 ? 0 : ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}
