#include "support/ResDatFile.h"

#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "platform/CodePage.h"
#include "support/ResDatDirectory.h"

namespace {

bool IsAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// How many of an entry's bytes the file really holds. A damaged record may claim a negative
// size or one far past the end of the file; buffers are sized by what can be read, so such a
// record neither reads outside its buffer nor allocates gigabytes.
std::size_t AvailableBytes(std::FILE* file, std::int32_t offset, std::int32_t size) {
  if (file == nullptr || offset < 0 || size <= 0) return 0;
  struct stat st {};
  if (fstat(fileno(file), &st) != 0 || st.st_size <= offset) return 0;
  const auto left = static_cast<unsigned long long>(st.st_size - offset);
  return static_cast<std::size_t>(std::min<unsigned long long>(left, static_cast<unsigned long long>(size)));
}

}  // namespace

RESDATFILE::RESDATFILE(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "rb");
  struct stat st {};
  if (file_ != nullptr && (fstat(fileno(file_), &st) != 0 || !S_ISREG(st.st_mode))) {
    std::fclose(file_);  // a folder or a device is no archive
    file_ = nullptr;
  }
  if (file_ == nullptr) {
    status_ = -1;
    return;
  }
  ReadDirectory();
  if (!damage_.empty()) {
    // A damaged archive fails as a missing one does: no handle, no directory, no lookups.
    directory_.clear();
    names_.reset();
    std::fclose(file_);
    file_ = nullptr;
    status_ = -1;
    return;
  }
  waveBuffer_ = std::make_unique<std::vector<std::uint8_t>>();
}

RESDATFILE::~RESDATFILE() {
  if (file_ != nullptr) std::fclose(file_);
}

void RESDATFILE::ReadDirectory() {
  resdat::Directory parsed;
  damage_ = resdat::ReadDirectory(file_, parsed).value_or(std::string());
  names_ = std::move(parsed.names);
  directory_ = std::move(parsed.entries);
}

bool RESDATFILE::ReadAt(std::int32_t offset, char* dest, std::size_t size) {
  if (file_ == nullptr || offset < 0) return false;
  if (size == 0) return true;
  if (std::fseek(file_, offset, SEEK_SET) != 0) return false;
  return std::fread(dest, 1, size, file_) == size;
}

int RESDATFILE::FindEntry(const std::string& name) const {
  if (directory_.empty()) return -1;
  if (IsAscii(name)) return resdat::FindLowered(directory_, platform::LowerCp1250(name));
  // A character the code page cannot hold cannot be in any entry name.
  const std::optional<std::string> key = platform::ToCp1250Exact(name);
  if (!key) return -1;
  return resdat::FindLowered(directory_, platform::LowerCp1250(*key));
}

std::vector<char> RESDATFILE::ReadEntry(int index) {
  std::vector<char> bytes;
  if (index < 0 || static_cast<std::size_t>(index) >= directory_.size()) return bytes;
  const FILEENTRY& e = directory_[static_cast<std::size_t>(index)];
  bytes.resize(AvailableBytes(file_, e.offset, e.size));
  if (!ReadAt(e.offset, bytes.data(), bytes.size())) bytes.clear();
  return bytes;
}
