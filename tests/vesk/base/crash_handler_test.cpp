// The crash handler as the user meets it: the real executable failing a check, its exit code,
// log, crash dump and reporter; and the data/reporter shipped with the game.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "support/process.h"
#include "vesk/base/crash_game.h"

namespace {

TEST(CrashHandler, FailedCheckLogsStackWritesDumpAndStartsReporter) {
  CrashGame game;
  ProcessResult r = game.Run({"--report=yes"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.signal, 0);
  std::smatch failure;
  ASSERT_TRUE(std::regex_search(r.err, failure, std::regex("Error at (vesk/args.cpp):([0-9]+) - ")))
      << r.err;
  // An empty debug stack, then one address per frame, then an empty line.
  EXPECT_NE(r.err.find("] End of stack\n\n"), std::string::npos) << r.err;
  std::string trace = r.err.substr(r.err.find("End of stack"));
  EXPECT_TRUE(std::regex_search(trace, kTraceLine)) << trace;
  EXPECT_TRUE(std::regex_search(trace, std::regex("[0-9a-f]{8,}\n\\[[^\n]*\\] \n\n"))) << trace;

  std::smatch wrote;
  ASSERT_TRUE(std::regex_search(r.err, wrote, std::regex("Wrote debug dump to ([^\n]+)\n")))
      << r.err;
  std::string dump_path = wrote[1];
  EXPECT_EQ(dump_path.compare(0, game.tmp.size() + 4, game.tmp + "/dnd"), 0) << dump_path;
  // The dump holds the log before that line, each line once, and not the line itself.
  EXPECT_EQ(ReadFile(dump_path), CollapseBlankLines(LogBefore(r.err, "Wrote debug dump to")));

  struct stat exe;
  ASSERT_EQ(stat(TolvaneExe().c_str(), &exe), 0);
  EXPECT_EQ(game.ReporterArgs(),
            (std::vector<std::string>{"tol_vane", dump_path, "tol_vane-1.1-cygwin", failure[1],
                                      failure[2], std::to_string(exe.st_size)}));
  EXPECT_NE(r.err.find("] data/reporter\n"), std::string::npos);
}

TEST(CrashHandler, NoReportWritesNoDumpAndStartsNothing) {
  CrashGame game;
  ProcessResult r = game.Run({"--noreport", "--report=maybe"});  // fails after setting it off
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("End of stack"), std::string::npos);
  EXPECT_EQ(r.err.find("Wrote debug dump"), std::string::npos);
  EXPECT_EQ(game.DumpCount(), 0);
  EXPECT_FALSE(FileExists(game.root + "/reporter-args"));
}

TEST(CrashHandler, WithNoReporterAnywhereTheCrashEndsWithItsDumpAndOneLine) {
  CrashGame game;
  unlink((game.root + "/data/reporter").c_str());
  // A host with no reporter beside it and no installed one.
  const std::string host = MakeTempDir() + "/bin/tolvane";
  WriteFile(host, ReadFile(TolvaneExe()));
  chmod(host.c_str(), 0755);
  ProcessResult r = RunProcess({host, "--report=yes"}, game.root, game.Environment({}));
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.signal, 0);
  EXPECT_NE(r.err.find("Wrote debug dump to"), std::string::npos);
  EXPECT_EQ(game.DumpCount(), 1);
  // One line says what became of the crash and where a reporter would go, and that is all.
  const std::string line = "] No error reporter to start: the dump above is written, and a "
                           "game's reporter goes in " + game.root + "/data/reporter\n";
  ASSERT_NE(r.err.find(line), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(line) + line.size(), r.err.size()) << r.err;
  EXPECT_EQ(r.err.find("Error in crash handling"), std::string::npos) << r.err;
}

TEST(CrashHandler, AGameWithoutAReporterStartsTheHostsOwn) {
  CrashGame game;
  unlink((game.root + "/data/reporter").c_str());
  // The reporter keeps the game's standard error open until its window goes.
  RunningProcess crashing({TolvaneExe(), "--report=yes"}, game.root, game.Environment({}));
  EXPECT_TRUE(crashing.WaitForText("] " + ReporterExe() + "\n", 20000)) << crashing.err();
  EXPECT_TRUE(EndReporterWindow());
  ProcessResult r = crashing.Finish(20000);
  EXPECT_EQ(r.exit_code, 1);
}

TEST(CrashHandler, Addr2LineNamesTheHostsOwnFunctions) {
  CrashGame game;
  ProcessResult r = game.Run({"--addr2line", "--noreport", "--count"});
  EXPECT_EQ(r.exit_code, 1);
  std::string trace = r.err.substr(r.err.find("End of stack"));
  // "  <file>:<line> - <function>" per frame, demangled, from the host's sources where they are
  // (src/vesk/base/args.cpp), unlike the log lines' own "vesk/args.cpp".
  EXPECT_TRUE(std::regex_search(
      trace,
      std::regex(
          "\\]   [^\n]*/vesk/base/args.cpp:[0-9]+[^\n]* - [^\n]*(ApplyEntry|ParseOptions)\\(")))
      << trace;
  EXPECT_TRUE(std::regex_search(
      trace, std::regex("\\]   [^\n]*/vesk/host/core.cpp:[0-9]+[^\n]* - HostMain\\(")))
      << trace;
  EXPECT_EQ(trace.find("Couldn't call"), std::string::npos);
}

TEST(CrashHandler, ScriptFaultThroughFfiIsReportedAtTheFaultHandlersLine) {
  CrashGame game;
  WriteFile(game.root + "/data/wrap.lua",
            "function generic_wrap(f, ...) return f(...) end\n"
            "function wrap_init() local ffi = require('ffi') return ffi.cast('int*', 16)[0] end\n"
            "function UI_Loop() TriggerExit() end function gcstep() end\n"
            "function fuckshit() end\n");
  ProcessResult r = game.Run({"--addr2line"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.signal, 0);
  EXPECT_NE(r.err.find("] Error at vesk/os.cpp:208 - 0\n\n"), std::string::npos) << r.err;
  std::string trace = r.err.substr(r.err.find("End of stack"));
  // From the faulting instruction inside LuaJIT out through the host's script call.
  EXPECT_TRUE(
      std::regex_search(trace, std::regex("End of stack\n\n[^\n]*\\]   [^\n]* - (lj_|lua)")))
      << trace;
  EXPECT_TRUE(std::regex_search(trace, std::regex(" - lua_pcall\n(.*\n)*.* - HostMain\\(")))
      << trace;
  std::vector<std::string> reporter = game.ReporterArgs();
  ASSERT_EQ(reporter.size(), 6u) << r.err;
  EXPECT_EQ(reporter[3], "vesk/os.cpp");
  EXPECT_EQ(reporter[4], "208");
}

TEST(Reporter, TellsThePlayerWhereTheDumpIsAndExitsAtOnce) {
  std::string dir = MakeTempDir();
  auto begin = std::chrono::steady_clock::now();
  ProcessResult r = RunProcess({std::string(TOLVANE_SOURCE_DIR) + "/data/reporter", "tol_vane",
                                "/tmp/dnd12AB.tmp", "tol_vane-1.1-cygwin", "vesk/core.cpp", "1041",
                                "123456"},
                               dir, {"DISPLAY=", "WAYLAND_DISPLAY="}, 10000);
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(5));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.err.find("crashed"), std::string::npos);
  EXPECT_NE(r.err.find("\n/tmp/dnd12AB.tmp\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("vesk/core.cpp line 1041"), std::string::npos) << r.err;
}

}  // namespace
