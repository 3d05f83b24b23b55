// vesk/api/asset_names: the lines about a picture or sound that was not found.
#include "vesk/api/asset_names.h"


#include <cctype>

#include "vesk/base/os.h"
#include "vesk/base/util.h"
#include "vesk/script/script_errors.h"

namespace {

constexpr size_t kLongestExtension = 5;  // ".flac", ".jpeg"

// "a, b and c"; with a kind, each path that is a file says it did not load as one.
std::string JoinPaths(const std::vector<std::string>& paths, const char* kind) {
  std::string list;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i > 0) list += i + 1 == paths.size() ? " and " : ", ";
    list += paths[i];
    if (kind && IsRegularFile(paths[i]))
      list += std::string(" (a file, but not a ") + kind + " this host reads)";
  }
  return list;
}

}  // namespace

std::string_view NameExtension(std::string_view name) {
  const size_t slash = name.rfind('/');
  const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const size_t dot = last.rfind('.');
  // A leading dot is a hidden file's name, not an extension.
  if (dot == std::string_view::npos || dot == 0) return {};
  const std::string_view extension = last.substr(dot);
  if (extension.size() < 2 || extension.size() > kLongestExtension) return {};
  for (char c : extension.substr(1))
    if (!std::isalpha(static_cast<unsigned char>(c)) &&
        !std::isdigit(static_cast<unsigned char>(c)))
      return {};
  // At least one letter: "level.2" counts a version, not an extension.
  for (char c : extension.substr(1))
    if (std::isalpha(static_cast<unsigned char>(c))) return extension;
  return {};
}

void LogAssetNotFound(const std::string& where, const std::string& call, const char* kind,
                      const std::string& name, AssetPaths paths_for) {
  const std::vector<std::string> tried = paths_for(name);
  LOG("%s%s found no %s: it tried %s", where.c_str(), call.c_str(), kind,
      JoinPaths(tried, kind).c_str());
  const std::string_view extension = NameExtension(name);
  if (extension.empty()) return;
  const std::string stem = name.substr(0, name.size() - extension.size());
  const std::vector<std::string> stem_paths = paths_for(stem);
  for (const std::string& path : stem_paths) {
    if (IsRegularFile(path)) {
      LOG("Names carry no extension, the host adds it: \"%s\" loads %s", stem.c_str(),
          path.c_str());
      return;
    }
  }
  LOG("Names carry no extension, the host adds it: \"%s\" would look for %s", stem.c_str(),
      JoinPaths(stem_paths, nullptr).c_str());
}

void WarnNameWithExtension(const std::string& call, const std::string& name, AssetPaths paths_for) {
  if (!gDeveloperWarnings || NameExtension(name).empty() || !FirstTimeThisState(call)) return;
  LOG("%s%s: names carry no extension, the host adds it: this looks for %s",
      RunningScriptCallSite().where.c_str(), call.c_str(),
      JoinPaths(paths_for(name), nullptr).c_str());
}
