// OS services: the executable, configuration and desktop directories, temporary dump files,
// starting programs and memory use.
#include "vesk/base/os.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "support/process.h"
#include "vesk/base/args.h"

namespace {

bool IsDirectory(const std::string& path) {
  struct stat info;
  // stat follows symbolic links. It returns false both for a missing path and for a path that is
  // not a directory.
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Sets environment variables for one test and restores them afterwards.
class ScopedEnvironment {
 public:
  // Every call saves the value it replaces, even when the same name is set again.
  void Set(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // was_set tells an unset variable apart from one set to the empty string, since getenv returns
    // null only for an unset one.
    saved_.push_back({name, old ? old : "", old != nullptr});
    // A null value unsets the variable rather than setting it to empty.
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnvironment() {
    // The restore runs newest first, so a name set several times ends with the value saved before
    // its first Set. For XDG_DATA_HOME in the test below, the last undo restores the value from
    // before "/data/home".
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->was_set) setenv(it->name.c_str(), it->value.c_str(), 1);
      else unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name, value;
    bool was_set;
  };
  std::vector<Saved> saved_;
};

TEST(OsServices, ExecutableIsFoundAtStartUp) {
  SetSettingsFile("");
  int argc = 2;
  // argv[0] names nothing that exists, yet the name must still match /proc/self/exe, which shows
  // it is not taken from argv.
  char program[] = "no-such-name";
  char noreport[] = "--noreport";
  char* argv_storage[] = {program, noreport, nullptr};
  char** argv = argv_storage;
  RunInitializers(&argc, &argv);
  char target[4096];
  ssize_t length = readlink("/proc/self/exe", target, sizeof(target));
  ASSERT_GT(length, 0);
  // readlink does not add a terminating NUL, so the string is built from the returned length.
  EXPECT_EQ(GetExeName(), std::string(target, length));
  struct stat info;
  ASSERT_EQ(stat(GetExeName().c_str(), &info), 0);
  EXPECT_EQ(GetExecutableSize(), info.st_size);
}

TEST(OsServices, ConfigDirectoryFollowsXdgDataHome) {
  ScopedEnvironment env;
  env.Set("XDG_DATA_HOME", "/data/home");
  EXPECT_EQ(GetConfigDirectory(), "/data/home/Tol Vane/");
  // Only an absolute XDG_DATA_HOME is used. A relative value and an unset one both fall back to
  // HOME plus ".local/share".
  env.Set("XDG_DATA_HOME", "relative/ignored");
  env.Set("HOME", "/home/player");
  EXPECT_EQ(GetConfigDirectory(), "/home/player/.local/share/Tol Vane/");
  env.Set("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(GetConfigDirectory(), "/home/player/.local/share/Tol Vane/");
}

TEST(OsServices, MakeConfigDirectoryCreatesEveryMissingParent) {
  ScopedEnvironment env;
  std::string root = MakeTempDir();
  // The doubled slash must not stop the parents from being created, and the expected path below
  // has a single slash.
  env.Set("XDG_DATA_HOME", (root + "//deep/er").c_str());
  MakeConfigDirectory();
  EXPECT_TRUE(IsDirectory(root + "/deep/er/Tol Vane"));
  MakeConfigDirectory();  // existing directories are fine
  EXPECT_TRUE(IsDirectory(root + "/deep/er/Tol Vane"));
}

TEST(OsServices, DesktopDirectoryFromUserDirsOrHome) {
  ScopedEnvironment env;
  std::string home = MakeTempDir();
  env.Set("HOME", home.c_str());
  env.Set("XDG_CONFIG_HOME", nullptr);
  // With no user-dirs file the answer is HOME plus "/Desktop". Without XDG_CONFIG_HOME, the file
  // is looked for under HOME/.config.
  EXPECT_EQ(GetDesktopDirectory(), home + "/Desktop");
  WriteFile(home + "/.config/user-dirs.dirs",
            "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n"
            "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch/\"\n");
  // "$HOME" inside the value is expanded and the trailing slash dropped. The other entries in the
  // file are ignored.
  EXPECT_EQ(GetDesktopDirectory(), home + "/Schreibtisch");
  std::string config = MakeTempDir();
  env.Set("XDG_CONFIG_HOME", config.c_str());
  WriteFile(config + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/srv/desk\"\n");
  // Once XDG_CONFIG_HOME is set, the file is read from there, and an absolute desktop path is used
  // as written.
  EXPECT_EQ(GetDesktopDirectory(), "/srv/desk");
}

TEST(OsServices, TempDumpPathsAreNewEmptyAndUnique) {
  ScopedEnvironment env;
  std::string tmp = MakeTempDir();
  env.Set("TMPDIR", tmp.c_str());
  // Each call creates its file, so two calls in a row give different, existing, empty files.
  std::string first = GetTempDumpPath(), second = GetTempDumpPath();
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    EXPECT_EQ(path.compare(0, tmp.size() + 4, tmp + "/dnd"), 0) << path;
    EXPECT_EQ(path.substr(path.size() - 4), ".tmp");
    EXPECT_TRUE(FileExists(path));
    EXPECT_EQ(ReadFile(path), "");
  }
  env.Set("TMPDIR", (tmp + "/missing").c_str());
  // When TMPDIR names a missing directory, no file can be made and the result is empty.
  EXPECT_EQ(GetTempDumpPath(), "");
}

TEST(OsServices, SpawnedProgramGetsEachParameterWhole) {
  std::string dir = MakeTempDir();
  // The script writes each argument it receives inside angle brackets to "<script>.args". Spaces,
  // shell characters and the empty argument must arrive unchanged.
  WriteFile(dir + "/record", "#!/bin/sh\nprintf '<%s>' \"$@\" > \"$0.args\"\n");
  chmod((dir + "/record").c_str(), 0755);
  SpawnProcess(dir + "/record", {"a b", "c", "$HOME;`x`", ""});
  std::string args;
  // SpawnProcess does not wait for the child, so this polls for the output for up to 500 × 10 ms =
  // 5 s.
  for (int i = 0; i < 500 && (args = ReadFile(dir + "/record.args")).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(args, "<a b><c><$HOME;`x`><>");
}

TEST(OsServicesDeathTest, QuoteInParameterOrUnstartableProgramFails) {
  // A double quote in any parameter fails a check, and the program path is logged before it. A
  // program that cannot be started fails at posix_spawnp.
  EXPECT_EXIT(SpawnProcess("/bin/true", {"fine", "say \"hi\""}), ::testing::ExitedWithCode(1),
              "/bin/true\n\n.*Error at vesk/os.cpp:[0-9]+ - "
              "count\\(params\\[i\\].begin\\(\\), params\\[i\\].end\\(\\), '\"'\\) == 0\n");
  EXPECT_EXIT(SpawnProcess(MakeTempDir() + "/absent", {}), ::testing::ExitedWithCode(1),
              "Error at vesk/os.cpp:[0-9]+ - posix_spawnp");
}

TEST(OsServices, MemoryUsageIsTheResidentSize) {
  int before = GetMemoryUsage();
  // The usage is in bytes, so even a bare test program is above 1 MiB.
  EXPECT_GT(before, 1 << 20);
  // Filling the 64 MiB block with 1 touches every page, so the resident size should grow by at
  // least half of it.
  std::vector<char> block(64 << 20, 1);
  EXPECT_GE(GetMemoryUsage() - before, 32 << 20);
  // Reading the block after the measurement keeps it in use until then.
  EXPECT_EQ(block[12345], 1);
}

}  // namespace
