// vesk/devloop/package: a game made into a folder a player runs, with the libraries it needs.
#include "vesk/devloop/package.h"

#include <time.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

#include "vesk/api/host_icon.h"
#include "vesk/api/screenshot.h"
#include "vesk/base/args.h"
#include "vesk/base/game_folder.h"
#include "vesk/base/os.h"
#include "vesk/base/util.h"
#include "vesk/devloop/shared_libraries.h"
#include "vesk/devloop/zip_archive.h"
#include "vesk/record/recording_format.h"
#include "vesk/script/script_library.h"

namespace {

Option<std::string> gPackageOption(
    "package", "", "Make a folder and an archive of the game for players (--package=OUT)");
Option<std::string> gPlatformOption(
    "platform", "",
    "With --package: the system the package is for, linux or windows (this host's by default)");

const char kFontFile[] = "Chunkfive.otf";
const char kWindowsHost[] = "tolvane.exe";

// The libraries a package leaves to the player's system, by the start of their names: the C
// runtime and its loader, the C++ runtime (Mesa's drivers load the system's: a bundled older one
// could break OpenGL), OpenGL and its dispatch, the X11 and Wayland clients, the sound servers'
// clients and D-Bus. What these load in turn is the system's too.
const char* const kSystemLibraries[] = {
    "linux-vdso.",  "ld-linux",       "libc.",         "libm.",       "libdl.",      "libpthread.",
    "librt.",       "libresolv.",     "libutil.",      "libstdc++.",  "libgcc_s.",   "libGL.",
    "libGLX",       "libGLdispatch.", "libOpenGL.",    "libEGL.",     "libgbm.",     "libdrm.",
    "libX11.",      "libX11-xcb.",    "libxcb",        "libXau.",     "libXdmcp.",   "libXext.",
    "libXi.",       "libXrandr.",     "libXcursor.",   "libXfixes.",  "libXrender.", "libXss.",
    "libXinerama.", "libXxf86vm.",    "libxkbcommon.", "libwayland-", "libasound.",  "libpulse",
    "libjack.",     "libpipewire-",   "libdbus-1."};

// The game's files that a player does not need: hidden files (version control, editors' swap
// and lock files), backups ("wrap.lua~"), editors' autosaves ("#wrap.lua#").
bool IsScratchFile(const std::string& name) {
  return name.empty() || name[0] == '.' || name.back() == '~' ||
         (name.size() > 1 && name.front() == '#' && name.back() == '#');
}

bool IsRecording(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  char start[sizeof(kRecordingMagic) - 1] = {};
  file.read(start, sizeof(start));
  return file.gcount() == sizeof(start) && std::memcmp(start, kRecordingMagic, sizeof(start)) == 0;
}

// The executable's name in the package: the title in lower-case letters, digits and hyphens.
std::string ProgramName(const std::string& title) {
  std::string name;
  for (unsigned char c : title) {
    if (std::isalnum(c) && c < 128)
      name += static_cast<char>(std::tolower(c));
    else if (!name.empty() && name.back() != '-')
      name += '-';
  }
  while (!name.empty() && name.back() == '-') name.pop_back();
  return name.empty() ? "game" : name;
}

// Copies files and counts what it copied; the first failure is kept for the log.
class PackageWriter {
 public:
  explicit PackageWriter(std::string root) : root_(std::move(root)) {}

  void Copy(const std::string& from, const std::string& to, bool executable = false) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(root_ + to, std::ios::binary | std::ios::trunc);
    if (in && out) out << in.rdbuf();
    out.close();
    if (!in || !out.good() || (executable && !MakeExecutable(root_ + to)))
      return Fail("cannot copy " + from + " to " + root_ + to);
    ++files_;
    bytes_ += std::max(0LL, FileSize(root_ + to));
  }

  void Write(const std::string& to, const std::string& content) {
    std::ofstream out(root_ + to, std::ios::binary | std::ios::trunc);
    out << content;
    out.close();
    if (!out.good()) return Fail("cannot write " + root_ + to);
    ++files_;
    bytes_ += static_cast<long long>(content.size());
  }

