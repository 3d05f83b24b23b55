// vesk/devloop/inotify/data_watch: inotify watches over a folder tree, read once a frame.
#include "vesk/devloop/data_watch.h"

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <utility>

#include "vesk/base/util.h"

namespace {

// What a save looks like, whichever way it is made: written in place (CLOSE_WRITE), renamed
// into place (MOVED_TO), the old file renamed or deleted (MOVED_FROM, DELETE), a new file or
// folder (CREATE).
constexpr uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE | IN_DELETE | IN_ONLYDIR;

bool IsFolder(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

struct DataWatch::Watch {
  int inotify = -1;
  int parent_watch = -1;               // of the folder holding it, for its making anew
  std::map<int, std::string> folders;  // watch descriptor -> folder path
};

DataWatch::DataWatch(std::string folder)
    : folder_(std::move(folder)), watch_(std::make_unique<Watch>()) {
  watch_->inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watch_->inotify < 0) {
    LOG("Cannot watch %s/ for changes (inotify: %s): press F12 to reload\n", folder_.c_str(),
        std::strerror(errno));
    return;
  }
  const size_t slash = folder_.rfind('/');
  const std::string parent = slash == std::string::npos ? "." : folder_.substr(0, slash + 1);
  folder_name_ = folder_.substr(slash + 1);
  watch_->parent_watch =
      inotify_add_watch(watch_->inotify, parent.c_str(),
                        IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR);
  WatchTree(folder_);
}

DataWatch::~DataWatch() {
  if (watch_->inotify >= 0) close(watch_->inotify);
}

void DataWatch::WatchTree(const std::string& path) {
  const int watch = inotify_add_watch(watch_->inotify, path.c_str(), kFolderEvents);
  if (watch < 0) {
    // A folder that is gone again is no news; a full table of watches is.
    if (errno != ENOENT && errno != ENOTDIR)
      LOG("Cannot watch %s/ for changes (inotify: %s)\n", path.c_str(), std::strerror(errno));
    return;
  }
  watch_->folders[watch] = path;
  DIR* dir = opendir(path.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;  // ".", "..", and hidden folders such as .git
    const std::string child = path + "/" + entry->d_name;
    if (IsFolder(child)) WatchTree(child);
  }
  closedir(dir);
}

void DataWatch::ForgetTree() {
  for (const auto& watched : watch_->folders) inotify_rm_watch(watch_->inotify, watched.first);
  watch_->folders.clear();
}

void DataWatch::ReadEvents(int now_ms) {
  alignas(inotify_event) char buffer[4096];
  ssize_t length;
  while ((length = read(watch_->inotify, buffer, sizeof(buffer))) > 0) {
    for (char* at = buffer; at < buffer + length;) {
      const auto* event = reinterpret_cast<const inotify_event*>(at);
      at += sizeof(inotify_event) + event->len;
      if (event->mask & IN_Q_OVERFLOW) {
        // Events were lost, folders made among them perhaps: start the watches afresh.
        ForgetTree();
        WatchTree(folder_);
        changed_ = true;
        last_change_ms_ = now_ms;
        continue;
      }
      if (event->mask & IN_IGNORED) {
        watch_->folders.erase(event->wd);
        continue;
      }
      const char* name = event->len ? event->name : "";
      if (event->wd == watch_->parent_watch) {
        if (folder_name_ != name) continue;
        // The folder went or came: what was watched under its name is no longer it.
        ForgetTree();
        if (event->mask & (IN_CREATE | IN_MOVED_TO)) WatchTree(folder_);
      } else {
        auto folder = watch_->folders.find(event->wd);
        if (folder == watch_->folders.end() || IsScratchFile(name)) continue;
        if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)))
          WatchTree(folder->second + "/" + name);
      }
      changed_ = true;
      last_change_ms_ = now_ms;
    }
  }
}

bool DataWatch::ChangesSettled(int now_ms) {
  if (watch_->inotify < 0) return false;
  ReadEvents(now_ms);
  if (!changed_ || now_ms - last_change_ms_ < kSettleMs) return false;
  changed_ = false;
  return true;
}
