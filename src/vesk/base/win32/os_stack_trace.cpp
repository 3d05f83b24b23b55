// vesk/base/win32/os_stack_trace: stack capture through the unwind tables of x64 Windows, and the
// module of an address, for the symbolisers. Nothing here allocates or takes a lock of the C
// runtime.
#include "vesk/base/os.h"

#include <windows.h>

#include <cstring>
#include <string_view>

#include "vesk/base/util.h"
#include "vesk/base/win32/fault_context.h"

// ---------------------------------------------------------------------------------------------
// The stack walker

StackTrace CaptureStack() {
  CONTEXT context;
  if (const void* fault = FaultContext())
    context = *static_cast<const CONTEXT*>(fault);  // from the faulting instruction on
  else
    RtlCaptureContext(&context);
  StackTrace stack;
  while (stack.depth < StackTrace::kMaxFrames && context.Rip != 0) {
    stack.frames[stack.depth++] = context.Rip;
    DWORD64 image_base = 0;
    if (RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(context.Rip, &image_base, nullptr)) {
      void* handler_data = nullptr;
      DWORD64 establisher_frame = 0;
      RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, function, &context,
                       &handler_data, &establisher_frame, nullptr);
    } else {
      // A leaf function, or code made at run time without tables: the return address is on
      // top of the stack.
      if (context.Rsp == 0 || IsBadReadPtr(reinterpret_cast<void*>(context.Rsp), 8)) break;
      context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
      context.Rsp += 8;
    }
  }
  return stack;
}

// ---------------------------------------------------------------------------------------------
// Modules

namespace {

// The base address a PE file asks to be loaded at, from its headers on disk: the tools number
// addresses from there, wherever the system put the module. 0 when the file cannot be read.
uintptr_t PreferredBase(const char* file) {
  const HANDLE handle = CreateFileA(file, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return 0;
  unsigned char headers[4096];
  DWORD size = 0;
  const bool read = ReadFile(handle, headers, sizeof(headers), &size, nullptr);
  CloseHandle(handle);
  if (!read || size < 0x40) return 0;
  LONG offset;
  std::memcpy(&offset, headers + 0x3c, sizeof(offset));
  if (offset < 0 || static_cast<DWORD>(offset) + sizeof(IMAGE_NT_HEADERS64) > size) return 0;
  IMAGE_NT_HEADERS64 nt;
  std::memcpy(&nt, headers + offset, sizeof(nt));
  if (nt.Signature != IMAGE_NT_SIGNATURE ||
      nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
    return 0;
  return static_cast<uintptr_t>(nt.OptionalHeader.ImageBase);
}

}  // namespace

ModuleAddress FindModule(uintptr_t address) {
  ModuleAddress found{PathText().Add(GetExeName()), address};
  HMODULE module = nullptr;
  if (!GetModuleHandleExA(
          GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
          reinterpret_cast<const char*>(address), &module))
    return found;  // code made at run time: no file knows it
  char file[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameA(module, file, sizeof(file));
  if (length == 0 || length >= sizeof(file)) return found;
  found.file = PathText().Add(std::string_view(file, length));
  const uintptr_t preferred = PreferredBase(file);
  if (preferred) found.address = address - reinterpret_cast<uintptr_t>(module) + preferred;
  return found;
}
