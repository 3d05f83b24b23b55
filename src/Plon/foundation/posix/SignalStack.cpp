#include "Plon/foundation/SignalStack.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

SignalStack::SignalStack() {
  static_assert(sizeof(stack_t) <= sizeof(previous_) && alignof(stack_t) <= 8);
  // A page without access below the stack: running off its end faults instead of overwriting
  // whatever lies there.
  const size_t guard = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* mapping = mmap(nullptr, kSize + guard, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
  if (mapping == MAP_FAILED) return;  // the thread goes on without one, as before
  mprotect(mapping, guard, PROT_NONE);
  stack_t stack = {};
  stack.ss_sp = static_cast<char*>(mapping) + guard;
  stack.ss_size = kSize;
  if (sigaltstack(&stack, reinterpret_cast<stack_t*>(previous_)) != 0) {
    munmap(mapping, kSize + guard);
    return;
  }
  mapping_ = mapping;
  mapping_size_ = kSize + guard;
}

SignalStack::~SignalStack() {
  if (!mapping_) return;
  sigaltstack(reinterpret_cast<const stack_t*>(previous_), nullptr);
  munmap(mapping_, mapping_size_);
}
