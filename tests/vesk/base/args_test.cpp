// Start-up initialisers and options: declaration, the settings file and command-line syntax,
// argument removal and the fatal paths, in process and through the executable.
#include "vesk/base/args.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/process.h"
#include "vesk/base/debug_911_on.h"

namespace {

// The crash reporter's option; a copy declared here would race it for the key at start-up.
Option<bool>& gReport = gReportOption;
// Tests the option registry and parser: options declared as globals, a settings file chosen with
// SetSettingsFile, and leading double-dash arguments that ParseOptions reads and removes. Each
// Parse call puts back any option it is not given, so values from earlier calls do not carry over.
// Keys are compared after OptionKey keeps only lower-cased letters, so any spelling of those
// letters matches. Death tests match the exact failed check in the log. RunHost repeats the main
// paths through the built executable in a throwaway game directory.
Option<bool> gSpelled("Mixed2-Case", false, "Named with a digit and a hyphen");
Option<bool> gHelp("help", false, "Get help");
Option<std::string> gName("player-name", "nobody", "A string");
Option<int> gCount("count", 3, "An int");
Option<float> gScale("scale", 1.5f, "A float");
// This is a list option: the default stays first and each setting is appended after it.
Option<std::vector<std::string>> gShots("shot-at", {"1:a"}, "A list");

// Runs the parser over `args` (after a program name) and a settings file holding `settings`
// (none when null); returns what is left of the arguments.
std::vector<std::string> Parse(std::vector<std::string> args, const char* settings = nullptr) {
  // path stays empty when settings is null. SetSettingsFile still runs, so a file from an earlier
  // call is not read again.
  std::string path;
  if (settings) {
    path = MakeTempDir() + "/settings";
    WriteFile(path, settings);
  }
  SetSettingsFile(path);
  args.insert(args.begin(), "program");
  std::vector<char*> argv;
  // The pointers refer into args, which outlives the call. The array ends with a null, as a C argv
  // does.
  for (std::string& a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  int argc = static_cast<int>(args.size());
  char** argv_pointer = argv.data();
  ParseOptions(&argc, &argv_pointer);
  // After removing arguments, the parser must leave the null terminator at the new argc.
  EXPECT_EQ(argv_pointer[argc], nullptr);
  // Element 0 is the program name, so the result holds only what the parser left after it.
  return std::vector<std::string>(argv_pointer + 1, argv_pointer + argc);
}

using Args = std::vector<std::string>;

TEST(OptionKey, KeepsLettersLowerCased) {
  // Only letters are kept: digits, hyphens and non-ASCII bytes are dropped, and capitals are
  // lower-cased.
  EXPECT_EQ(OptionKey("addr2line"), "addrline");
  EXPECT_EQ(OptionKey("Addr2Line"), "addrline");
  EXPECT_EQ(OptionKey("addr-line"), "addrline");
  EXPECT_EQ(OptionKey("\xc3\xa9t\xc3\xa9"), "t");
}

TEST(ParseOptions, BoolForms) {
  const struct {
    const char* arg;
    bool value;
  } cases[] = {{"--noreport", false}, {"--report=false", false}, {"--report", true},
               {"--NoReport", false}, {"--report=true", true},   {"--REPORT", true}};
  for (const auto& c : cases) {
    // Starting from the opposite value makes each case set the option itself. The leading
    // --noreport shows that a later argument overrides an earlier one.
    gReport.value = !c.value;
    Parse({"--noreport", c.arg});  // the last setting wins
    EXPECT_EQ(gReport.value, c.value) << c.arg;
    EXPECT_EQ(gReport.source, kOptionCommandLine) << c.arg;
  }
}

TEST(ParseOptions, AnySpellingOfTheLettersNamesTheOption) {
  // Underscores and dots are dropped like hyphens and digits, and =true is accepted for a bool.
  for (const char* arg : {"--mixedcase", "--MIXED-CASE", "--Mixed2Case", "--mi_xed.case=true"}) {
    Parse({arg});
    EXPECT_TRUE(gSpelled.value) << arg;
  }
}

TEST(ParseOptions, DefaultsAreRestoredWithSourceZero) {
  Parse({"--noreport", "--count=9", "--player-name=x", "--scale=2"});
  // A parse with no arguments and no file puts back the defaults, with source kOptionDefault.
  EXPECT_EQ(Parse({}), Args{});
  EXPECT_TRUE(gReport.value);
  EXPECT_EQ(gReport.source, kOptionDefault);
  EXPECT_EQ(gCount.value, 3);
  EXPECT_EQ(gName.value, "nobody");
  EXPECT_EQ(gScale.value, 1.5f);
}

TEST(ParseOptions, TypedValues) {
  Parse({"--count=-12", "--player-name=a b=c", "--scale=0.25"});
  EXPECT_EQ(gCount.value, -12);
  EXPECT_EQ(gName.value, "a b=c");
  EXPECT_EQ(gScale.value, 0.25f);
  // Text after the number is ignored, an empty value is kept, and a float too large becomes
  // infinity.
  Parse({"--count=12abc", "--player-name=", "--scale=1e50"});
  EXPECT_EQ(gCount.value, 12);  // the decimal reading of the text, as atoi gives it
  EXPECT_EQ(gName.value, "");
  EXPECT_TRUE(std::isinf(gScale.value));
}

TEST(ParseOptions, AListTakesEverySettingInOrderFileFirst) {
  // File entries are applied before command-line ones, so 1:f sits between the default and 2:b.
  // The --count between the two list settings does not break the list.
  Parse({"--shot-at=2:b", "--count=1", "--shot-at=3:c"}, "shot-at=1:f\n");
  EXPECT_EQ(gShots.value, (Args{"1:a", "1:f", "2:b", "3:c"}));
  EXPECT_EQ(gShots.source, kOptionCommandLine);
  Parse({});
  EXPECT_EQ(gShots.value, (Args{"1:a"}));
  EXPECT_EQ(gShots.source, kOptionDefault);
}

TEST(ParseOptions, TakesOnlyLeadingDoubleDashArgumentsAndRemovesThem) {
  EXPECT_EQ(Parse({"--help", "level"}), (Args{"level"}));
  EXPECT_TRUE(gHelp.value);
  // Parsing stops at the first plain argument, so a --help after it stays in the result and gHelp
  // returns to its default.
  EXPECT_EQ(Parse({"level", "--help"}), (Args{"level", "--help"}));
  EXPECT_FALSE(gHelp.value);
  // -x has one dash and ends the options. The --count=1 after it is not read, so count stays at 3.
  EXPECT_EQ(Parse({"--help", "--noreport", "-x", "--count=1"}), (Args{"-x", "--count=1"}));
  EXPECT_FALSE(gReport.value);
  EXPECT_EQ(gCount.value, 3);
}

TEST(FindCommandLineValue, ReadsTheLastLeadingValueAsTheParserWill) {
  struct Case {
    Args args;
    bool found;
    std::string value;
  } cases[] = {
      {{"--player-name=a", "level"}, true, "a"},
      {{"--Player_Name=a", "--count=2", "--playername=b"}, true, "b"},
      {{"--player-name=a=b"}, true, "a=b"},
      {{"--player-name="}, true, ""},
      {{"--player-name"}, false, ""},             // no value: the parser's check will fail
      {{"--noplayer-name=a"}, false, ""},         // a negation, likewise
      {{"level", "--player-name=a"}, false, ""},  // not an option: after a plain argument
      {{}, false, ""},
  };
  for (Case& c : cases) {
    c.args.insert(c.args.begin(), "program");
    std::vector<char*> argv;
    for (std::string& a : c.args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    std::string value;
    // The last argument labels each case, which is just "program" for the empty one.
    EXPECT_EQ(FindCommandLineValue(int(c.args.size()), argv.data(), "player-name", &value), c.found)
        << c.args.back();
    EXPECT_EQ(value, c.value) << c.args.back();
  }
}

TEST(ParseOptions, SettingsFileThenCommandLine) {
  // Leading spaces, trailing comments, blank and comment-only lines and a CRLF ending are all
  // accepted.
  Parse({}, "  report=false   # note\n\n# comment only\ncount=7\r\n");
  EXPECT_FALSE(gReport.value);
  EXPECT_EQ(gReport.source, kOptionSettingsFile);
  EXPECT_EQ(gCount.value, 7);
  Parse({"--report=false"}, "report=true\n");
  EXPECT_FALSE(gReport.value);
  EXPECT_EQ(gReport.source, kOptionCommandLine);
  // A negated name works in the file as it does in arguments, and the command line overrides it.
  Parse({"--report"}, "noreport\n");
  EXPECT_TRUE(gReport.value);
}

TEST(ParseOptions, MissingSettingsFileAddsNothing) {
  // A path that does not exist reads as an empty file.
  SetSettingsFile(MakeTempDir() + "/absent");
  int argc = 1;
  char program[] = "program";
  char* argv_storage[] = {program, nullptr};
  char** argv = argv_storage;
  ParseOptions(&argc, &argv);
  EXPECT_EQ(argc, 1);
  EXPECT_TRUE(gReport.value);
}

TEST(ParseOptions, DeclaringAKeyAgainReplacesTheRecord) {
  // The registry keeps the pointers for the rest of the test program.
  static bool first = false, second = false;
  static int first_source = -1, second_source = -1;
  // The two keys are spelled differently but match after OptionKey, so the second declaration
  // takes over the key.
  DeclareBoolOption("Replaced-Option", &first, &first_source, true, "first");
  DeclareBoolOption("replacedoption", &second, &second_source, false, "second");
  Parse({"--replacedoption"});
  // The first record's targets are no longer written: first keeps false and its source keeps -1.
  EXPECT_FALSE(first);
  EXPECT_EQ(first_source, -1);
  EXPECT_TRUE(second);
  EXPECT_EQ(second_source, kOptionCommandLine);
  bool found = false;
  for (const auto& option : ListOptions())
    if (option.first == "replacedoption") found = option.second == "second";
  EXPECT_TRUE(found);
}

TEST(ListOptions, OrderedByKey) {
  std::vector<std::pair<std::string, std::string>> options = ListOptions();
  ASSERT_GE(options.size(), 6u);
  // Keys must be strictly increasing, which also means no key appears twice.
  for (size_t i = 1; i < options.size(); ++i) EXPECT_LT(options[i - 1].first, options[i].first);
}

TEST(ParseOptionsDeathTest, MalformedEntriesFailTheirChecks) {
  // A leading "no" is read as a negation and removed before lookup, so --nonsense is reported as
  // nsense and --no as an empty name. Options that are not bools reject both a negation and a
  // missing value.
  const struct {
    std::vector<std::string> args;
    const char* log;
  } cases[] = {
      {{"--report=yes"},
       "Error at vesk/args.cpp:[0-9]+ - !eq \\|\\| string\\(eq\\) == \"true\" \\|\\| "
       "string\\(eq\\) == \"false\""},
      {{"--noreport=false"}, "Error at vesk/args.cpp:[0-9]+ - !eq \\|\\| !isBoolNo"},
      {{"--n"}, "Invalid commandline argument n\n\n.*Error at vesk/args.cpp:[0-9]+ - 0\n"},
      {{"--no"}, "Invalid commandline argument \n\n.*Error at vesk/args.cpp:[0-9]+ - 0\n"},
      {{"--nonsense"}, "Invalid commandline argument nsense\n"},
      {{"--count"}, "Error at vesk/args.cpp:[0-9]+ - !isBoolNo && eq"},
      {{"--nocount=2"}, "Error at vesk/args.cpp:[0-9]+ - !isBoolNo && eq"},
      {{"--player-name"}, "Error at vesk/args.cpp:[0-9]+ - !isBoolNo && eq"},
      {{"--noscale=1"}, "Error at vesk/args.cpp:[0-9]+ - !isBoolNo && eq"},
      {{"--shot-at"}, "Error at vesk/args.cpp:[0-9]+ - !isBoolNo && eq"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "--noreport");  // no crash dump from the failed check
    EXPECT_EXIT(Parse(args), ::testing::ExitedWithCode(1), c.log) << c.args[0];
  }
}

TEST(ParseOptionsDeathTest, MissingTargetFailsNamingTheLink) {
  static int source = 0;
  // Each option is declared with a null value target, while its source target is valid.
  DeclareBoolOption("unlinkedbool", nullptr, &source, false, "");
  DeclareStringOption("unlinkedstr", nullptr, &source, "", "");
  DeclareIntOption("unlinkedint", nullptr, &source, 0, "");
  DeclareFloatOption("unlinkedfloat", nullptr, &source, 0, "");
  // Setting each option fails the link check for its own type.
  EXPECT_EXIT(Parse({"--noreport", "--unlinkedbool"}), ::testing::ExitedWithCode(1),
              "- ld.bool_link\n");
  EXPECT_EXIT(Parse({"--noreport", "--unlinkedstr=a"}), ::testing::ExitedWithCode(1),
              "- ld.str_link\n");
  EXPECT_EXIT(Parse({"--noreport", "--unlinkedint=1"}), ::testing::ExitedWithCode(1),
              "- ld.int_link\n");
  EXPECT_EXIT(Parse({"--noreport", "--unlinkedfloat=1"}), ::testing::ExitedWithCode(1),
              "- ld.float_link\n");
}

TEST(Initializers, RunInPriorityThenRegistrationOrder) {
  static std::string order;
  order.clear();
  // Initializers run lowest priority first (-100 first). Equal priorities keep registration order,
  // b before c. The argc initializer adds 1 for the lone program name.
  RegisterInitializer([](int*, char***) { order += "b"; }, 5);
  RegisterInitializer([](int*, char***) { order += "a"; }, -100);
  RegisterInitializer([](int*, char***) { order += "c"; }, 5);
  RegisterInitializer([](int* argc, char***) { order += std::to_string(*argc); }, 0);
  // An empty path is set before the initializers run, as Parse does when given no settings.
  SetSettingsFile("");
  int argc = 1;
  char program[] = "program";
  char* argv_storage[] = {program, nullptr};
  char** argv = argv_storage;
  RunInitializers(&argc, &argv);
  EXPECT_EQ(order, "a1bc");
}

// --- As the user sees it -----------------------------------------------------------------

// Runs the executable in a fresh game directory whose settings file holds `settings`.
ProcessResult RunHost(const std::vector<std::string>& args, const std::string* settings = nullptr) {
  std::string dir = MakeTempDir();
  // The settings file lives at vesk/settings inside the game directory.
  if (settings) WriteFile(dir + "/vesk/settings", *settings);
  // A game that ends after its first frame, so that a started host exits by itself.
  WriteFile(dir + "/data/wrap.lua",
            "function generic_wrap(f, ...) return f(...) end function wrap_init() end "
            "function UI_Loop() TriggerExit() end function gcstep() end function render() end "
            "function fuckshit() end");
  const std::string font = std::string(TOLVANE_SOURCE_DIR) + "/Chunkfive.otf";
  // The font is copied only when the source tree has it.
  if (FileExists(font)) WriteFile(dir + "/Chunkfive.otf", ReadFile(font));
  // A failure's reporter: the game's own, which ends at once (the host's would open a window).
  WriteFile(dir + "/data/reporter", "#!/bin/sh\nexit 0\n");
  chmod((dir + "/data/reporter").c_str(), 0755);
  std::vector<std::string> argv = {TolvaneExe()};
  argv.insert(argv.end(), args.begin(), args.end());
  return RunProcess(argv, dir, {"TMPDIR=" + dir});  // crash dumps stay in the game directory
}

TEST(HostOptions, HelpPrintsTheNoteAndEveryOptionAndExitsZero) {
  ProcessResult r = RunHost({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  // The help prints the note, then every option sorted by key, each as "key: description".
  EXPECT_EQ(r.out,
            "note: CLI help does not really exist in any meaningful enduser fashion, sorry, but "
            "that's OK 'cause there aren't really any usable enduser parameters\n"
            "addrline: Call addr2line for stack traces\n"
            "fullscreen: Open the window full-screen\n"
            "game: Run the game in this folder (--game=DIR)\n"
            "height: The window's height in pixels (default: 768)\n"
            "help: Get help\n"
            "icon: A picture under data/ for the window's icon\n"
            "new: Write a small working game into a new folder (--new=DIR)\n"
            "package: Make a folder and an archive of the game for players (--package=OUT)\n"
            "platform: With --package: the system the package is for, linux or windows "
            "(this host's by default)\n"
            "record: Write what every frame takes from the outside world to FILE\n"
            "replay: Run the game on the recording FILE instead of the devices and the clock\n"
            "replayexit: End the program when the replay ends, not go on with live input\n"
            "replaypace: Replay at the recorded pace, not as fast as frames draw\n"
            "replaywrites: A replay's game writes into the save folder itself, not into a "
            "temporary copy\n"
            "report: Attempt to report errors\n"
            "savefolder: The name of the game's folder for saves and settings\n"
            "screenshotat: FRAME:FILE saves the picture of that frame (may be given many times)\n"
            "title: The window's title (default: Tol Vane)\n"
            "watch: Reload the scripts when a file under data/ changes; a script error pauses "
            "the game\n"
            "width: The window's width in pixels (default: 1024)\n");
  // The same lines also go to the log on stderr.
  EXPECT_NE(r.err.find("] report: Attempt to report errors\n\n"), std::string::npos) << r.err;
}

TEST(HostOptions, DeclaredOptionsInAnySpellingStartTheHost) {
  for (const std::vector<std::string>& args :
       {Args{"--Addr2Line"}, Args{"--noreport"}, Args{"--report=false", "--addr-line"}}) {
    ProcessResult r = RunHost(args);
    EXPECT_EQ(r.exit_code, 0) << args[0] << r.err;
  }
  std::string settings = "report=false # note\n";
  // A settings file with a trailing comment starts the host as well.
  EXPECT_EQ(RunHost({}, &settings).exit_code, 0);
}

TEST(HostOptions, BadOptionsEndWithExitOneAndTheLogLines) {
  ProcessResult r = RunHost({"--bogus"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Invalid commandline argument bogus\n\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Error at vesk/args.cpp:"), std::string::npos) << r.err;

  std::string settings = "report=maybe\n";
  r = RunHost({"--help"}, &settings);  // the file is read before --help is acted on
  EXPECT_EQ(r.exit_code, 1);
  // The settings check fails before --help acts, so nothing is printed.
  EXPECT_EQ(r.out, "");
}

TEST(HostOptions, HostileSettingsFilesEndInTheCheckNotASignal) {
  std::string garbage;
  // Builds 4096 bytes of mixed binary values.
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>((i * 7919) % 256);
  // A single 10 MiB line with no newline and no '='.
  std::string long_line(10 * 1024 * 1024, 'x');
  for (const std::string* settings : {&garbage, &long_line}) {
    ProcessResult r = RunHost({}, settings);
    // Both inputs must end in the invalid-argument check with exit code 1, not in a signal or a
    // hang.
    EXPECT_EQ(r.signal, 0);
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("Invalid commandline argument "), std::string::npos);
  }
}

}  // namespace
