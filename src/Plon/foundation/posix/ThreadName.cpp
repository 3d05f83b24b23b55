// Plon/foundation/posix/ThreadName: thread names through pthreads.
#include <pthread.h>

#include "Plon/foundation/Thread.h"

void NameCallingThread(const char* name) { pthread_setname_np(pthread_self(), name); }