  // The folder's files and folders below it, but scratch files and recordings.
  void CopyFolder(const std::string& from, const std::string& to) {
    std::vector<std::string> names;
    if (!ListDirectory(from, &names)) return Fail("cannot read the folder " + from);
    MakeFolder(to);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (IsScratchFile(name)) continue;
      const std::string path = from + "/" + name;
      if (IsDirectory(path))
        CopyFolder(path, to + "/" + name);
      else if (IsRegularFile(path) && !IsRecording(path))
        Copy(path, to + "/" + name, name == "reporter");
    }
  }

  void MakeFolder(const std::string& folder) {
    MakeDirectory(root_ + folder);
    if (!IsDirectory(root_ + folder)) Fail("cannot make the folder " + root_ + folder);
  }

  void Fail(const std::string& error) {
    if (error_.empty()) error_ = error;
  }

  const std::string& root() const { return root_; }
  const std::string& error() const { return error_; }
  int files() const { return files_; }
  long long bytes() const { return bytes_; }

 private:
  std::string root_;  // with a trailing "/"
  std::string error_;
  int files_ = 0;
  long long bytes_ = 0;
};

// The libraries that `programs` load and a desktop Linux may not have: those they name, and
// those these name in turn, down to the system's, whose own needs are the system's business.
bool LibrariesToBundle(const std::vector<std::string>& programs, std::vector<SharedLibrary>* bundle,
                       std::string* error) {
  std::vector<SharedLibrary> loaded;
  for (const std::string& program : programs)
    if (!FindSharedLibraries(program, &loaded, error)) return false;
  std::vector<std::string> wanted;
  for (const std::string& program : programs)
    if (!FindNeededLibraries(program, &wanted, error)) return false;
  std::set<std::string> seen;
  while (!wanted.empty()) {
    const std::string name = wanted.back();
    wanted.pop_back();
    if (IsSystemLibrary(name) || !seen.insert(name).second) continue;
    const auto found =
        std::find_if(loaded.begin(), loaded.end(),
                     [&](const SharedLibrary& library) { return library.name == name; });
    if (found == loaded.end()) {
      *error = "the loader did not say where " + name + " is";
      return false;
    }
    bundle->push_back(*found);
    if (!FindNeededLibraries(found->path, &wanted, error)) return false;
  }
  std::sort(bundle->begin(), bundle->end(),
            [](const SharedLibrary& a, const SharedLibrary& b) { return a.name < b.name; });
  return true;
}

// The font the game runs with: its own, else the installed host's (data/ travels with the game).
std::string FindFont() {
  if (IsRegularFile(kFontFile)) return kFontFile;
  if (IsRegularFile(std::string("data/") + kFontFile)) return "";
  const std::string installed = GetShareDirectory() + kFontFile;
  return IsRegularFile(installed) ? installed : "";
}

// The host's reporter for players, where the game brings none.
std::string FindHostReporter() {
  for (const std::string& path : HostReporterPlaces())
    if (IsRegularFile(path)) return path;
  return "";
}

bool WriteHostIcon(const std::string& path) {
  const OsIconImage icon = HostIcon(32);
  std::vector<unsigned char> bottom_up(size_t(icon.width) * icon.height * 4);
  const size_t row = size_t(icon.width) * 4;
  for (int y = 0; y < icon.height; ++y)
    std::memcpy(bottom_up.data() + (icon.height - 1 - y) * row, icon.rgba + y * row, row);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  PngFailure failure;
  const bool written = WritePng(file, bottom_up.data(), icon.width, icon.height, &failure);
  return std::fclose(file) == 0 && written;
}

std::string DesktopEntry(const std::string& title, const std::string& program,
                         const std::string& icon) {
  // %k is the entry's own path: the game starts in the package's folder wherever it lies. The
  // command is quoted as entries quote (\" \$ escaped), and each backslash doubled again.
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=" +
         title +
         "\n"
         "Exec=sh -c \"cd \\\\\"\\\\$(dirname \\\\\"\\\\$1\\\\\")\\\\\" && exec ./" +
         program +
         "\" sh %k\n"
         "Icon=" +
         icon +
         "\n"
         "Terminal=false\n"
         "Categories=Game;\n";
}

std::string PlayerNotes(const std::string& title, const std::string& program) {
  return title +
         "\n\n"
         "To play, run ./" +
         program + " in this folder (or open " + program +
         ".desktop from a file manager).\n\n"
         "It runs on 64-bit Linux with glibc 2.36 or newer (Debian 12, Ubuntu 23.04, Fedora 37 "
         "and later) and OpenGL: everything else it needs is in lib/. Saves go to "
         "~/.local/share/" +
         SaveFolderName() +
         "/.\n\n"
         "Should the game stop with an error, a window says so and shows where its report was "
         "written; send that file to the game's makers.\n";
}

