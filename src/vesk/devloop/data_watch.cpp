// vesk/devloop/data_watch: what every platform's watch shares.
#include "vesk/devloop/data_watch.h"

#include <cstring>

bool DataWatch::IsScratchFile(const char* name) {
  const size_t length = std::strlen(name);
  // vim's .name.swp, emacs' .#name lock and #name# autosave, and name~ backups
  return name[0] == '.' || name[0] == '#' || (length > 0 && name[length - 1] == '~');
}
