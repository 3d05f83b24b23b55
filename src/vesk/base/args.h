// vesk/base/args: start-up initialisers and command-line options. Modules register initialisers and
// declare typed options during static initialisation; HostMain runs the initialisers once, and
// the option parser among them reads the settings file and then the command line.
#pragma once

#include <boost/function.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// --- Initialisers ------------------------------------------------------------------------

using Initializer = boost::function<void(int* argc, char*** argv)>;

// Runs in ascending priority, in registration order among equal priorities.
void RegisterInitializer(const Initializer& initializer, int priority);
void RunInitializers(int* argc, char*** argv);

// --- Options -----------------------------------------------------------------------------

// Where an option's value came from, written to its source int by the parser.
enum OptionSource { kOptionDefault = 0, kOptionSettingsFile = 1, kOptionCommandLine = 2 };

// Declares an option; the key is the name's letters, lower-cased ("addr2line" -> "addrline").
// The parser copies the default into *target and sets *source. A key declared again replaces
// the earlier declaration.
void DeclareBoolOption(const std::string& name, bool* target, int* source, bool default_value,
                       const std::string& description);
void DeclareStringOption(const std::string& name, std::string* target, int* source,
                         const std::string& default_value, const std::string& description);
void DeclareIntOption(const std::string& name, int* target, int* source, int default_value,
                      const std::string& description);
void DeclareFloatOption(const std::string& name, float* target, int* source, float default_value,
                        const std::string& description);
// An option that may be given many times: each setting appends its value.
void DeclareStringListOption(const std::string& name, std::vector<std::string>* target, int* source,
                             const std::vector<std::string>& default_value,
                             const std::string& description);

// An option owned by a module, declared at construction (a namespace-scope static):
//   Option<bool> gReportOption("report", true, "Attempt to report errors");
template <typename T>
struct Option {
  Option(const std::string& name, const T& default_value, const std::string& description);
  T value;
  int source = kOptionDefault;
};

template <typename T>
Option<T>::Option(const std::string& name, const T& default_value, const std::string& description)
    : value(default_value) {
  if constexpr (std::is_same_v<T, bool>) {
    DeclareBoolOption(name, &value, &source, default_value, description);
  } else if constexpr (std::is_same_v<T, std::string>) {
    DeclareStringOption(name, &value, &source, default_value, description);
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    DeclareStringListOption(name, &value, &source, default_value, description);
  } else if constexpr (std::is_same_v<T, int>) {
    DeclareIntOption(name, &value, &source, default_value, description);
  } else {
    static_assert(std::is_same_v<T, float>, "options are bool, string, list, int or float");
    DeclareFloatOption(name, &value, &source, default_value, description);
  }
}

// The settings file the parser reads before the command line; empty means none.
void SetSettingsFile(const std::string& path);

// Sets every option from its default, the settings file and the leading "--" arguments, which
// it removes from argv. An unknown option or a malformed value is a failed CHECK. Registered
// as the initialiser of priority 0.
void ParseOptions(int* argc, char*** argv);

// The value of the last "--name=value" among the command line's options, read as the parser
// will read it, for an initialiser that must act before the parser runs. False when there is
// none.
bool FindCommandLineValue(int argc, char** argv, const std::string& name, std::string* value);

// (key, description) of every option, ordered by key.
std::vector<std::pair<std::string, std::string>> ListOptions();

// The registry key of an option name.
std::string OptionKey(const std::string& name);