std::string WindowsPlayerNotes(const std::string& title, const std::string& program) {
  return title +
         "\r\n\r\n"
         "To play, open " +
         program +
         ".exe in this folder.\r\n\r\n"
         "It runs on 64-bit Windows with OpenGL: everything else it needs is in this folder. "
         "Saves go to %APPDATA%\\" +
         SaveFolderName() +
         "\\.\r\n\r\n"
         "Should the game stop with an error, a window says so and shows where its report was "
         "written; send that file to the game's makers.\r\n";
}

bool RunsOnWindows() { return kExecutableSuffix[0] != '\0'; }

// The folder of the Windows host a Windows package is made of: this host's own on Windows, else
// a cross-built one in windows/ beside this host or in the installed host's share folder. Its
// DLLs are beside it. Empty when there is none.
std::string FindWindowsHostFolder() {
  const std::string& exe = GetExeName();
  const std::string beside = exe.substr(0, exe.rfind('/') + 1);
  if (RunsOnWindows()) return beside;
  for (const std::string& folder : {beside + "windows/", GetShareDirectory() + "windows/"})
    if (IsRegularFile(folder + kWindowsHost)) return folder;
  return "";
}

bool IsDll(const std::string& name) {
  if (name.size() < 5) return false;
  std::string suffix = name.substr(name.size() - 4);
  std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return suffix == ".dll";
}

// "out/g" for "out/g/", the parent folder and the last name of a path.
void SplitPath(std::string path, std::string* parent, std::string* name) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  *parent = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  *name = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool MakeArchive(const std::string& folder) {
  std::string parent, name;
  SplitPath(folder, &parent, &name);
  const std::string archive = folder + ".tar.gz";
  ProgramArguments<8192, 8> arguments;
  for (const std::string& argument :
       {std::string("tar"), std::string("-czf"), archive, std::string("-C"), parent, name})
    if (!arguments.Add(argument)) return false;
  char output[256];
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += 300;
  return RunForOutput(arguments.argv(), output, sizeof(output), deadline) >= 0;
}

bool Failed(const std::string& folder, const std::string& error) {
  LOG("Cannot package the game into %s: %s\n", folder.c_str(), error.c_str());
  return false;
}

}  // namespace

const std::string& PackageFolder() { return gPackageOption.value; }

bool IsSystemLibrary(const std::string& name) {
  for (const char* prefix : kSystemLibraries)
    if (name.compare(0, std::strlen(prefix), prefix) == 0) return true;
  return false;
}

namespace {

// What a package holds of the host: the files to copy, and the libraries among them.
struct HostFiles {
  struct File {
    std::string from, to;
    bool executable;
  };
  std::vector<File> files;
  std::vector<std::string> libraries;
};

// The Linux host under the game's name, the libraries it needs in lib/ (the executable finds
// them there through the path it was linked with) and the reporter.
bool FindLinuxHostFiles(const std::string& program, HostFiles* host, std::string* error) {
  if (RunsOnWindows()) {
    *error = "a package for linux is made by the Linux host";
    return false;
  }
  const std::string reporter = IsRegularFile("data/reporter") ? "" : FindHostReporter();
  std::vector<std::string> programs = {GetExeName()};
  if (!reporter.empty()) programs.push_back(reporter);
  std::vector<SharedLibrary> bundle;
  if (!LibrariesToBundle(programs, &bundle, error)) return false;
  host->files.push_back({GetExeName(), program, true});
  for (const SharedLibrary& library : bundle) {
    host->files.push_back({library.path, "lib/" + library.name, false});
    host->libraries.push_back(library.name);
  }
  if (!reporter.empty()) host->files.push_back({reporter, kHostReporterName, true});
  return true;
}

// The Windows host under the game's name, the DLLs beside it (all of its folder's) and the
// reporter.
bool FindWindowsHostFiles(const std::string& program, HostFiles* host, std::string* error) {
  const std::string folder = FindWindowsHostFolder();
  std::vector<std::string> names;
  if (folder.empty() || !ListDirectory(folder, &names)) {
    *error = "no Windows host to package: tools/windows.sh builds one into build/windows/";
    return false;
  }
  std::sort(names.begin(), names.end());
  host->files.push_back(
      {RunsOnWindows() ? GetExeName() : folder + kWindowsHost, program + ".exe", true});
  for (const std::string& name : names) {
    if (!IsDll(name)) continue;
    host->files.push_back({folder + name, name, false});
    host->libraries.push_back(name);
  }
  const std::string reporter_file = std::string(kHostReporterName) + ".exe";
  if (!IsRegularFile("data/reporter.exe") && IsRegularFile(folder + reporter_file))
    host->files.push_back({folder + reporter_file, reporter_file, true});
  return true;
}

// Linux: a desktop entry with its icon (the game's PNG, else the host's written as one), the
// player's notes, and the .tar.gz.
bool FinishForLinux(PackageWriter* out, const std::string& path, const std::string& program,
                    const std::string& title, const std::string& icon) {
  std::string icon_file = "data/" + icon;
  if (icon.size() < 5 || icon.compare(icon.size() - 4, 4, ".png") != 0) {
    icon_file = program + ".png";
    if (!WriteHostIcon(out->root() + icon_file)) out->Fail("cannot write " + icon_file);
  }
  out->Write(program + ".desktop", DesktopEntry(title, program, icon_file));
  out->Write("README.txt", PlayerNotes(title, program));
  if (!out->error().empty()) return Failed(path, out->error());
  if (!MakeArchive(path)) return Failed(path, "tar could not write " + path + ".tar.gz");
  return true;
}

// Windows: the player's notes and the .zip.
bool FinishForWindows(PackageWriter* out, const std::string& path, const std::string& program,
                      const std::string& title) {
  out->Write("README.txt", WindowsPlayerNotes(title, program));
  if (!out->error().empty()) return Failed(path, out->error());
  std::string error;
  if (!WriteZipArchive(path, path + ".zip", &error))
    return Failed(path, "cannot write " + path + ".zip: " + error);
  return true;
}

}  // namespace

