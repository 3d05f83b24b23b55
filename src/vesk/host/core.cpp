// vesk/host/core: the host's main routine: start-up, one loop iteration per displayed frame, and
// shutdown.
#include "vesk/host/core.h"

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Plon/System.h"
#include "Plon/foundation/Stream.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/render/Font.h"
#include "Plon/widgets/FrameStyle.h"
#include "vesk/api/core_glutil.h"
#include "vesk/api/core_glutil_bind.h"
#include "vesk/api/engine_api.h"
#include "vesk/api/engine_api_bind.h"
#include "vesk/api/perfbar.h"
#include "vesk/api/screen.h"
#include "vesk/api/screenshot.h"
#include "vesk/api/sound_api.h"
#include "vesk/api/texture_api.h"
#include "vesk/base/args.h"
#include "vesk/base/game_folder.h"
#include "vesk/base/host_log.h"
#include "vesk/base/quit_request.h"
#include "vesk/base/util.h"
#include "vesk/bind/dont_kill_me_bro.h"
#include "vesk/devloop/new_game.h"
#include "vesk/devloop/package.h"
#include "vesk/devloop/watch_mode.h"
#include "vesk/gl/LuaGL_common.h"
#include "vesk/gl/LuaGL_ext.h"
#include "vesk/host/game_identity.h"
#include "vesk/host/script_layer.h"
#include "vesk/record/record_replay.h"
#include "vesk/script/script.h"
#include "vesk/script/script_globals.h"
#include "vesk/script/script_key_list.h"

namespace {

Option<bool> gHelpOption("help", false, "Get help");

// The key that reloads every script while the game runs.
constexpr PlonKey kReloadKey = kKeyF12;

// Keys of the host's own performance-bar measurements.
const char kLoopMeasurement = 0;
const char kGcMeasurement = 0;

// What the frame loop keeps from start-up to shutdown.
struct HostLoop {
  int argc = 0;
  char** argv = nullptr;
  int previous_time = 0;  // of the last UI_Loop call, in ms
  int exit_status = 0;
  bool reload_key_was_down = false;
  std::unique_ptr<KeyList> key_list;
  std::unique_ptr<Font> font;
};
HostLoop loop;

PlonWindow* window() { return System::GetInstance()->window(); }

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

// The font from the game's folder, else from data/, else the one installed with the host.
std::unique_ptr<Font> LoadHostFont(const char* font_file) {
  std::unique_ptr<Font> font = Font::Load(InputStream(font_file));
  if (!font) font = Font::Load(InputStream(std::string("data/") + font_file));
  if (!font) font = Font::Load(InputStream(GetShareDirectory() + font_file));
  return font;
}

// Calls generic_wrap(target) with the frame loop's arguments pushed; a failure is a crash.
void CallFromFrameLoop(int num_args) {
  if (!EndScriptCall(num_args, 0)) FailScriptCall(ScriptFailure::kCrash);
}

// Everything a script state is given beyond Lua's own libraries.
void OpenEngineApi(lua_State* L) {
  OpenGlBinding(L);
  OpenGlExtBinding(L);
  RegisterScriptGlobals(L);
  RegisterEngineApi(L);
  RegisterGlObjectClasses(L);
}

// What F12 does: the state is handed over, and the scripts start afresh. Scripts that failed
// (while developing) have nothing to hand over; their state may be closed already.
void ReloadScripts() {
  if (ScriptsRunning()) SaveScriptState();
  if (gScriptState) StopScripting();
  StartScripting(loop.argc, loop.argv);
}

}  // namespace

