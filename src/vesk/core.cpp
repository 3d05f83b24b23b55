#include "vesk/core.h"

#include <cstdio>

#include "vesk/args.h"
#include "vesk/host_log.h"
#include "vesk/util.h"

int gScreenWidth = 0;
int gScreenHeight = 0;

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

}  // namespace

void HostMain(const char* title, const char* font_file, int width, int height, int argc,
              char** argv) {
  gScreenWidth = width;
  gScreenHeight = height;
  InstallHostLogging();

  // System::Init() goes here: the clock, the window object, sound, input, frame styles.

  SetSettingsFile("vesk/settings");
  RunInitializers(&argc, &argv);
  if (gHelpOption.value) {
    PrintHelp();
    return;
  }

  // The window, the scripts and the frame loop are not part of this build yet.
  LOG("%s: no game runs in this build yet", title);
}
