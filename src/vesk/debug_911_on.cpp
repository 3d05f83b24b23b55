// vesk/debug_911_on: the crash dump and the error reporter.
#include "vesk/debug_911_on.h"

#include <fstream>
#include <string>
#include <vector>

#include "vesk/host_log.h"
#include "vesk/os.h"
#include "vesk/util.h"

Option<bool> gReportOption("report", true, "Attempt to report errors");

namespace {

const char kGameId[] = "tol_vane";
const char kVersion[] = "1.1";
const char kBuildPlatform[] = "cygwin";
const char kReporter[] = "data/reporter";

}  // namespace

std::string WriteDebugDump() {
  std::string path = GetTempDumpPath();
  std::ofstream dump(path, std::ios::out | std::ios::trunc);
  if (!dump) return "";
  for (const std::string& line : GetLogHistory()) {
    size_t kept = line.find_last_not_of('\n');  // every trailing newline becomes one
    dump.write(line.data(), kept == std::string::npos ? 0 : kept + 1).put('\n');
  }
  // A full disk shows only when the buffered lines go out.
  dump.close();
  return dump.good() ? path : "";
}

void ReportCrash(const char* file, int line) {
  if (!gReportOption.value) return;
  std::string path = WriteDebugDump();
  if (path.empty()) {
    LOG("Failed to write file, aborting with a vengeance\n");
    return;
  }
  LOG("Wrote debug dump to %s\n", path.c_str());
  // Decimal renderings without StringPrintf, which may be the very function that failed.
  std::string build = std::string(kGameId) + "-" + kVersion + "-" + kBuildPlatform;
  SpawnProcess(kReporter, {kGameId, path, build, file, std::to_string(line),
                           std::to_string(GetExecutableSize())});
}
