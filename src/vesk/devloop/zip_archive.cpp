// vesk/devloop/zip_archive: local file headers, each file's data, the central directory and its
// end record, little-endian, without the 64-bit extension; names in UTF-8 (flag bit 11).
#include "vesk/devloop/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <iterator>
#include <vector>

#include "vesk/base/os.h"

namespace {

// Builds a zip of every file below `folder`, in name order, each under the folder's last name.
// Each file is read whole, deflated, and kept stored instead when deflating does not make it
// smaller; its local header and data go straight to the archive while an Entry records what the
// central directory repeats. The running offset is kept in 64 bits so the archive can be refused
// before any 32-bit field would overflow. Directories get no entries of their own, and every entry
// carries the one time stamp taken when writing starts.
constexpr uint16_t kVersionNeeded = 20;  // deflate
constexpr uint16_t kUtf8Names = 1 << 11;
constexpr uint16_t kStored = 0, kDeflated = 8;
constexpr uint64_t kMaxOffset = 0xFFFFFFFFu;
constexpr size_t kMaxEntries = 0xFFFF;

// Little-endian: 0x1234 is written as the bytes 0x34 then 0x12.
void Put16(std::string* out, uint16_t value) {
  out->push_back(char(value & 0xFF));
  out->push_back(char(value >> 8));
}
void Put32(std::string* out, uint32_t value) {
  Put16(out, uint16_t(value & 0xFFFF));
  Put16(out, uint16_t(value >> 16));
}

// `offset` is where the entry's local header starts in the archive, which the central directory
// points back to.
struct Entry {
  std::string name;
  uint16_t method = kStored;
  uint32_t crc = 0, compressed = 0, size = 0, offset = 0;
};

// The fields the local header and the central directory share, from the version needed on.
std::string CommonFields(const Entry& entry, uint16_t dos_time, uint16_t dos_date) {
  std::string fields;
  Put16(&fields, kVersionNeeded);
  Put16(&fields, kUtf8Names);
  Put16(&fields, entry.method);
  Put16(&fields, dos_time);
  Put16(&fields, dos_date);
  Put32(&fields, entry.crc);
  Put32(&fields, entry.compressed);
  Put32(&fields, entry.size);
  Put16(&fields, uint16_t(entry.name.size()));
  Put16(&fields, 0);  // no extra field
  return fields;
}

// Raw deflate (no zlib header), as zip stores it; false when zlib fails.
bool Deflate(const std::string& data, std::string* deflated) {
  z_stream stream = {};
  // A negative window size asks zlib for raw deflate; only Z_STREAM_END from a single Z_FINISH
  // call counts as success, which the deflateBound-sized output allows.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK)
    return false;
  deflated->resize(deflateBound(&stream, uLong(data.size())));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = uInt(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(&(*deflated)[0]);
  stream.avail_out = uInt(deflated->size());
  const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  deflated->resize(stream.total_out);
  deflateEnd(&stream);
  return done;
}

// The files below `folder`, as paths relative to it, in name order.
bool ListFiles(const std::string& folder, const std::string& prefix,
               std::vector<std::string>* files) {
  // `prefix` is empty or ends in '/', so a nested file comes out as "a/b.txt"; a folder that
  // cannot be listed fails the whole listing.
  std::vector<std::string> names;
  if (!ListDirectory(folder + prefix, &names)) return false;
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string path = prefix + name;
    if (IsDirectory(folder + path)) {
      if (!ListFiles(folder, path + "/", files)) return false;
    } else {
      files->push_back(path);
    }
  }
  return true;
}

}  // namespace

