// A game packaged with --package: what the folder holds, and that it runs, showing the same
// picture as the game itself, in a root that holds nothing but the libraries a desktop Linux
// provides.
#include <sys/stat.h>
#include <sys/sysmacros.h>  // makedev
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "Plon/foundation/Stream.h"
#include "Plon/image/Image.h"
#include "support/game_runner.h"
#include "vesk/devloop/package.h"
#include "vesk/devloop/shared_libraries.h"

namespace {

// The game --new writes, held still and saving its tenth frame to shot.png before it ends.
const char kStillPicture[] = R"lua(
local frames, loop = 0, UI_Loop
function UI_Loop(ms)
  loop(0)
  frames = frames + 1
  if frames == 10 then ScreenshotTo("shot.png") TriggerExit() end
end
)lua";

struct PackagedGame {
  std::string dir;  // holds the game in g/ and the package in out/g/
  std::string game;
  std::string package;
  ProcessResult made;
};

// Packages with `host` (this build's by default) and the options after --package.
PackagedGame MakePackagedGame(const std::map<std::string, std::string>& extra_files = {},
                              const std::string& host = TolvaneExe(),
                              const std::vector<std::string>& options = {}) {
  PackagedGame packaged;
  packaged.dir = MakeTempDir();
  packaged.game = packaged.dir + "/g";
  packaged.package = packaged.dir + "/out/g";
  ProcessResult made = RunProcess({TolvaneExe(), "--new=g"}, packaged.dir);
  EXPECT_EQ(made.exit_code, 0) << made.err;
  WriteFile(packaged.game + "/data/wrap.lua",
            ReadFile(packaged.game + "/data/wrap.lua") + kStillPicture);
  // The build's own host has no installed font to fall back on: the game brings the font.
  WriteFile(packaged.game + "/Chunkfive.otf",
            ReadFile(std::string(TOLVANE_SOURCE_DIR) + "/Chunkfive.otf"));
  for (const auto& [path, content] : extra_files) WriteFile(packaged.game + "/" + path, content);
  // The output folder is taken from where the command runs, not from the game's folder.
  std::vector<std::string> command = {host, "--game=g", "--package=out/g"};
  command.insert(command.end(), options.begin(), options.end());
  packaged.made = RunProcess(command, packaged.dir);
  return packaged;
}

// Decoded RGBA rows of a PNG, or empty.
std::string Pixels(const std::string& path) {
  std::unique_ptr<Image> image = Image::Load(InputStream(path));
  if (!image) return "";
  std::string rows;
  const size_t row = size_t(image->GetWidth()) * image->GetBytesPerPixel();
  for (int y = 0; y < image->GetHeight(); ++y)
    rows.append(reinterpret_cast<const char*>(image->GetRow(y)), row);
  return rows;
}

TEST(PackageLibraries, TheSystemsAreTheRuntimesGlTheDisplayAndSoundClients) {
  for (const char* name :
       {"libc.so.6", "libstdc++.so.6", "libGL.so.1", "libGLX.so.0", "libX11.so.6", "libxcb.so.1",
        "libwayland-client.so.0", "libasound.so.2", "libpulse.so.0", "linux-vdso.so.1"})
    EXPECT_TRUE(IsSystemLibrary(name)) << name;
  for (const char* name : {"libSDL2-2.0.so.0", "libopenal.so.1", "libluajit-5.1.so.2",
                           "libsndfile.so.1", "libvorbis.so.0", "libfreetype.so.6",
                           "libpng16.so.16", "libGLEW.so.2.2", "libGLU.so.1", "libz.so.1"})
    EXPECT_FALSE(IsSystemLibrary(name)) << name;
}

TEST(Package, HoldsTheProgramItsLibrariesTheGameAndNoScratchFiles) {
  PackagedGame p = MakePackagedGame({{"data/wrap.lua~", "old"},
                                     {"data/.wrap.lua.swp", "swap"},
                                     {"data/#wrap.lua#", "autosave"},
                                     {"data/play.rec", "tolvane-recording 1\n"},
                                     {"data/level.txt", "kept"}});
  ASSERT_EQ(p.made.exit_code, 0) << p.made.err;
  EXPECT_NE(p.made.out.find("g is packaged in " + p.package + "/"), std::string::npos)
      << p.made.out;
  for (const char* file :
       {"g", "g.desktop", "g.png", "README.txt", "Chunkfive.otf", "data/wrap.lua", "data/level.txt",
        "vesk/settings", "lua/tolvane.lua", "lib/libSDL2-2.0.so.0", "lib/libluajit-5.1.so.2",
        "lib/libsndfile.so.1", "lib/libvorbis.so.0"})
    EXPECT_TRUE(FileExists(p.package + "/" + file)) << file;
  for (const char* file :
       {"data/wrap.lua~", "data/.wrap.lua.swp", "data/#wrap.lua#", "data/play.rec", "lib/libc.so.6",
        "lib/libGL.so.1", "lib/libstdc++.so.6"})
    EXPECT_FALSE(FileExists(p.package + "/" + file)) << file;
  EXPECT_EQ(access((p.package + "/g").c_str(), X_OK), 0);
  EXPECT_TRUE(FileExists(p.package + ".tar.gz"));
  EXPECT_NE(ReadFile(p.package + "/g.desktop").find("Name=g\n"), std::string::npos);

  // The program loads each library the package holds from lib/, through its own path.
  std::vector<SharedLibrary> loaded;
  std::string error;
  ASSERT_TRUE(FindSharedLibraries(p.package + "/g", &loaded, &error)) << error;
  for (const SharedLibrary& library : loaded) {
    if (FileExists(p.package + "/lib/" + library.name)) {
      EXPECT_EQ(library.path, p.package + "/lib/" + library.name) << library.name;
    }
  }

  // A second package into the same folder is refused.
  ProcessResult again = RunProcess({TolvaneExe(), "--game=g", "--package=out/g"}, p.dir);
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.err.find("] Cannot package the game into " + p.package +
                           ": it exists and is not an empty folder\n"),
            std::string::npos)
      << again.err;
}

