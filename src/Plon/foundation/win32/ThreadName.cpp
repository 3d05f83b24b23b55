// Plon/foundation/win32/ThreadName: thread names through SetThreadDescription, which older
// systems lack: looked up at run time, and skipped where it is not there.
#include <windows.h>

#include "Plon/foundation/Thread.h"

void NameCallingThread(const char* name) {
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  static const auto set_description = reinterpret_cast<SetDescription>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "SetThreadDescription")));
  if (!set_description) return;
  wchar_t wide[64];
  if (MultiByteToWideChar(CP_UTF8, 0, name, -1, wide, 64) == 0) return;
  wide[63] = 0;
  set_description(GetCurrentThread(), wide);
}
