// vesk/devloop/win32/data_watch: ReadDirectoryChangesW over the folder tree, one request in flight
// at a time, and one over the folder holding it for the tree's making anew; read once a frame.
#include "vesk/devloop/data_watch.h"

#include <windows.h>

#include <string_view>
#include <utility>

#include "vesk/base/util.h"

namespace {

// What a save looks like, whichever way it is made: a file written, made, renamed or deleted,
// and folders made, renamed or deleted.
constexpr DWORD kTreeChanges =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE;

// One folder's watch: its handle, open for asynchronous reads, and the request in flight.
struct FolderWatch {
  HANDLE folder = INVALID_HANDLE_VALUE;
  OVERLAPPED overlapped = {};
  bool pending = false;
  bool subtree = false;
  alignas(DWORD) char buffer[32 << 10];

  bool Open(const std::string& path, bool whole_tree) {
    Close();
    folder = CreateFileA(path.c_str(), FILE_LIST_DIRECTORY,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    overlapped.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    subtree = whole_tree;
    return Request();
  }

  bool Request() {
    ResetEvent(overlapped.hEvent);
    pending = ReadDirectoryChangesW(folder, buffer, sizeof(buffer), subtree,
                                    subtree ? kTreeChanges : FILE_NOTIFY_CHANGE_DIR_NAME, nullptr,
                                    &overlapped, nullptr);
    return pending;
  }

  // The bytes of changes that came, 0 when none; -1 when the system dropped some (its buffer
  // overflowed) or the watch ended (the folder went).
  long Take() {
    if (!pending) return 0;
    DWORD bytes = 0;
    if (!GetOverlappedResult(folder, &overlapped, &bytes, FALSE)) {
      if (GetLastError() == ERROR_IO_INCOMPLETE) return 0;
      pending = false;
      return -1;
    }
    pending = false;
    return bytes == 0 ? -1 : static_cast<long>(bytes);
  }

  void Close() {
    if (folder == INVALID_HANDLE_VALUE) return;
    if (pending) {
      // The system writes into the buffer until the request is over.
      CancelIoEx(folder, &overlapped);
      DWORD bytes;
      GetOverlappedResult(folder, &overlapped, &bytes, TRUE);
    }
    CloseHandle(folder);
    CloseHandle(overlapped.hEvent);
    folder = INVALID_HANDLE_VALUE;
    overlapped = {};
    pending = false;
  }

  bool IsOpen() const { return folder != INVALID_HANDLE_VALUE; }

  // Calls `visit` with each change's action and its path below the watched folder, narrowed.
  template <typename Visit>
  void ForEachChange(long bytes, Visit visit) const {
    for (DWORD offset = 0; offset < static_cast<DWORD>(bytes);) {
      const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(buffer + offset);
      char name[MAX_PATH * 4];
      const int length = WideCharToMultiByte(CP_ACP, 0, change->FileName,
                                             static_cast<int>(change->FileNameLength / 2), name,
                                             sizeof(name) - 1, nullptr, nullptr);
      name[length > 0 ? length : 0] = 0;
      visit(change->Action, name);
      if (change->NextEntryOffset == 0) break;
      offset += change->NextEntryOffset;
    }
  }
};

// A change is news unless it is an editor's scratch file or inside a hidden folder (.git).
bool IsNews(const char* relative_path) {
  std::string_view path(relative_path);
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('\\', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string component(path.substr(start, end - start));
    const bool last = end == path.size();
    if (!component.empty() &&
        (component[0] == '.' || (last && DataWatch::IsScratchFile(component.c_str()))))
      return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

struct DataWatch::Watch {
  FolderWatch tree;
  FolderWatch parent;  // of the folder holding it, for its making anew
};

DataWatch::DataWatch(std::string folder)
    : folder_(std::move(folder)), watch_(std::make_unique<Watch>()) {
  const size_t slash = folder_.find_last_of("/\\");
  const std::string parent = slash == std::string::npos ? "." : folder_.substr(0, slash + 1);
  folder_name_ = folder_.substr(slash + 1);
  if (!watch_->parent.Open(parent, false)) {
    LOG("Cannot watch %s/ for changes (ReadDirectoryChangesW: error %lu): press F12 to reload\n",
        folder_.c_str(), GetLastError());
    return;
  }
  WatchTree(folder_);
}

DataWatch::~DataWatch() {
  watch_->tree.Close();
  watch_->parent.Close();
}

void DataWatch::WatchTree(const std::string& path) {
  // A folder that is not there is no news: the parent's watch sees it come.
  if (!watch_->tree.Open(path, true) && GetLastError() != ERROR_FILE_NOT_FOUND &&
      GetLastError() != ERROR_PATH_NOT_FOUND)
    LOG("Cannot watch %s/ for changes (ReadDirectoryChangesW: error %lu)\n", path.c_str(),
        GetLastError());
}

void DataWatch::ForgetTree() { watch_->tree.Close(); }

void DataWatch::ReadEvents(int now_ms) {
  bool news = false;
  const long parent_bytes = watch_->parent.Take();
  if (parent_bytes != 0) {
    bool came_or_went = parent_bytes < 0;
    if (parent_bytes > 0)
      watch_->parent.ForEachChange(parent_bytes, [&](DWORD, const char* name) {
        if (folder_name_ == name) came_or_went = true;
      });
    if (came_or_went) {
      // The folder went or came: what was watched under its name is no longer it.
      ForgetTree();
      WatchTree(folder_);
      news = true;
    }
    watch_->parent.Request();
  }
  const long tree_bytes = watch_->tree.Take();
  if (tree_bytes < 0) {
    // Changes were lost, or the folder went: start the watch afresh.
    ForgetTree();
    WatchTree(folder_);
    news = true;
  } else if (tree_bytes > 0) {
    watch_->tree.ForEachChange(tree_bytes, [&](DWORD, const char* name) {
      if (IsNews(name)) news = true;
    });
    watch_->tree.Request();
  }
  if (news) {
    changed_ = true;
    last_change_ms_ = now_ms;
  }
}

bool DataWatch::ChangesSettled(int now_ms) {
  if (!watch_->parent.IsOpen()) return false;
  ReadEvents(now_ms);
  if (!changed_ || now_ms - last_change_ms_ < kSettleMs) return false;
  changed_ = false;
  return true;
}
