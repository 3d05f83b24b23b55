// The option parser over a settings file and a command line. The input's bytes up to the first
// zero byte are the settings file; the pieces after it, split at zero bytes, are the arguments.
// A run must end in a parsed result or a failed CHECK, and leave argv holding exactly the
// arguments that the parser did not take.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check_failure.h"
#include "vesk/base/args.h"

namespace {

Option<bool> gReport("report", true, "Attempt to report errors");
Option<bool> gHelp("help", false, "Get help");
Option<std::string> gName("name", "", "A string");
Option<int> gCount("count", 0, "An int");
Option<float> gScale("scale", 0, "A float");

std::string SettingsPath() {
  static std::string path = [] {
    char pattern[] = "/tmp/options_fuzz_XXXXXX";
    int fd = mkstemp(pattern);
    if (fd < 0) std::abort();
    close(fd);
    return std::string(pattern);
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  size_t split = input.find('\0');
  std::string settings = input.substr(0, split);
  std::vector<std::string> args = {"program"};
  for (size_t begin = split; begin != std::string::npos && begin < input.size();) {
    size_t end = input.find('\0', begin + 1);
    args.push_back(input.substr(begin + 1, end == std::string::npos ? end : end - begin - 1));
    begin = end;
  }

  FILE* file = std::fopen(SettingsPath().c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(settings.data(), 1, settings.size(), file);
  std::fclose(file);
  SetSettingsFile(SettingsPath());

  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  char** argv_pointer = argv.data();
  if (FailsCheck([&] { ParseOptions(&argc, &argv_pointer); })) return 0;

  size_t taken = 0;
  while (1 + taken < args.size() && args[1 + taken].compare(0, 2, "--") == 0) ++taken;
  if (argc != static_cast<int>(args.size() - taken) || argv_pointer[argc] != nullptr) std::abort();
  for (int i = 1; i < argc; ++i)
    if (args[i + taken] != argv_pointer[i]) std::abort();
  return 0;
}
