// vesk/devloop/ldd/shared_libraries: the libraries a program loads, from glibc's ldd, which asks
// the dynamic loader itself (so the search path, the cache and every indirect library count), and
// those it names itself, from binutils' objdump (its NEEDED entries).
#include "vesk/devloop/shared_libraries.h"

#include <time.h>

#include <initializer_list>
#include <memory>
#include <sstream>

#include "vesk/base/os.h"

namespace {

// The standard output of a program that must end well within 30 s; false when it did not.
bool OutputOf(std::initializer_list<std::string> command, std::string* output) {
  ProgramArguments<8192, 4> arguments;
  for (const std::string& argument : command)
    if (!arguments.Add(argument)) return false;
  constexpr size_t kCapacity = 1 << 20;
  std::unique_ptr<char[]> text(new char[kCapacity]);
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += 30;
  const long size = RunForOutput(arguments.argv(), text.get(), kCapacity, deadline);
  if (size < 0) return false;
  output->assign(text.get(), static_cast<size_t>(size));
  return true;
}

}  // namespace

bool FindSharedLibraries(const std::string& program, std::vector<SharedLibrary>* libraries,
                         std::string* error) {
  std::string output;
  if (!OutputOf({"ldd", program}, &output)) {
    *error = "ldd did not list the libraries of " + program;
    return false;
  }
  // "\tlibz.so.1 => /lib/x86_64-linux-gnu/libz.so.1 (0x...)"; the loader itself and the
  // kernel's vdso have no "=>".
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string name, arrow, path;
    if (!(words >> name >> arrow >> path) || arrow != "=>") continue;
    if (path == "not") {
      *error = program + " needs " + name + ", which this machine does not have";
      return false;
    }
    libraries->push_back({name, path});
  }
  return true;
}

bool FindNeededLibraries(const std::string& path, std::vector<std::string>* names,
                         std::string* error) {
  std::string output;
  if (!OutputOf({"objdump", "-p", path}, &output)) {
    *error = "objdump could not read the libraries " + path + " needs";
    return false;
  }
  // "  NEEDED               libz.so.1"
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string key, name;
    if (words >> key >> name && key == "NEEDED") names->push_back(name);
  }
  return true;
}
