// vesk/record/replay_saves: the temporary copy of the save folder.
#include "vesk/record/replay_saves.h"

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "vesk/base/os.h"
#include "vesk/base/util.h"

namespace fs = std::filesystem;

namespace {

fs::path gCopy;  // empty while there is none

// A new, empty folder under the temporary folder ($TMPDIR), or an empty path.
fs::path MakeFreshFolder(std::error_code& error) {
  const fs::path temp = fs::temp_directory_path(error);
  if (error) return {};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    // create_directory returns false without an error when the name already exists, so another
    // random number is tried, up to 100 times.
    const fs::path folder = temp / ("tolvane-replay-saves-" + std::to_string(random()));
    if (fs::create_directory(folder, error)) return folder;
    if (error) return {};
  }
  // All 100 names were taken.
  error = std::make_error_code(std::errc::file_exists);
  return {};
}

}  // namespace

bool UseCopyOfSaveFolder() {
  const std::string real = GetConfigDirectory();
  std::error_code error;
  fs::path copy = MakeFreshFolder(error);
  // A save folder that does not exist yet is no error: the replay then starts from the empty copy.
  if (!error && fs::exists(real, error))
    fs::copy(real, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  if (error) {
    LOG("A replay writes into a copy of the save folder %s, which could not be made: %s (or "
        "replay with --replay-writes to let the game write into the folder itself)\n",
        real.c_str(), error.message().c_str());
    // Removes a partly made copy; the path is empty when no folder was made.
    if (!copy.empty()) fs::remove_all(copy, error);
    return false;
  }
  gCopy = copy;
  // Appending an empty element gives the path a trailing separator.
  UseConfigDirectory((copy / "").string());
  return true;
}

void RemoveCopyOfSaveFolder() {
  // A second call, or one with no copy made, does nothing.
  if (gCopy.empty()) return;
  std::error_code ignored;
  fs::remove_all(gCopy, ignored);
  gCopy.clear();
}
