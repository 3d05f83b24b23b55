// vesk/devloop/win32/shared_libraries: the DLLs a program loads, read from the import tables of
// its PE file and theirs, and found where the system's loader looks: beside the program, in the
// system's folders, then on PATH. The system's own DLLs are listed but not followed.
#include "vesk/devloop/shared_libraries.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>

#include "vesk/base/os.h"

namespace {

// Walks the program's imports and theirs with a stack of files still to read. Each name read from
// an import table is lower-cased as its key, so a DLL named in different cases is looked up and
// listed once, and a DLL imported again or in a cycle is not read twice. Each new name is looked
// for beside the program, then in each search folder in turn, and goes into `libraries` with the
// first path found. Only those not found in the first two search folders are pushed to be read in
// turn.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The PE file's bytes at a relative virtual address, through its section table; null when no
// section holds `size` bytes there.
const char* AtAddress(const std::string& file, const IMAGE_NT_HEADERS64& nt, size_t sections,
                      DWORD address, size_t size) {
  // Section headers are copied out with memcpy rather than read in place, as their offset in the
  // file need not be aligned; a header running past the file's end ends the search.
  for (size_t i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
    IMAGE_SECTION_HEADER section;
    const size_t at = sections + i * sizeof(section);
    if (at + sizeof(section) > file.size()) return nullptr;
    std::memcpy(&section, file.data() + at, sizeof(section));
    // A section covers whichever is longer of its size in memory and its size in the file, so an
    // address in either part is taken.
    const DWORD extent = std::max(section.Misc.VirtualSize, section.SizeOfRawData);
    if (address < section.VirtualAddress || address - section.VirtualAddress >= extent) continue;
    // For example, a section at virtual address 0x2000 whose data starts at file offset 0x800 maps
    // address 0x2010 to file offset 0x810.
    const size_t offset = section.PointerToRawData + (address - section.VirtualAddress);
    return offset + size <= file.size() ? file.data() + offset : nullptr;
  }
  return nullptr;
}

// The folders the loader searches after the program's own: the system's, then PATH's.
std::vector<std::string> SearchFolders() {
  std::vector<std::string> folders;
  char folder[MAX_PATH];
  if (GetSystemDirectoryA(folder, sizeof(folder))) folders.push_back(folder);
  if (GetWindowsDirectoryA(folder, sizeof(folder))) folders.push_back(folder);
  if (const char* path = std::getenv("PATH")) {
    std::string list = path;
    // Starting again after each ';' and allowing `start` to equal the size takes the last entry;
    // empty entries are skipped, so "C:\a;;C:\b" gives two folders.
    for (size_t start = 0; start <= list.size();) {
      size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) folders.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  return folders;
}

}  // namespace

bool FindNeededLibraries(const std::string& path, std::vector<std::string>* names,
                         std::string* error) {
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  *error = path + " is not a 64-bit Windows program or library";
  // The DOS header is 0x40 bytes long, and the 32-bit value at 0x3c in it is the file offset of
  // the NT headers.
  if (file.size() < 0x40 || file.compare(0, 2, "MZ") != 0) return false;
  LONG offset;
  std::memcpy(&offset, file.data() + 0x3c, sizeof(offset));
  IMAGE_NT_HEADERS64 nt;
  if (offset < 0 || static_cast<size_t>(offset) + sizeof(nt) > file.size()) return false;
  std::memcpy(&nt, file.data() + offset, sizeof(nt));
  if (nt.Signature != IMAGE_NT_SIGNATURE ||
      nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
    return false;
  error->clear();
  // The section table starts right after the optional header, whose length the file header gives.
  const size_t sections = static_cast<size_t>(offset) +
                          offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                          nt.FileHeader.SizeOfOptionalHeader;
  const IMAGE_DATA_DIRECTORY& imports =
      nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return true;  // it loads nothing
  // Import descriptors follow one another until one with a zero Name, or one or its name lying
  // outside every section, ends the list.
  for (DWORD at = imports.VirtualAddress;; at += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    const char* entry = AtAddress(file, nt, sections, at, sizeof(IMAGE_IMPORT_DESCRIPTOR));
    if (!entry) break;
    IMAGE_IMPORT_DESCRIPTOR descriptor;
    std::memcpy(&descriptor, entry, sizeof(descriptor));
    if (descriptor.Name == 0) break;
    const char* name = AtAddress(file, nt, sections, descriptor.Name, 1);
    if (!name) break;
    // strnlen is bounded by the file's end, so a name with no terminating zero stops there.
    names->push_back(std::string(name, strnlen(name, file.data() + file.size() - name)));
  }
  return true;
}

bool FindSharedLibraries(const std::string& program, std::vector<SharedLibrary>* libraries,
                         std::string* error) {
  const size_t slash = program.find_last_of("/\\");
  const std::string own_folder = slash == std::string::npos ? "." : program.substr(0, slash);
  const std::vector<std::string> system_folders = SearchFolders();
  std::set<std::string> seen;
  std::vector<std::string> to_read = {program};
  while (!to_read.empty()) {
    const std::string file = to_read.back();
    to_read.pop_back();
    std::vector<std::string> names;
    // A dependency that is not a 64-bit PE file ends the whole walk with that file's error.
    if (!FindNeededLibraries(file, &names, error)) return false;
    for (const std::string& name : names) {
      // The API sets are names the loader maps onto the system's DLLs, not files.
      const std::string key = Lower(name);
      if (key.compare(0, 7, "api-ms-") == 0 || key.compare(0, 7, "ext-ms-") == 0) continue;
      if (!seen.insert(key).second) continue;
      std::string found;
      bool from_system = false;
      if (IsRegularFile(own_folder + "/" + name)) found = own_folder + "/" + name;
      for (size_t i = 0; found.empty() && i < system_folders.size(); ++i) {
        if (!IsRegularFile(system_folders[i] + "\\" + name)) continue;
        found = system_folders[i] + "\\" + name;
        // Only the first two search folders count as the system's; DLLs found there are listed but
        // not read for their own imports.
        from_system = i < 2;
      }
      if (found.empty()) {
        *error = program + " needs " + name + ", which this machine does not have";
        return false;
      }
      libraries->push_back({name, found});
      if (!from_system) to_read.push_back(found);
    }
  }
  return true;
}