bool WriteZipArchive(const std::string& folder, const std::string& archive, std::string* error) {
  std::string root = folder;
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  // Trailing slashes go, keeping a lone "/". "out/game/" gives root "out/game" and top "game";
  // with no slash, rfind's npos plus one is 0, so top is the whole name.
  const std::string top = root.substr(root.rfind('/') + 1);
  std::vector<std::string> files;
  if (!ListFiles(root + "/", "", &files)) {
    *error = "cannot read the folder " + root;
    return false;
  }
  if (files.size() > kMaxEntries) {
    *error = "more than 65,535 files";
    return false;
  }
  // Every entry carries the time the archive was made, in the local time DOS dates are in.
  const std::time_t now = std::time(nullptr);
  const std::tm local = *std::localtime(&now);
  // DOS time keeps the hour in 5 bits, the minute in 6 and the seconds halved in 5: 14:30:58 gives
  // 14<<11 | 30<<5 | 29. The date keeps the year from 1980, the month from 1, and the day.
  const uint16_t dos_time = uint16_t(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
  const uint16_t dos_date =
      uint16_t(std::max(0, local.tm_year - 80) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);

  std::ofstream out(archive, std::ios::binary | std::ios::trunc);
  std::vector<Entry> entries;
  uint64_t offset = 0;
  for (const std::string& file : files) {
    std::ifstream in(root + "/" + file, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // After a whole file is read the stream sits at end of file, not good, so only a failure
    // elsewhere counts as an error.
    if (!in.good() && !in.eof()) {
      *error = "cannot read " + root + "/" + file;
      return false;
    }
    Entry entry;
    entry.name = top + "/" + file;
    std::string deflated;
    if (data.size() >= kMaxOffset || !Deflate(data, &deflated)) {
      *error = "cannot compress " + root + "/" + file;
      return false;
    }
    // When deflating does not shrink the data, as with already compressed images, the file is
    // stored and its compressed size equals its size.
    const bool stored = deflated.size() >= data.size();
    entry.method = stored ? kStored : kDeflated;
    entry.crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
    entry.size = uint32_t(data.size());
    entry.compressed = uint32_t(stored ? data.size() : deflated.size());
    entry.offset = uint32_t(offset);
    std::string header;
    Put32(&header, 0x04034B50);
    header += CommonFields(entry, dos_time, dos_date);
    header += entry.name;
    out << header << (stored ? data : deflated);
    // Counts the bytes written so far, so the next local header starts at this offset; checked
    // after every file.
    offset += header.size() + entry.compressed;
    if (offset > kMaxOffset) {
      *error = "more than 4 GB";
      return false;
    }
    entries.push_back(entry);
  }
  std::string directory;
  for (const Entry& entry : entries) {
    Put32(&directory, 0x02014B50);
    // 20 in the low byte and 0 in the high byte.
    Put16(&directory, kVersionNeeded);  // made by: MS-DOS attributes, this version
    directory += CommonFields(entry, dos_time, dos_date);
    Put16(&directory, 0);  // no comment
    Put16(&directory, 0);  // the first disk
    Put16(&directory, 0);  // binary data
    Put32(&directory, 0);  // no attributes
    Put32(&directory, entry.offset);
    directory += entry.name;
  }
  // The end record holds the directory's offset and size in 32 bits, so the directory must end
  // within that range too.
  if (offset + directory.size() > kMaxOffset) {
    *error = "more than 4 GB";
    return false;
  }
  std::string end;
  Put32(&end, 0x06054B50);
  Put16(&end, 0);  // this disk
  Put16(&end, 0);  // the directory's disk
  // The entries on this disk and in all, the same for a one-disk archive; the earlier check on the
  // file count keeps them within 16 bits.
  Put16(&end, uint16_t(entries.size()));
  Put16(&end, uint16_t(entries.size()));
  Put32(&end, uint32_t(directory.size()));
  Put32(&end, uint32_t(offset));
  Put16(&end, 0);  // no comment
  out << directory << end;
  // Closing first flushes what is buffered, so a failed write shows up in the check below.
  out.close();
  if (!out.good()) {
    *error = "cannot write " + archive;
    return false;
  }
  return true;
}
