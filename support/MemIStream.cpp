#include "support/MemIStream.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "support/ResDatFile.h"

namespace {

// Length of a loose file, or -1 when it cannot be read whole into an int32-sized buffer.
long FileLength(std::FILE* f) {
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long length = std::ftell(f);
  if (length < 0 || length >= std::numeric_limits<std::int32_t>::max()) return -1;
  if (std::fseek(f, 0, SEEK_SET) != 0) return -1;
  return length;
}

}  // namespace

memistream::memistream(RESDATFILE& archive, const std::string& name, bool fromDisk) {
  if (fromDisk) {
    if (std::FILE* f = std::fopen(name.c_str(), "rb")) {
      const long length = FileLength(f);
      if (length >= 0) {
        size_ = static_cast<std::int32_t>(length);
        buffer_ = std::make_unique<char[]>(static_cast<std::size_t>(size_) + 1);  // zeroed: the terminator
        const std::size_t got = std::fread(buffer_.get(), 1, static_cast<std::size_t>(size_), f);
        // A file that shrank while being read: the stream ends with what was read.
        size_ = static_cast<std::int32_t>(got);
      }
      std::fclose(f);
      if (buffer_) {
        Cover(buffer_.get(), static_cast<std::size_t>(size_));
        return;
      }
    }
  } else {
    const int index = archive.FindEntry(name);
    if (index >= 0) {
      // Only the bytes the file really holds: a record claiming more gives a shorter stream.
      // The stream keeps the bytes as read, without a second copy.
      entry_ = archive.ReadEntry(index);
      size_ = static_cast<std::int32_t>(entry_.size());
      Cover(entry_.data(), entry_.size());
      return;
    }
  }
  // Missing entry or file: one zero byte.
  size_ = 1;
  buffer_ = std::make_unique<char[]>(1);
  Cover(buffer_.get(), 1);
}

memistream::~memistream() = default;

void memistream::Cover(char* begin, std::size_t bytes) {
  data_ = begin;
  buf_.Set(begin, begin + bytes);
  stream_ = std::make_unique<std::istream>(&buf_);
}

bool memistream::AtEnd() const { return buf_.Cur() >= buf_.End(); }

bool memistream::ReadLine(std::string& line, std::size_t maxBytes) {
  std::string_view view;
  const bool got = NextLine(view, maxBytes);
  line.assign(view);
  return got;
}

bool memistream::NextLine(std::string_view& line, std::size_t maxBytes) {
  const char* cur = buf_.Cur();
  const char* end = buf_.End();
  if (cur >= end) {
    line = {};
    return false;
  }
  const std::size_t left = static_cast<std::size_t>(end - cur);
  const auto* lf = static_cast<const char*>(std::memchr(cur, '\n', left));
  const std::size_t length = lf != nullptr ? static_cast<std::size_t>(lf - cur) : left;
  line = std::string_view(cur, length < maxBytes ? length : maxBytes);
  buf_.Bump(lf != nullptr ? length + 1 : length);
  return true;
}
