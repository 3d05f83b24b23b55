// Runs the real host on a game written by the test: a temporary directory with data/wrap.lua
// (a prelude defining every script function the host calls, then the test's own code) and the
// host's font. What the scripts `print` comes back as the log's messages.
#pragma once

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

struct GameRun {
  ProcessResult process;
  std::string dir;                   // the game directory, for files the game wrote
  std::vector<std::string> messages; // log lines without their "[...] " prefix
};

// The host's calls land in plain functions that the test's code replaces as it needs.
inline const char* kGamePrelude = R"lua(
function generic_wrap(f, ...) return f(...) end
function wrap_init(...) end
function UI_Loop(ms) end
function gcstep() end
function UI_Key(name, char, kind) end
function render() return false end
function fuckshit() return nil end
function de_fuckshit(s) end
)lua";

inline std::vector<std::string> LogMessages(const std::string& log) {
  std::vector<std::string> messages;
  static const std::regex kPrefix(R"(^\[[^\]]*\] ?)");
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch match;
    if (!std::regex_search(line, match, kPrefix)) continue;
    if (match.suffix() == "Stack entry:" || match.suffix() == "End of stack")
      break;  // crash handler
    messages.push_back(match.suffix());
  }
  return messages;
}

// A game directory: data/wrap.lua (the prelude unless `prelude` is false, then `wrap_lua`), the
// host's font, and `files`, which maps paths relative to the directory to their content.
inline std::string MakeGameDir(const std::string& wrap_lua,
                               const std::map<std::string, std::string>& files = {},
                               bool prelude = true) {
  const std::string dir = MakeTempDir();
  WriteFile(dir + "/data/wrap.lua", (prelude ? std::string(kGamePrelude) : "") + wrap_lua);
  for (const auto& [path, content] : files) WriteFile(dir + "/" + path, content);
  const std::string font = std::string(TOLVANE_SOURCE_DIR) + "/Chunkfive.otf";
  if (FileExists(font)) WriteFile(dir + "/Chunkfive.otf", ReadFile(font));
  return dir;
}

// The environment of a test game: sound output to OpenAL Soft's null driver, crash dumps in the
// game directory, then `env` entries ("NAME=value").
inline std::vector<std::string> GameEnvironment(const std::string& dir,
                                                const std::vector<std::string>& env = {}) {
  std::vector<std::string> environment = {"ALSOFT_DRIVERS=null", "TMPDIR=" + dir};
  environment.insert(environment.end(), env.begin(), env.end());
  return environment;
}

// Runs the host on a game made by MakeGameDir. A game that presses keys itself (xdotool) gets a
// display of its own, so that no other test's window takes the focus. `env` entries override the
// environment.
inline GameRun RunGame(const std::string& wrap_lua,
                       const std::map<std::string, std::string>& files = {},
                       const std::vector<std::string>& args = {}, bool own_display = false,
                       const std::vector<std::string>& env = {}, bool prelude = true) {
  GameRun run;
  run.dir = MakeGameDir(wrap_lua, files, prelude);
  std::vector<std::string> argv;
  if (own_display) argv = {"/usr/bin/xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -noreset"};
  argv.push_back(TolvaneExe());
  argv.push_back("--noreport");  // a failing game starts no reporter window
  argv.insert(argv.end(), args.begin(), args.end());
  run.process = RunProcess(argv, run.dir, GameEnvironment(run.dir, env), 120000);
  run.messages = LogMessages(run.process.err);
  return run;
}

// True when some message equals `text`.
inline bool Logged(const GameRun& run, const std::string& text) {
  for (const std::string& m : run.messages)
    if (m == text) return true;
  return false;
}
