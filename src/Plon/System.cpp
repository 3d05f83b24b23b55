#include "Plon/System.h"

#include <cstdarg>
#include <cstdlib>

#include "Plon/foundation/Base.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/input/Key.h"
#include "Plon/platform/Os.h"
#include "Plon/platform/ProgramClock.h"
#include "Plon/sound/Sound.h"
#include "Plon/widgets/FrameStyle.h"

System* System::instance_ = nullptr;

namespace {

void MessageBoxFatalErrorHandler(const std::string& message) {
  System::MessageBox("Fatal Error", "%s", message.c_str());
}

}  // namespace

std::string SystemLogFormatter(const char* base_name, int line, const std::string& message) {
  if (!System::GetInstance())
    return Format("[(sys uninit)  %10s:%4d] %s\n", base_name, line, message.c_str());
  return Format("[%3df %7.3fs %10s:%4d] %s\n", System::GetFrameCount(),
                System::GetTime() / 1000.0f, base_name, line, message.c_str());
}

System::System() : window_(new PlonWindow), sound_system_(new SoundManager) {
  ProgramClock::Start();
}

System::~System() {
  sound_system_.reset();
  window_.reset();
  ClearFrameStyle();
  ProgramClock::Stop();
  // The font library handle and the text renderer's font are released here once they exist.
  Os::ShutDown();
}

void System::Init() {
  Os::Init();
  instance_ = new System;
  SetFrameHost(instance_);
  static bool exit_handler_registered = false;
  if (!exit_handler_registered) std::atexit(ShutDown);
  exit_handler_registered = true;
  // The derived keys live for the whole process: a System made again after ShutDown finds them.
  if (GetNumDerivedKeys() == 0) InitDerivedKeys();
  InitDefaultFrameStyle(nullptr);
  SetLogFormatter(SystemLogFormatter, true);
  SetFatalErrorHandler(MessageBoxFatalErrorHandler, true);
}

void System::ShutDown() {
  if (GetFrameHost() == instance_) SetFrameHost(nullptr);
  delete instance_;
  instance_ = nullptr;
}

int System::Think() {
  System* s = instance_;
  int dt = s->pacer_.StartFrame(s->window_->IsVSyncRequested());
  Os::PumpMessages();
  s->sound_system_->Think();
  s->pacer_.EndFrame(s->window_->Think(dt));
  return dt;
}

int System::GetTime() { return ProgramClock::GetTime(); }

int64_t System::GetTimeMicro() { return ProgramClock::GetTimeMicro(); }

int System::GetFrameCount() { return instance_ ? instance_->pacer_.frame_count() : 0; }

void System::Sleep(int ms) { Os::Sleep(ms); }

void System::MessageBox(const char* title, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = FormatV(format, args);
  va_end(args);
  Os::MessageBox(title, text);
}