// A copy of this build's host with its standard library, and with a Windows host beside it in
// windows/ when asked, as tools/windows.sh leaves one in build/windows/: the program, its DLLs,
// the reporter and a file of another kind.
std::string CopyOfHost(bool with_windows_build) {
  const std::string host = MakeTempDir();
  WriteFile(host + "/tolvane", ReadFile(TolvaneExe()));
  chmod((host + "/tolvane").c_str(), 0755);
  EXPECT_EQ(symlink((std::string(TOLVANE_SOURCE_DIR) + "/lua").c_str(), (host + "/lua").c_str()),
            0);
  if (with_windows_build) {
    for (const char* file :
         {"tolvane.exe", "SDL2.dll", "lua51.dll", "libstdc++-6.dll", "tolvane-reporter.exe"})
      WriteFile(host + "/windows/" + file, std::string("MZ ") + file);
    WriteFile(host + "/windows/build.log", "not for players");
  }
  return host + "/tolvane";
}

// The names in a zip archive, one a line, as Python's own reader sees them; empty when it finds
// the archive damaged.
std::string ZipNames(const std::string& archive) {
  ProcessResult listed = RunProcess(
      {"/usr/bin/python3", "-c",
       "import sys, zipfile\n"
       "z = zipfile.ZipFile(sys.argv[1])\n"
       "assert z.testzip() is None\n"
       "print('\\n'.join(sorted(z.namelist())))",
       archive});
  return listed.exit_code == 0 ? listed.out : "";
}

TEST(Package, ForWindowsTheWindowsHostTakesTheGamesNameWithItsDllsBesideItAndAZip) {
  PackagedGame p = MakePackagedGame({}, CopyOfHost(true), {"--platform=windows"});
  ASSERT_EQ(p.made.exit_code, 0) << p.made.err;
  EXPECT_NE(p.made.out.find("g is packaged in " + p.package + "/ and " + p.package + ".zip ("),
            std::string::npos)
      << p.made.out;
  EXPECT_NE(p.made.out.find("runs g.exe;"), std::string::npos) << p.made.out;
  EXPECT_EQ(ReadFile(p.package + "/g.exe"), "MZ tolvane.exe");
  for (const char* file : {"SDL2.dll", "lua51.dll", "libstdc++-6.dll", "tolvane-reporter.exe",
                           "README.txt", "Chunkfive.otf", "data/wrap.lua", "lua/tolvane.lua"})
    EXPECT_TRUE(FileExists(p.package + "/" + file)) << file;
  for (const char* file : {"g", "lib", "g.desktop", "tolvane.exe", "build.log"})
    EXPECT_FALSE(FileExists(p.package + "/" + file)) << file;
  EXPECT_NE(ReadFile(p.package + "/README.txt").find("open g.exe in this folder"),
            std::string::npos);

  // The archive holds the folder's files under its name, and each reads back whole.
  const std::string names = ZipNames(p.package + ".zip");
  for (const char* file : {"g/g.exe\n", "g/SDL2.dll\n", "g/data/wrap.lua\n", "g/lua/tolvane.lua\n"})
    EXPECT_NE(names.find(file), std::string::npos) << file << " in " << names;
  ProcessResult content = RunProcess(
      {"/usr/bin/python3", "-c",
       "import sys, zipfile\nsys.stdout.write(zipfile.ZipFile(sys.argv[1]).read('g/data/wrap.lua').decode())",
       p.package + ".zip"});
  EXPECT_EQ(content.out, ReadFile(p.package + "/data/wrap.lua"));
}

