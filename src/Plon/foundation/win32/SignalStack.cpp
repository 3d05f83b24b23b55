// Plon/foundation/win32/SignalStack: room kept at the end of the thread's stack for the handler of
// an exception, a stack overflow's included. Windows cannot give a thread its stack guarantee
// back, so what the thread had before stays replaced until it ends.
#include "Plon/foundation/SignalStack.h"

#include <windows.h>

#include <cstring>

SignalStack::SignalStack() {
  ULONG size = kSize;
  static_assert(sizeof(size) <= sizeof(previous_));
  // Returns the guarantee it had before in `size`.
  if (SetThreadStackGuarantee(&size)) std::memcpy(previous_, &size, sizeof(size));
}

SignalStack::~SignalStack() {}
