// Plon/foundation/SignalStack: an alternate stack for the signal handlers of the thread that
// makes it, for as long as it lives. A fault handler then has room even when what ran out is the
// thread's own stack; a thread starts without one.
#pragma once

#include <cstddef>

class SignalStack {
 public:
  // Room for the crash path, which builds its lines and arguments in fixed buffers on this stack.
  static constexpr size_t kSize = 256 << 10;

  SignalStack();
  // Puts back the stack the thread had before (a sanitizer's own, say).
  ~SignalStack();
  SignalStack(const SignalStack&) = delete;
  SignalStack& operator=(const SignalStack&) = delete;

 private:
  void* mapping_ = nullptr;
  size_t mapping_size_ = 0;
  // The system's description of the stack it had before (a stack_t), kept as bytes so that
  // this interface names no platform type.
  alignas(8) unsigned char previous_[32] = {};
};