bool MakePackage(const std::string& folder, const std::string& title, const std::string& icon) {
  std::string path = ExpandHome(folder);
  if (!path.empty() && path[0] != '/') path = StartingDirectory() + path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const std::string& chosen = gPlatformOption.value;
  const bool windows = chosen.empty() ? RunsOnWindows() : chosen == "windows";
  if (!chosen.empty() && chosen != "linux" && chosen != "windows")
    return Failed(path, "the platform \"" + chosen + "\" is neither linux nor windows");
  std::vector<std::string> existing;
  if (PathExists(path.c_str()) && !(ListDirectory(path, &existing) && existing.empty()))
    return Failed(path, "it exists and is not an empty folder");
  if (!IsReadable("data/wrap.lua")) return Failed(path, "the game has no data/wrap.lua");
  const std::string program = ProgramName(title);
  HostFiles host;
  std::string error;
  if (!(windows ? FindWindowsHostFiles(program, &host, &error)
                : FindLinuxHostFiles(program, &host, &error)))
    return Failed(path, error);
  const std::vector<std::string> script_library = ScriptLibraryFolders();
  if (script_library.empty()) return Failed(path, "the host's standard library is not found");

  for (size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1))
    MakeDirectory(path.substr(0, slash));
  PackageWriter out(path + "/");
  out.MakeFolder("");
  if (!windows) out.MakeFolder("lib");
  for (const HostFiles::File& file : host.files) out.Copy(file.from, file.to, file.executable);
  const std::string font = FindFont();
  if (!font.empty()) out.Copy(font, kFontFile);
  out.CopyFolder(script_library.front(), "lua");
  out.CopyFolder("data", "data");
  if (IsDirectory("vesk")) out.CopyFolder("vesk", "vesk");
  if (!(windows ? FinishForWindows(&out, path, program, title)
                : FinishForLinux(&out, path, program, title, icon)))
    return false;

  std::string names;
  for (const std::string& library : host.libraries) names += " " + library;
  LOG("Packaged %s into %s: %d files, %lld bytes; libraries:%s\n", title.c_str(), path.c_str(),
      out.files(), out.bytes(), names.c_str());
  const std::string archive = path + (windows ? ".zip" : ".tar.gz");
  const std::string start = windows ? program + ".exe" : "./" + program;
  std::printf(
      "%s is packaged in %s/ and %s (%d files, %.1f MB, %zu libraries).\n"
      "A player unpacks it and runs %s; README.txt there says what the player needs.\n",
      title.c_str(), path.c_str(), archive.c_str(), out.files(), out.bytes() / 1e6,
      host.libraries.size(), start.c_str());
  std::fflush(stdout);
  return true;
}
