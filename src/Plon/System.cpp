/*
 * Init creates the single System, makes it the frame host, registers ShutDown with atexit once per
 * process, and installs the System's log line start and message-box fatal handler unless the host
 * replaced the defaults. Think waits for the pacer, lets the tap adjust the frame's time, then
 * pumps messages, updates sound and runs the window frame. The pacer receives the window frame's
 * presentation time.
 */
#include "Plon/System.h"

#include <cstdarg>
#include <cstdlib>

#include "Plon/foundation/Base.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/input/Key.h"
#include "Plon/platform/FrameTap.h"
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

void SystemLogLineStart(LogText& line, const char* base_name, int line_number) {
  // Before Init or after ShutDown there is no frame count or clock to show.
  if (!System::GetInstance()) {
    line.Add("[(sys uninit)  ", Padded{base_name, 10}, ':', Decimal{line_number, 4}, "] ");
    return;
  }
  line.Add('[', Decimal{System::GetFrameCount(), 3}, "f ", Fixed{System::GetTime() / 1000.0f, 7, 3},
           "s ", Padded{base_name, 10}, ':', Decimal{line_number, 4}, "] ");
}

System::System() : window_(new PlonWindow), sound_system_(new SoundManager) {
  ProgramClock::Start();
}

System::~System() {
  // The window is released before Os::ShutDown because its destructor calls Os::DestroyWindow.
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
  // Keeps repeated Init/ShutDown cycles from registering ShutDown again.
  static bool exit_handler_registered = false;
  if (!exit_handler_registered) std::atexit(ShutDown);
  exit_handler_registered = true;
  // The derived keys live for the whole process: a System made again after ShutDown finds them.
  if (GetNumDerivedKeys() == 0) InitDerivedKeys();
  InitDefaultFrameStyle(nullptr);
  SetLogLineStart(SystemLogLineStart, true);
  SetFatalErrorHandler(MessageBoxFatalErrorHandler, true);
}

void System::ShutDown() {
  // Another frame host installed since Init is left in place.
  if (GetFrameHost() == instance_) SetFrameHost(nullptr);
  delete instance_;
  instance_ = nullptr;
}

void System::SetFrameTap(FrameTap* tap) {
  instance_->frame_tap_ = tap;
  instance_->window_->SetFrameTap(tap);
}

int System::Think() {
  System* s = instance_;
  int now = s->pacer_.WaitForTurn(s->window_->IsVSyncRequested());
  // The tap may replace now before dt is computed from it.
  if (s->frame_tap_) s->frame_tap_->OnFrameStart(&now);
  int dt = s->pacer_.StartFrame(now);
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
