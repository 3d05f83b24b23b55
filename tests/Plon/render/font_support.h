// Test support for the font tests: the host's font file, loaded as the game loads it.
#pragma once

#include <memory>
#include <string>

#include "Plon/foundation/Stream.h"
#include "Plon/render/Font.h"

inline std::string HostFontPath() { return std::string(TOLVANE_SOURCE_DIR) + "/Chunkfive.otf"; }

inline std::unique_ptr<Font> LoadHostFont() { return Font::Load(InputStream(HostFontPath())); }
