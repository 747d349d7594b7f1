#pragma once
#include <cstdint>
#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

class RESDATFILE;

// A text entry of the archive (or a loose file) as an input stream over memory.
// No line-end translation: a CR before the LF stays at the end of the line.
// A missing entry or file gives a stream over one zero byte.
class memistream {
 public:
  memistream(RESDATFILE& archive, const std::string& name, bool fromDisk = false);
  ~memistream();
  memistream(const memistream&) = delete;
  memistream& operator=(const memistream&) = delete;

  // Reads the next line without its LF into `line`. A line longer than maxBytes is cut to
  // maxBytes and the rest of it, up to its LF, is skipped. False at the end of the data.
  bool ReadLine(std::string& line, std::size_t maxBytes);
  // The same as a view into the stream's own bytes, valid while the stream lives.
  bool NextLine(std::string_view& line, std::size_t maxBytes);
  bool AtEnd() const;

  std::istream& stream() { return *stream_; }
  const char* data() const { return data_; }
  std::int32_t size() const { return size_; }

 private:
  struct Buf : std::streambuf {
    void Set(char* begin, char* end) { setg(begin, begin, end); }
    const char* Cur() const { return gptr(); }
    const char* End() const { return egptr(); }
    void Bump(std::size_t n) { gbump(static_cast<int>(n)); }
  };
  void Cover(char* begin, std::size_t bytes);

  std::vector<char> entry_;         // an archive entry's bytes
  std::unique_ptr<char[]> buffer_;  // a loose file's bytes and its terminator, or the one zero byte
  char* data_ = nullptr;
  std::int32_t size_ = 0;
  Buf buf_;
  std::unique_ptr<std::istream> stream_;
};
