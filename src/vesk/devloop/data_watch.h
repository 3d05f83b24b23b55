// vesk/devloop/data_watch: notices changes to the files of a folder tree (the game's data/) through
// the system's watches (inotify, ReadDirectoryChangesW), read without blocking once a frame, and
// tells when a burst of changes has settled.
#pragma once

#include <memory>
#include <string>

class DataWatch {
 public:
  // A reload waits until no change came for this long, so that an editor's save (a temporary
  // file, a rename, a backup), a checkout or a build's output make one reload, not several.
  static constexpr int kSettleMs = 100;

  // Watches `folder` and every folder under it, also when it does not exist yet or is made
  // anew. When the system's watches cannot be used, a log line says so and
  // the watch sees nothing.
  explicit DataWatch(std::string folder);
  ~DataWatch();
  DataWatch(const DataWatch&) = delete;
  DataWatch& operator=(const DataWatch&) = delete;

  // Reads the changes that came since the last call. True once changes came and none for
  // kSettleMs up to `now_ms` (any millisecond clock); the changes then count as handled.
  bool ChangesSettled(int now_ms);

  // Whether a file of this name is an editor's scratch file (swap, autosave, lock, backup),
  // which changes while the user edits and alone is no reason to reload.
  static bool IsScratchFile(const char* name);

 private:
  void WatchTree(const std::string& path);
  void ForgetTree();
  void ReadEvents(int now_ms);

  // The system's watches, in its own terms (devloop/inotify/, devloop/win32/).
  struct Watch;

  std::string folder_;
  std::string folder_name_;  // its last component
  std::unique_ptr<Watch> watch_;
  bool changed_ = false;
  int last_change_ms_ = 0;
};
