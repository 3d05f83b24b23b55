// vesk/api/asset_names: what the log says when a picture or a sound that a script names is not found:
// the files that were tried, and the hint for a name given with its file's extension (the host
// adds the extensions itself).
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The extension of the name's last path component (".png" of "art/ball.png"), or "" when it
// has none. Only short extensions of letters and digits count: "v1.2" is a name, not a file.
std::string_view NameExtension(std::string_view name);

// The files a name is looked for in, in the order they are tried.
using AssetPaths = std::vector<std::string> (*)(const std::string& name);

// Logs "<where><call> found no <kind>: it tried <paths>", noting each path that is a file but did
// not load; then, when the name carries an extension, that names carry none and which file the
// name without it loads, or where it would be looked for.
void LogAssetNotFound(const std::string& where, const std::string& call, const char* kind,
                      const std::string& name, AssetPaths paths_for);

// For a game's developer (gDeveloperWarnings), once per name and script state: a name with an
// extension is looked for with another added; logs "<script line><call>: names carry no
// extension, the host adds it: this looks for <paths>".
void WarnNameWithExtension(const std::string& call, const std::string& name, AssetPaths paths_for);
