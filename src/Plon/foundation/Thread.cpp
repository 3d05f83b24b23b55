// Plon/foundation/Thread: starting and joining threads.
#include "Plon/foundation/Thread.h"

#include "Plon/foundation/SignalStack.h"

void Thread::Start() {
  ASSERT(!is_running_);
  if (thread_.joinable()) thread_.join();  // the previous run has returned
  is_stopping = false;
  is_running_ = true;
  thread_ = std::thread([this] {
    SignalStack signal_stack;
    if (name_) NameCallingThread(name_);
    Run();
    is_running_ = false;  // the object may be deleted from here on: touch nothing after it
  });
}

void Thread::Join() {
  // Blocking in join() rather than spinning leaves the cores to the threads doing work.
  if (thread_.joinable()) thread_.join();
}
