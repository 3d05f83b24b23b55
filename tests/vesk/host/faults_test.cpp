// Faults of the player's machine that the host must survive: a full disk when the crash dump is
// written, places it cannot write to, and its window hidden and the focus taken away while the
// game runs. (No sound device and a controller unplugged while running are tested beside the
// sound system and the input polling thread.)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/game_runner.h"
#include "support/process.h"
#include "vesk/base/os.h"

namespace {

// A full disk, as far as the host can tell: every write to a file fails (the size limit makes
// write() fail with EFBIG once the signal it would raise is ignored).
TEST(Faults, CrashDumpOnAFullDiskEndsWithoutADumpOrReporter) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/data/reporter", "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n");
  chmod((dir + "/data/reporter").c_str(), 0755);
  // The invalid option value fails its check while reporting is on.
  ProcessResult r = RunProcess(
      {"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" --report=yes --addr2line=maybe",
       TolvaneExe()},
      dir, {"TMPDIR=" + dir});
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(r.signal, 0);
  EXPECT_NE(r.err.find("] Failed to write file, aborting with a vengeance\n"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Wrote debug dump"), std::string::npos) << r.err;
  EXPECT_FALSE(FileExists(dir + "/data/started"));
}

// Root may write anywhere its permissions allow, so an unwritable place here is a path that
// runs through a regular file: creating anything under it fails as on a read-only disk.
TEST(Faults, ScreenshotToAnUnwritablePlaceFailsAndTheGameGoesOn) {
  GameRun run = RunGame(R"lua(
local frames = 0
function UI_Loop()
  frames = frames + 1
  if frames == 3 then
    print("blocked", ScreenshotTo("blocked/shot.png"))
    print("missing", ScreenshotTo("no/such/folder/shot.png"))
    print("written", ScreenshotTo("shot.png"))
  elseif frames == 5 then
    TriggerExit()
  end
end
)lua",
                        {{"blocked", "a file, not a folder"}});
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "blocked\tfalse")) << run.process.err;
  EXPECT_TRUE(Logged(run, "missing\tfalse")) << run.process.err;
  EXPECT_TRUE(Logged(run, "written\ttrue")) << run.process.err;
  EXPECT_TRUE(FileExists(run.dir + "/shot.png"));
}

// A frame of noise, whose PNG (over 100 KB) libpng writes while encoding, or a plain black one,
// whose PNG of under 5 KB leaves its last bytes in the file's buffer until the file is closed.
const char kScreenshotGame[] = R"lua(
local frames = 0
function render()
  frames = frames + 1
  gl.ClearColor(0, 0, 0, 1) gl.Clear("COLOR_BUFFER_BIT")
  if os.getenv("NOISE") then
    gl.MatrixMode("PROJECTION") gl.LoadIdentity() gl.Ortho(0, 1024, 768, 0, -1, 1)
    gl.MatrixMode("MODELVIEW") gl.LoadIdentity()
    gl.Begin("POINTS")
    for i = 1, 20000 do
      gl.Color(math.random(), math.random(), math.random(), 1)
      gl.Vertex(math.random(0, 1023) + 0.5, math.random(0, 767) + 0.5)
    end
    gl.End()
  end
  return false
end
function UI_Loop()
  if frames == 3 then print("shot", ScreenshotTo(os.getenv("SHOT"))) end
  if frames == 5 then print("still running") TriggerExit() end
end
)lua";

// The game above, saving its screenshot to `path`, with every file write beyond `blocks` of
// 512 bytes failing as on a full disk (the size limit makes write() fail with EFBIG once the
// signal it would raise is ignored); no limit with blocks < 0.
GameRun RunScreenshotGame(const std::string& path, bool noise, int blocks = -1) {
  GameRun run;
  run.dir = MakeGameDir(kScreenshotGame);
  const std::string limit =
      blocks < 0 ? "" : "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; ";
  std::vector<std::string> env = {"SHOT=" + path};
  if (noise) env.push_back("NOISE=1");
  run.process = RunProcess({"/bin/sh", "-c", limit + "exec \"$0\" --noreport", TolvaneExe()},
                           run.dir, GameEnvironment(run.dir, env), 120000);
  run.messages = LogMessages(run.process.err);
  return run;
}

// A screenshot that cannot be written returns false, logs one line saying why and leaves no
// partial file, and the game goes on: whether libpng's own write fails (a large picture) or
// only the closing of the file (a small one), on a regular file or on a device.
TEST(Faults, ScreenshotOnAFullDiskFailsWithALineAndTheGameGoesOn) {
  struct Case {
    const char* path;
    bool noise;
    int blocks;
    const char* reason;
  } cases[] = {
      {"/dev/full", false, -1, "Write Error (No space left on device)"},
      {"shot.png", true, 1, "Write Error (File too large)"},
      {"shot.png", false, 8, "File too large"},  // the first 4096 bytes went out, the rest on close
  };
  for (const Case& c : cases) {
    GameRun run = RunScreenshotGame(c.path, c.noise, c.blocks);
    const std::string what = std::string(c.path) + (c.noise ? " noise" : " black");
    EXPECT_EQ(run.process.exit_code, 0) << what << "\n" << run.process.err;
    EXPECT_TRUE(Logged(run, "shot\tfalse")) << what << "\n" << run.process.err;
    EXPECT_TRUE(Logged(run, "still running")) << what;
    EXPECT_TRUE(Logged(run, "Screenshot not saved to \"" + std::string(c.path) + "\": " + c.reason))
        << what << "\n"
        << run.process.err;
    EXPECT_EQ(run.process.err.find("libpng error"), std::string::npos)
        << "libpng writes to the log only";
    if (c.path[0] != '/') {
      EXPECT_FALSE(FileExists(run.dir + "/" + c.path)) << what;
    }
  }
  struct stat info;
  EXPECT_TRUE(stat("/dev/full", &info) == 0 && S_ISCHR(info.st_mode))
      << "a device is never removed";
}

TEST(Faults, ConfigDirectoryThatCannotBeMadeIsLeftAlone) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/data-home", "a file where the folder would go");
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", (dir + "/data-home").c_str(), 1);
  MakeConfigDirectory();
  EXPECT_EQ(GetConfigDirectory(), dir + "/data-home/Tol Vane/");
  EXPECT_FALSE(FileExists(GetConfigDirectory()));
  EXPECT_EQ(ReadFile(dir + "/data-home"), "a file where the folder would go");
  if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

// The window hidden (as when minimised) and shown again, and the focus taken away and given
// back, while frames run: the frame loop goes on throughout and the game ends normally.
TEST(Faults, HiddenWindowAndLostFocusComeBack) {
  GameRun run = RunGame(R"lua(
local frames = 0
local function x(command) os.execute("xdotool " .. command .. " >/dev/null 2>&1") end
local function window() return "$(xdotool search --name '^Tol Vane$' | head -n 1)" end
function UI_Loop()
  frames = frames + 1
  if frames == 5 then
    print("focus at start", WindowInFocus())
    x("windowunmap --sync " .. window())
  elseif frames == 15 then
    print("focus while hidden", WindowInFocus())
    x("windowmap --sync " .. window())
    x("windowfocus --sync " .. window())
  elseif frames == 25 then
    print("focus when back", WindowInFocus())
  elseif frames == 35 then
    TriggerExit()
  end
end
)lua",
                        {}, {}, true);
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "focus at start\ttrue")) << run.process.err;
  EXPECT_TRUE(Logged(run, "focus while hidden\tfalse")) << run.process.err;
  EXPECT_TRUE(Logged(run, "focus when back\ttrue")) << run.process.err;
}

}  // namespace
