// vesk/core: the host's main routine: start-up, one loop iteration per displayed frame, and
// shutdown.
#include "vesk/core.h"

#include <lua.hpp>

#include <chrono>
#include <cstdio>

#include "Plon/System.h"
#include "vesk/args.h"
#include "vesk/bind/dont_kill_me_bro.h"
#include "vesk/core_glutil.h"
#include "vesk/engine_api.h"
#include "vesk/host_log.h"
#include "vesk/perfbar.h"
#include "vesk/script.h"
#include "vesk/util.h"

int gScreenWidth = 0;
int gScreenHeight = 0;
TableauFrame* gRootTableau = nullptr;

namespace {

Option<bool> gHelpOption("help", false, "Get help");

// The --help text: a note, then "key: description" per option, on standard output and in the
// log.
void PrintHelp() {
  std::printf("note: CLI help does not really exist in any meaningful enduser fashion, sorry, "
              "but that's OK 'cause there aren't really any usable enduser parameters\n");
  for (const auto& option : ListOptions()) {
    LOG("%s: %s\n", option.first.c_str(), option.second.c_str());
    std::printf("%s: %s\n", option.first.c_str(), option.second.c_str());
  }
  std::fflush(stdout);
}

// Stand-in for the System clock until the library's System lands: ms since the first call.
int GetTimeMs() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count());
}

// Ends a call of the frame loop into the scripts; a failure is a crash.
void EndFrameLoopCall(int num_args) {
  if (!EndScriptCall(num_args, 0)) FailScriptCall(ScriptFailure::kCrash);
}

}  // namespace

void HostMain(const char* title, const char* font_file, int width, int height, int argc,
              char** argv) {
  gScreenWidth = width;
  gScreenHeight = height;
  InstallHostLogging();

  System::Init();

  SetSettingsFile("vesk/settings");
  RunInitializers(&argc, &argv);
  if (gHelpOption.value) {
    PrintHelp();
    return;
  }

  gRootTableau = new TableauFrame;
  const ListId perfbar_id = gRootTableau->AddChild(new Perfbar, 0.5f, 0.5f, 0.5f, 0.5f, 0);
  gRootTableau->SetChildDepth(perfbar_id, 100000);

  StartScripting(argc, argv);
  int previous_time = GetTimeMs();

  while (!gExitRequested) {
    const int now = GetTimeMs();
    BeginScriptCall("UI_Loop");
    lua_pushnumber(gScriptState, now - previous_time);
    previous_time = now;
    EndFrameLoopCall(1);

    BeginScriptCall("gcstep");
    EndFrameLoopCall(0);

    DestroyKilledObjects();
    FlushGlDeletions();
  }

  SaveScriptState();
  StopScripting();
  LOG("exiting");
}
