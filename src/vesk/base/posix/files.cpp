// vesk/base/posix/files: files and folders through the POSIX calls.
#include "vesk/base/os.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

// Wraps the POSIX file calls as path tests, directory listings and whole writes, each reporting
// failure as false, -1 or an empty string; executables take no suffix here.
bool PathExists(const char* path) { return access(path, F_OK) == 0; }

const char kExecutableSuffix[] = "";

bool IsReadable(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsRegularFile(std::FILE* file) {
  struct stat info;
  return fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // Same device and inode means one file under two names, since stat follows symbolic links.
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

std::string ResolvePath(const std::string& path) {
  char resolved[PATH_MAX];
  // realpath follows every link and needs the path to exist; on failure the result is empty.
  return realpath(path.c_str(), resolved) ? resolved : "";
}

bool ChangeDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

bool GetWorkingDirectory(char* buffer, size_t capacity) {
  return getcwd(buffer, capacity) != nullptr;
}

bool ListDirectory(const std::string& path, std::vector<std::string>* names) {
  DIR* dir = opendir(path.c_str());
  if (!dir) return false;
  // Names are appended to *names in readdir's order, unsorted, without "." and "..".
  while (const dirent* entry = readdir(dir))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names->push_back(entry->d_name);
  closedir(dir);
  return true;
}

int CreateFileForWriting(const std::string& path) {
  // An existing file is emptied; O_CLOEXEC keeps the descriptor out of programs started later.
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
}

long WriteSomeToFile(int fd, const char* data, size_t size) { return write(fd, data, size); }

bool WriteToFile(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    // A write interrupted before writing anything is retried, a short one goes on with the rest,
    // and a zero-byte write fails so the loop cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool CloseFile(int fd) { return close(fd) == 0; }

bool MakeExecutable(const std::string& path) { return chmod(path.c_str(), 0755) == 0; }

long long FileSize(const std::string& path) {
  struct stat info;
  // -1 keeps a missing file apart from an empty one.
  return stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Takes no stream lock, so no other thread may use the same FILE meanwhile.
int ReadCharacter(std::FILE* file) { return getc_unlocked(file); }