TEST(Package, ForWindowsWithoutAWindowsHostOrForAnUnknownSystemIsRefused) {
  PackagedGame none = MakePackagedGame({}, CopyOfHost(false), {"--platform=windows"});
  EXPECT_EQ(none.made.exit_code, 1);
  EXPECT_NE(none.made.err.find("] Cannot package the game into " + none.package +
                               ": no Windows host to package"),
            std::string::npos)
      << none.made.err;
  EXPECT_FALSE(FileExists(none.package));

  PackagedGame unknown = MakePackagedGame({}, TolvaneExe(), {"--platform=mac"});
  EXPECT_EQ(unknown.made.exit_code, 1);
  EXPECT_NE(unknown.made.err.find("] Cannot package the game into " + unknown.package +
                                  ": the platform \"mac\" is neither linux nor windows\n"),
            std::string::npos)
      << unknown.made.err;
}

TEST(Package, ACrashInThePackagedGameOpensTheReportersWindow) {
  PackagedGame p = MakePackagedGame({{"data/crash.lua", "function UI_Loop() error('boom') end\n"}});
  ASSERT_EQ(p.made.exit_code, 0) << p.made.err;
  WriteFile(p.package + "/data/wrap.lua",
            ReadFile(p.package + "/data/wrap.lua") + "dofile('data/crash.lua')\n");
  // The reporter keeps the game's standard error open until its window goes.
  RunningProcess crashing({p.package + "/g"}, p.dir, GameEnvironment(p.dir));
  EXPECT_TRUE(crashing.WaitForText("] " + p.package + "/tolvane-reporter\n", 20000))
      << crashing.err();
  EXPECT_TRUE(EndReporterWindow());
  ProcessResult crashed = crashing.Finish(20000);
  EXPECT_EQ(crashed.exit_code, 1);
}

// Copies `path` (following links) to the same path under `root`.
void CopyInto(const std::string& root, const std::string& path) {
  if (!FileExists(path)) return;
  WriteFile(root + path, ReadFile(path));
  chmod((root + path).c_str(), 0755);
}

// A root holding the system's libraries the host loads and what they load in turn, Mesa's GLX
// and software driver (loaded by name at run time) and what those load, /dev/null and /tmp:
// nothing of the host's own libraries.
std::string MakeSystemRoot() {
  const std::string root = MakeTempDir();
  std::vector<std::string> programs = {TolvaneExe()};
  const char* const kMesa[] = {"/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0",
                               "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"};
  for (const char* driver : kMesa) {
    programs.push_back(driver);
    CopyInto(root, driver);
  }
  std::set<std::string> copied;
  std::string error;
  for (const std::string& program : programs) {
    std::vector<SharedLibrary> loaded;
    EXPECT_TRUE(FindSharedLibraries(program, &loaded, &error)) << error;
    for (const SharedLibrary& library : loaded) {
      if (program == TolvaneExe() && !IsSystemLibrary(library.name)) continue;
      if (!copied.insert(library.path).second) continue;
      CopyInto(root, library.path);
      std::vector<SharedLibrary> below;
      EXPECT_TRUE(FindSharedLibraries(library.path, &below, &error)) << error;
      for (const SharedLibrary& dependency : below)
        if (copied.insert(dependency.path).second) CopyInto(root, dependency.path);
    }
  }
  CopyInto(root, "/lib64/ld-linux-x86-64.so.2");
  mkdir((root + "/dev").c_str(), 0755);
  EXPECT_EQ(mknod((root + "/dev/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  mkdir((root + "/tmp").c_str(), 01777);
  mkdir((root + "/proc").c_str(), 0555);
  return root;
}

TEST(Package, RunsInARootWithOnlyTheSystemsLibrariesAndShowsTheGamesPicture) {
  if (geteuid() != 0) GTEST_SKIP() << "making the root and entering it needs root";
  PackagedGame p = MakePackagedGame();
  ASSERT_EQ(p.made.exit_code, 0) << p.made.err;

  ProcessResult game = RunProcess({TolvaneExe(), "--noreport"}, p.game, GameEnvironment(p.game));
  ASSERT_EQ(game.exit_code, 0) << game.err;

  const std::string root = MakeSystemRoot();
  ASSERT_EQ(RunProcess({"/bin/cp", "-a", p.package, root + "/game"}).exit_code, 0);
  std::vector<std::string> env = {"ALSOFT_DRIVERS=null", "HOME=/tmp", "TMPDIR=/tmp"};
  if (const char* xauthority = std::getenv("XAUTHORITY")) {
    WriteFile(root + "/tmp/xauthority", ReadFile(xauthority));
    env.push_back("XAUTHORITY=/tmp/xauthority");
  }
  // Started from the root's top: the program finds its game beside itself. The loader reads
  // /proc to know where the program is, for the libraries beside it.
  ProcessResult packaged =
      RunProcess({"/usr/bin/unshare", "--fork", "--pid", "--mount-proc=" + root + "/proc",
                  "/usr/sbin/chroot", root, "/game/g", "--noreport"},
                 ".", env);
  ASSERT_EQ(packaged.exit_code, 0) << packaged.err;

  const std::string expected = Pixels(p.game + "/shot.png");
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(Pixels(root + "/game/shot.png") == expected);
}

}  // namespace
