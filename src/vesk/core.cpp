#include "vesk/core.h"

#include <cstdio>

#include "vesk/host_log.h"
#include "vesk/util.h"

int gScreenWidth = 0;
int gScreenHeight = 0;

void HostMain(const char* title, const char* font_file, int width, int height, int argc,
              char** argv) {
  gScreenWidth = width;
  gScreenHeight = height;
  InstallHostLogging();
  // The window, the scripts and the frame loop are not part of this build yet.
  LOG("%s: no game runs in this build yet", title);
}