bool HostStartUp(const char* title, const char* font_file, int width, int height, int argc,
                 char** argv) {
  gScreenWidth = width;
  gScreenHeight = height;
  InstallHostLogging();
  CatchQuitRequests();
  System::Init();

  SetSettingsFile("vesk/settings");
  const std::vector<std::string> command_line(argv, argv + argc);
  RunInitializers(&argc, &argv);
  if (gHelpOption.value) {
    PrintHelp();
    return false;
  }
  if (!NewGameFolder().empty()) {
    if (!MakeNewGame(NewGameFolder())) std::exit(1);
    return false;
  }
  const GameIdentity identity = ReadGameIdentity(title, width, height);
  if (!PackageFolder().empty()) {
    loop.exit_status = MakePackage(PackageFolder(), identity.title, identity.icon) ? 0 : 1;
    return false;
  }
  width = gScreenWidth = identity.width;
  height = gScreenHeight = identity.height;
  if (!StartRecordReplay(command_line, &argc, &argv, width, height)) {
    loop.exit_status = 1;
    return false;
  }
  loop.argc = argc;
  loop.argv = argv;
  if (!SoundSystemOpen())
    LOG("No sound device could be opened (the lines above say why): the game runs silent\n");

  window()->SetTitle(identity.title);
  PlonWindowSettings gws;
  gws.stencil_bits = 0;
  gws.is_resizable = false;
  gws.min_width = 128;
  gws.min_height = 128;
  gws.min_aspect_ratio = float(width) / height;
  gws.min_inverse_aspect_ratio = float(height) / width;
  // Each with its own check, whose text the log shows as written.
  if (identity.full_screen)
    CHECK(window()->Create(width, height, true, gws));
  else
    CHECK(window()->Create(width, height, false, gws));
  DetectShownFrameBuffer(window());
  // A replay runs as fast as its frames draw.
  window()->SetVSync(!IsReplaying());
  SendGameIcons(identity);

  loop.font = LoadHostFont(font_file);
  Font* font = loop.font.get();
  if (!font) {
    LOG("The font %s was found neither in the working directory nor in data/: put a TrueType or "
        "OpenType font there under that name (tools/setup.sh installs one)\n", font_file);
    LOG("Nor is it where an installed host keeps it, %s (tools/install.sh puts it there)\n",
        GetShareDirectory().c_str());
  }
  CHECK(font);
  InitDefaultFrameStyle(font);

  gRootTableau = new TableauFrame;
  const ListId perfbar_id = gRootTableau->AddChild(new Perfbar, 0.5f, 0.5f, 0.5f, 0.5f, 0);
  gRootTableau->SetChildDepth(perfbar_id, 100000);
  window()->AddFrame(new FocusFrame(gRootTableau), 0.5f, 0.5f, 0.5f, 0.5f, 0);

  Input* input = window()->GetInput();
  SetScriptInput(input);
  if (WatchOptionGiven()) SetWatchMode(true);
  SetScriptHooks({OpenEngineApi, CreateScriptLayer, ReleaseScriptTextures, DestroyScriptLayer});
  StartScripting(loop.argc, loop.argv);
  ShowScriptErrors();

  loop.key_list = std::make_unique<KeyList>(input);
  input->AddListener(loop.key_list.get());
  loop.reload_key_was_down = false;
  loop.previous_time = TapLoopClock(System::GetTime());
  return true;
}

void HostFrame() {
  System::Think();
  AfterFrameShown();
  Input* input = window()->GetInput();

  PushPerfBar(&kLoopMeasurement, 0, 0, 0.5f, "UI_Loop (host)");
  const int now = TapLoopClock(System::GetTime());
  if (ScriptsRunning()) {
    BeginScriptCall("UI_Loop");
    lua_pushnumber(gScriptState, now - loop.previous_time);
    CallFromFrameLoop(1);
  }
  loop.previous_time = now;
  PopPerfBar(&kLoopMeasurement);

  const bool reload_key_down = input->IsKeyDownFrame(kReloadKey);
  const bool reload_key_pressed = reload_key_down && !loop.reload_key_was_down;
  loop.reload_key_was_down = reload_key_down;
  if (DataChangedAndSettled(now) || reload_key_pressed) ReloadScripts();
  ShowScriptErrors();
  if (ScriptErrorShown() && input->IsKeyPressedNoRepeat(kKeyEscape)) gExitRequested = true;

  if (ScriptsRunning()) {
    PushPerfBar(&kGcMeasurement, 0, 0.5f, 0, "gcstep (host)");
    BeginScriptCall("gcstep");
    CallFromFrameLoop(0);
    PopPerfBar(&kGcMeasurement);
  }

  DestroyKilledObjects();
  FlushGlDeletions();
  if (gExitRequested || QuitRequested()) window()->Destroy();
}

void HostShutDown() {
  loop.exit_status = StopRecordReplay();
  window()->GetInput()->RemoveListener(loop.key_list.get());
  loop.key_list.reset();
  if (ScriptsRunning()) SaveScriptState();
  if (gScriptState) StopScripting();
  DestroyKilledObjects();  // what closing the script state released
  SetWatchMode(false);
  StopAllSounds();
  System::ShutDown();
  loop.font.reset();
  LOG("exiting");
}

int HostMain(const char* title, const char* font_file, int width, int height, int argc,
             char** argv) {
  if (!HostStartUp(title, font_file, width, height, argc, argv)) return loop.exit_status;
  while (window()->IsCreated() && !ReplayEndsRun()) HostFrame();
  HostShutDown();
  return loop.exit_status;
}
