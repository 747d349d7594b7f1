#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TImage;

// One directory entry of the resource archive.
struct FILEENTRY {
  std::string_view name;  // Windows-1250 bytes, lowered; a view into the directory's block of names
  std::int32_t size = 0;
  std::int32_t offset = 0;
  std::uint8_t kind = 0;  // 1 text, 2 JPEG, 3 wave, 4 bitmap, 255 unknown, others as stored
};

using RESDATFILEHDR = std::vector<FILEENTRY>;  // sorted ascending by name bytes

// Read-only resource archive: a count, a directory of named records and the data blocks.
// Names passed in and out of the methods are UTF-8; the directory holds Windows-1250.
// Every operation has a disk mode (fromDisk) in which the name is a path of a loose file.
class RESDATFILE {
 public:
  static constexpr std::int32_t kDirectoryBlock = 0x40000;  // the directory lies in this block

  explicit RESDATFILE(const std::string& path);
  ~RESDATFILE();
  RESDATFILE(const RESDATFILE&) = delete;
  RESDATFILE& operator=(const RESDATFILE&) = delete;

  int FindEntry(const std::string& name) const;  // index or -1
  // Pictures and sounds are adapters of their own (ResDatPicture.cpp over Qt, ResDatSound.cpp
  // over the wave player): code that reads only entries links neither.
  int LoadPicture(const std::string& name, TImage& image, bool fromDisk = false);
  int LoadPictureAt(int index, TImage& image);  // 1 decoded as BMP, 0 failed
  int PlayWave(const std::string& name, int flags, bool fromDisk = false);
  int PlayWaveAt(int index, int flags);

  // The entry's bytes (at most its size; fewer when the file is shorter). Empty for a bad index.
  std::vector<char> ReadEntry(int index);

  // 0 ready; -1 the file could not be opened or is damaged (then as if it were missing).
  int status() const { return status_; }
  // What is wrong with a damaged archive, in Polish ("katalog jest urwany ..."); empty when the
  // archive is ready or its file could not be opened.
  const std::string& damage() const { return damage_; }
  const std::string& path() const { return path_; }
  const RESDATFILEHDR& directory() const { return directory_; }

 private:
  void ReadDirectory();
  bool ReadAt(std::int32_t offset, char* dest, std::size_t size);

  std::string path_;
  std::unique_ptr<char[]> names_;  // the directory's names, back to back
  RESDATFILEHDR directory_;
  std::FILE* file_ = nullptr;
  int status_ = 0;
  std::string damage_;
  std::unique_ptr<std::vector<std::uint8_t>> waveBuffer_;  // exists only when status is 0
};
