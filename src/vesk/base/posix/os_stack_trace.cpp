// vesk/base/posix/os_stack_trace: stack capture and the module of an address, for the crash path.
// Nothing here allocates or takes a lock, and what it needs is prepared at start-up.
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
// Modules

ModuleAddress FindModule(uintptr_t address) {
  dl_find_object found;
  if (_dl_find_object(reinterpret_cast<void*>(address), &found) == 0 && found.dlfo_link_map) {
    const link_map* map = found.dlfo_link_map;
    // The executable's own map has no name.
    const char* file = map->l_name && map->l_name[0] ? map->l_name : GetExeName().c_str();
    return {PathText().Add(file), address - map->l_addr};
  }
  return {PathText().Add(GetExeName()), address};  // code made at run time: no file knows it
}
