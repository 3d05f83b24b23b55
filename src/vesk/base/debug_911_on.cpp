// vesk/base/debug_911_on: the crash dump and the error reporter. Both run in the crash path, maybe
// inside a signal handler: the dump is written with plain system calls from a buffer of its own
// and the reporter's arguments are built in fixed buffers.
#include "vesk/base/debug_911_on.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "vesk/base/args.h"
#include "vesk/base/game_folder.h"
#include "vesk/base/host_log.h"
#include "vesk/base/os.h"
#include "vesk/base/util.h"
#include "vesk/base/version.h"

Option<bool> gReportOption("report", true, "Attempt to report errors");

namespace {

const char kReporter[] = "data/reporter";
// The reporters' program files. The game's is started as "data/reporter", the host's (for a game
// without one) by file.
PathText gGameReporterFile;
PathText gHostReporters[2];

// Start-up, once the executable is found: the crash path allocates nothing, so the paths are
// made here.
void FindHostReporters(int*, char***) {
  gGameReporterFile.Add(kReporter, kExecutableSuffix);
  const std::vector<std::string> places = HostReporterPlaces();
  for (size_t i = 0; i < places.size() && i < std::size(gHostReporters); ++i)
    gHostReporters[i].Add(places[i]);
}
const bool kHostReportersFound = (RegisterInitializer(FindHostReporters, -90), true);

// The game's reporter, else the host's; null when there is none. Signal-safe.
const char* FindReporter() {
  if (PathExists(gGameReporterFile.c_str())) return kReporter;
  for (const PathText& reporter : gHostReporters)
    if (reporter.size() > 0 && PathExists(reporter.c_str())) return reporter.c_str();
  return nullptr;
}

// Gathers the dump's text into few writes. Only the crash's thread writes a dump, so one buffer
// outside the signal stack serves.
class DumpWriter {
 public:
  explicit DumpWriter(int fd) : fd_(fd) {}
  void Write(std::string_view text) {
    while (!text.empty()) {
      if (used_ == sizeof(buffer_)) Flush();
      const size_t n = std::min(text.size(), sizeof(buffer_) - used_);
      text.copy(buffer_ + used_, n);
      used_ += n;
      text.remove_prefix(n);
    }
  }
  // True if every byte reached the file.
  bool Finish() {
    Flush();
    return !failed_;
  }

 private:
  void Flush() {
    if (!failed_ && !WriteToFile(fd_, buffer_, used_)) failed_ = true;
    used_ = 0;
  }

  static char buffer_[64 << 10];
  const int fd_;
  size_t used_ = 0;
  bool failed_ = false;
};

char DumpWriter::buffer_[64 << 10];

// One history line into the dump, its trailing newlines made one.
void WriteHistoryLine(std::string_view first, std::string_view second, void* context) {
  while (!second.empty() && second.back() == '\n') second.remove_suffix(1);
  if (second.empty())
    while (!first.empty() && first.back() == '\n') first.remove_suffix(1);
  auto* dump = static_cast<DumpWriter*>(context);
  dump->Write(first);
  dump->Write(second);
  dump->Write("\n");
}

bool WriteDebugDumpTo(PathText* path) {
  const int fd = CreateTempDumpFile(path);
  if (fd < 0) return false;
  DumpWriter dump(fd);
  VisitLogHistory(WriteHistoryLine, &dump);
  const bool written = dump.Finish();
  // A full disk may show only when the file is closed.
  return CloseFile(fd) && written;
}

}  // namespace

std::string WriteDebugDump() {
  PathText path;
  return WriteDebugDumpTo(&path) ? std::string(path.view()) : "";
}

void ReportCrash(const char* file, int line) {
  if (!gReportOption.value) return;
  PathText path;
  if (!WriteDebugDumpTo(&path)) {
    SAFE_LOG("Failed to write file, aborting with a vengeance\n");
    return;
  }
  SAFE_LOG("Wrote debug dump to ", path.view(), '\n');
  const char* reporter = FindReporter();
  if (!reporter) {
    PathText folder;
    char working_directory[PathText::kCapacity];
    if (GetWorkingDirectory(working_directory, sizeof(working_directory))) folder.Add(working_directory, '/');
    SAFE_LOG(
        "No error reporter to start: the dump above is written, and a game's reporter goes in ",
        folder.view(), gGameReporterFile.view());
    return;  // the crash ends as a crash, with its dump
  }
  const FixedText<64> build = FixedText<64>().Add(kGameId, '-', kHostVersion, '-', kBuildPlatform);
  const FixedText<24> line_text = FixedText<24>().Add(line);
  const FixedText<24> size_text = FixedText<24>().Add(GetExecutableSize());
  const std::string_view params[] = {kGameId, path.view(),      build.view(),
                                     file,    line_text.view(), size_text.view()};
  SpawnProcess(reporter, params, sizeof(params) / sizeof(params[0]));
}
