// vesk/base/win32/files: files and folders through the Windows calls and the C runtime's
// descriptors. Paths come back with "/" between their parts, as the host splits them there.
#include "vesk/base/os.h"

#include <direct.h>  // _chdir
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// INVALID_FILE_ATTRIBUTES when the path does not exist or cannot be queried.
DWORD Attributes(const std::string& path) { return GetFileAttributesA(path.c_str()); }

}  // namespace

bool PathExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

// "data/reporter" starts data/reporter.exe: CreateProcessW adds the suffix to a name without one.
const char kExecutableSuffix[] = ".exe";

// Mode 4 of _access asks for read permission only.
bool IsReadable(const std::string& path) { return _access(path.c_str(), 4) == 0; }

// Anything that exists and is neither a directory nor a device counts as a regular file.
bool IsRegularFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool IsRegularFile(std::FILE* file) {
  // The FILE goes to its runtime descriptor and then to its Windows handle; pipes and consoles
  // fail the FILE_TYPE_DISK test.
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  BY_HANDLE_FILE_INFORMATION info;
  return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
         GetFileInformationByHandle(handle, &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDirectory(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool SameFile(const std::string& a, const std::string& b) {
  // The volume and the file's index name it, whatever path leads there.
  BY_HANDLE_FILE_INFORMATION info[2];
  const std::string* paths[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    // Access 0 reads metadata only, the share flags let files that others hold open still be
    // opened, and FILE_FLAG_BACKUP_SEMANTICS is what lets a directory be opened too.
    const HANDLE handle =
        CreateFileA(paths[i]->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A path that cannot be opened makes the answer false, even when both paths are missing.
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(handle, &info[i]);
    CloseHandle(handle);
    if (!known) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow;
}

std::string ResolvePath(const std::string& path) {
  char full[MAX_PATH * 4];
  const DWORD length = GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
  // A length at or over the buffer's size is the size the call needed, so a path that long gives
  // "", as a missing one does.
  if (length == 0 || length >= sizeof(full) || !PathExists(full)) return "";
  std::string resolved(full, length);
  std::replace(resolved.begin(), resolved.end(), '\\', '/');
  // Without a trailing "/", as realpath gives it, unless it is a drive's root.
  while (resolved.size() > 3 && resolved.back() == '/') resolved.pop_back();
  return resolved;
}

bool ChangeDirectory(const std::string& path) { return _chdir(path.c_str()) == 0; }

bool GetWorkingDirectory(char* buffer, size_t capacity) {
  const DWORD length = GetCurrentDirectoryA(static_cast<DWORD>(capacity), buffer);
  if (length == 0 || length >= capacity) return false;
  std::replace(buffer, buffer + length, '\\', '/');
  return true;
}

bool ListDirectory(const std::string& path, std::vector<std::string>* names) {
  WIN32_FIND_DATAA entry;
  const HANDLE find = FindFirstFileA((path + "/*").c_str(), &entry);
  // Only an empty match counts as success with no names; any other error returns false, and names
  // are appended to what the vector already holds.
  if (find == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    if (std::strcmp(entry.cFileName, ".") != 0 && std::strcmp(entry.cFileName, "..") != 0)
      names->push_back(entry.cFileName);
  } while (FindNextFileA(find, &entry));
  FindClose(find);
  return true;
}

int CreateFileForWriting(const std::string& path) {
  // _O_BINARY writes bytes untranslated, and _O_NOINHERIT keeps started programs from inheriting
  // the descriptor.
  return _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
               _S_IREAD | _S_IWRITE);
}

long WriteSomeToFile(int fd, const char* data, size_t size) {
  // _write takes an unsigned int count, so one call writes at most 1 GiB (1u << 30 bytes);
  // WriteToFile loops for the rest.
  const unsigned int n = size > (1u << 30) ? (1u << 30) : static_cast<unsigned int>(size);
  return _write(fd, data, n);
}

bool WriteToFile(int fd, const char* data, size_t size) {
  while (size > 0) {
    const long n = WriteSomeToFile(fd, data, size);
    // Both 0 and -1 end the loop as a failure, so a write that makes no progress cannot spin.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool CloseFile(int fd) { return _close(fd) == 0; }

// Windows has no mode that lets a file run: any .exe does.
bool MakeExecutable(const std::string& path) { return PathExists(path.c_str()); }

long long FileSize(const std::string& path) {
  struct _stat64 info;
  // The 64-bit stat gives sizes beyond 2 GiB; -1 when the file cannot be queried.
  return _stat64(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// _getc_nolock takes no stream lock, so no other thread may use this FILE meanwhile.
int ReadCharacter(std::FILE* file) { return _getc_nolock(file); }
