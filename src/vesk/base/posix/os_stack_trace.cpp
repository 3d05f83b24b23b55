// vesk/base/posix/os_stack_trace: stack capture and symbolised stack traces, for the crash path. Nothing
// here allocates or takes a lock, and what it needs is prepared at start-up.
#include "vesk/base/os.h"

#include <dlfcn.h>  // RTLD_NEXT, _dl_find_object
#include <execinfo.h>
#include <link.h>

#include <cstring>
#include <string_view>

#include "vesk/base/util.h"

// ---------------------------------------------------------------------------------------------
// The stack walker

// LuaJIT registers the unwind tables of the machine code it generates. The C++ runtime's stack
// walker sorts every table registered since its last walk when it next walks, and allocates
// memory to do so: in a crash handler whose crashed code holds the allocator's lock, that walk
// would never end. So each table is sorted as it comes, by one lookup right after registering it.
extern "C" {
const void* _Unwind_Find_FDE(void* pc, void* bases);

void __register_frame(void* table) {
  using Register = void (*)(void*);
  static const auto registered = reinterpret_cast<Register>(dlsym(RTLD_NEXT, "__register_frame"));
  registered(table);
  void* bases[3];
  _Unwind_Find_FDE(reinterpret_cast<void*>(&__register_frame), bases);
}
}

namespace {

// The first backtrace() loads the unwinder, which must not happen inside a fault.
const bool kStackWalkerLoaded = [] {
  void* frame[1];
  return backtrace(frame, 1) >= 0;
}();

}  // namespace

StackTrace CaptureStack() {
  void* frames[StackTrace::kMaxFrames];
  const int depth = backtrace(frames, StackTrace::kMaxFrames);
  int first = 0;
  StackTrace stack;
  if (InFaultSignal()) {
    // Drop the frames of the handler itself: the trace starts at the faulting instruction.
    const uintptr_t fault = FaultingInstruction();
    while (first < depth && reinterpret_cast<uintptr_t>(frames[first]) != fault) ++first;
    if (first == depth) {
      stack.frames[stack.depth++] = fault;
      return stack;
    }
  }
  for (int i = first; i < depth; ++i)
    stack.frames[stack.depth++] = reinterpret_cast<uintptr_t>(frames[i]);
  return stack;
}

// ---------------------------------------------------------------------------------------------
// Symbols

namespace {

// How long addr2line and c++filt may take together; the crash goes on without names after it.
constexpr int kSymbolisingSeconds = 4;

// The file that holds an address, and the address as that file's tools number it.
struct ModuleAddress {
  const char* file;
  uintptr_t address;
};

ModuleAddress FindModule(uintptr_t address) {
  dl_find_object found;
  if (_dl_find_object(reinterpret_cast<void*>(address), &found) == 0 && found.dlfo_link_map) {
    const link_map* map = found.dlfo_link_map;
    // The executable's own map has no name.
    const char* file = map->l_name && map->l_name[0] ? map->l_name : GetExeName().c_str();
    return {file, address - map->l_addr};
  }
  return {GetExeName().c_str(), address};  // code made at run time: no file knows it
}

// The symbolisers' arguments, output and findings. Only the crash's thread symbolises, so one
// set, outside the signal stack, serves.
struct Symbols {
  ProgramArguments<(128 << 10), StackTrace::kMaxFrames + 8> arguments;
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

// Takes the next line off `text`; false when there is none.
bool NextLine(std::string_view* text, std::string_view* line) {
  if (text->empty()) return false;
  const size_t end = text->find('\n');
  *line = text->substr(0, end);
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
  ModuleAddress modules[StackTrace::kMaxFrames];
  bool asked[StackTrace::kMaxFrames] = {};
  for (int i = 0; i < stack.depth; ++i) {
    const bool exact = i == 0 && InFaultSignal();
    modules[i] = FindModule(stack.frames[i] - (exact ? 0 : 1));
  }
  for (int i = 0; i < stack.depth; ++i) {
    if (asked[i]) continue;
    s.arguments.Clear();
    s.arguments.Add("addr2line");
    s.arguments.Add("-f");
    s.arguments.Add("-e");
    s.arguments.Add(modules[i].file);
    int frames[StackTrace::kMaxFrames];
    int count = 0;
    for (int j = i; j < stack.depth; ++j) {
      if (asked[j] || strcmp(modules[j].file, modules[i].file) != 0) continue;
      s.arguments.Add(FixedText<24>().Add(Hex{modules[j].address}).view());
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
