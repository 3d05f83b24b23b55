// vesk/devloop/zip_archive: a folder written as a zip archive, the form Windows opens by itself,
// for the Windows package.
#pragma once

#include <string>

// Writes the files of `folder` and of the folders below it to `archive`, each deflated and named
// by its path under the folder's own name ("g/data/wrap.lua" for folder "out/g"). False, with
// *error saying why, when a file cannot be read, the archive cannot be written, or it would need
// the format's 64-bit extension (4 GB or 65,535 files).
bool WriteZipArchive(const std::string& folder, const std::string& archive, std::string* error);
