// vesk/base/os_symbols: stack traces symbolised by addr2line and c++filt, from the line tables of
// the build (DWARF on every platform, mingw's included). Nothing here allocates or takes a lock:
// the crash path prints the trace.
#include <time.h>

#include <cstring>
#include <string_view>

#include "vesk/base/os.h"
#include "vesk/base/util.h"

namespace {

// How long addr2line and c++filt may take together; the crash goes on without names after it.
constexpr int kSymbolisingSeconds = 4;

// The symbolisers' arguments, output and findings. Only the crash's thread symbolises, so one
// set, outside the crash handler's stack, serves.
struct Symbols {
  ProgramArguments<(128 << 10), StackTrace::kMaxFrames + 8> arguments;
  ModuleAddress modules[StackTrace::kMaxFrames];
  char output[256 << 10];
  std::string_view functions[StackTrace::kMaxFrames];
  std::string_view locations[StackTrace::kMaxFrames];
  std::string_view names[StackTrace::kMaxFrames];
  // The functions and locations, kept while c++filt's output takes the output buffer.
  char kept[256 << 10];
  size_t kept_size = 0;

  std::string_view Keep(std::string_view text) {
    if (text.size() > sizeof(kept) - kept_size) text = text.substr(0, sizeof(kept) - kept_size);
    char* copy = kept + kept_size;
    memcpy(copy, text.data(), text.size());
    kept_size += text.size();
    return {copy, text.size()};
  }
};

Symbols gSymbols;

// Takes the next line off `text`, without the "\r" of Windows' line ends; false when there is
// none.
bool NextLine(std::string_view* text, std::string_view* line) {
  if (text->empty()) return false;
  const size_t end = text->find('\n');
  *line = text->substr(0, end);
  if (!line->empty() && line->back() == '\r') line->remove_suffix(1);
  text->remove_prefix(end == std::string_view::npos ? text->size() : end + 1);
  return true;
}

// The output of the program whose arguments are in gSymbols.arguments; false if it failed.
bool RunSymboliser(const timespec& deadline, std::string_view* output) {
  const long size =
      RunForOutput(gSymbols.arguments.argv(), gSymbols.output, sizeof(gSymbols.output), deadline);
  *output = std::string_view(gSymbols.output, size < 0 ? 0 : size);
  return size >= 0;
}

// addr2line's function and location for every frame, asking once per file. A return address is
// looked up one byte back, inside the call it returns from.
bool FindFunctionsAndLocations(const StackTrace& stack, const timespec& deadline) {
  Symbols& s = gSymbols;
  bool asked[StackTrace::kMaxFrames] = {};
  for (int i = 0; i < stack.depth; ++i) {
    const bool exact = i == 0 && InFaultSignal();
    s.modules[i] = FindModule(stack.frames[i] - (exact ? 0 : 1));
  }
  for (int i = 0; i < stack.depth; ++i) {
    if (asked[i]) continue;
    s.arguments.Clear();
    s.arguments.Add("addr2line");
    s.arguments.Add("-f");
    s.arguments.Add("-e");
    s.arguments.Add(s.modules[i].file.view());
    int frames[StackTrace::kMaxFrames];
    int count = 0;
    for (int j = i; j < stack.depth; ++j) {
      if (asked[j] || s.modules[j].file.view() != s.modules[i].file.view()) continue;
      s.arguments.Add(FixedText<24>().Add(Hex{s.modules[j].address}).view());
      asked[j] = true;
      frames[count++] = j;
    }
    std::string_view output;
    if (!RunSymboliser(deadline, &output)) return false;
    for (int k = 0; k < count; ++k) {
      std::string_view function, location;
      if (!NextLine(&output, &function) || !NextLine(&output, &location)) return false;
      s.functions[frames[k]] = s.Keep(function);
      s.locations[frames[k]] = s.Keep(location);
    }
  }
  return true;
}

// c++filt's readable name for every function.
bool Demangle(const StackTrace& stack, const timespec& deadline) {
  Symbols& s = gSymbols;
  s.arguments.Clear();
  s.arguments.Add("c++filt");
  s.arguments.Add("-n");
  s.arguments.Add("-s");
  s.arguments.Add("gnu-v3");
  for (int i = 0; i < stack.depth; ++i)
    if (!s.arguments.Add(s.functions[i])) return false;
  std::string_view output;
  if (!RunSymboliser(deadline, &output)) return false;
  for (int i = 0; i < stack.depth; ++i)
    if (!NextLine(&output, &s.names[i])) return false;
  return true;
}

}  // namespace

void PrintStackTrace(bool symbolise) {
  const StackTrace stack = CaptureStack();
  if (!symbolise) {
    for (int i = 0; i < stack.depth; ++i) SAFE_LOG("  ", Hex{stack.frames[i], 8});
    SAFE_LOG("\n");
    return;
  }
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += kSymbolisingSeconds;
  gSymbols.kept_size = 0;
  if (!FindFunctionsAndLocations(stack, deadline)) {
    SAFE_LOG("Couldn't call addr2line\n");
    return;
  }
  if (!Demangle(stack, deadline)) {
    SAFE_LOG("Couldn't call c++filt\n");
    return;
  }
  for (int i = 0; i < stack.depth; ++i)
    SAFE_LOG("  ", gSymbols.locations[i], " - ", gSymbols.names[i]);
  SAFE_LOG("\n");
}
