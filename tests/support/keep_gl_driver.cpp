// Under AddressSanitizer, Mesa's software driver stays loaded until the test process ends. The
// driver is unloaded when the last display connection closes, and takes with it the pointers to
// the settings it still holds: LeakSanitizer would then report those as leaks of an unknown
// module, which no suppression can name. Kept loaded, they are still reachable.
#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>

namespace {

const bool kGlDriverKept = [] {
  // Absent on machines with other drivers; then there is nothing to keep.
  return dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_LAZY | RTLD_NODELETE) !=
         nullptr;
}();

}  // namespace
#endif
