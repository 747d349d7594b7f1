#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "support/ResDatFile.h"

// The archive's directory as bytes: parsing it from its block, classifying entry kinds, the
// byte order of names, and telling a damaged directory from a sound one. Kept apart from the
// file handling so that tools and the fuzzer can feed a memory block straight in.
namespace resdat {

inline constexpr std::uint8_t kKindText = 1;
inline constexpr std::uint8_t kKindJpeg = 2;
inline constexpr std::uint8_t kKindWave = 3;
inline constexpr std::uint8_t kKindBitmap = 4;
inline constexpr std::uint8_t kKindUnknown = 255;

// Fixed part of a record besides the name: spare, terminator, offset, size, kind.
inline constexpr std::size_t kRecordOverhead = 17;

// Kind code of a lowered Windows-1250 name from the extension of its last path component
// (the folder separator of entry names is a backslash); kKindUnknown when none matches.
std::uint8_t KindFromExtension(std::string_view loweredName);

// A parsed directory: the entries sorted by name, their names views into one block of the
// lowered names back to back, which the directory owns (keep the Directory, not only its
// entries, while the names are read); and what the block announced.
struct Directory {
  RESDATFILEHDR entries;
  std::unique_ptr<char[]> names;
  std::int32_t announced = 0;  // the count at the start of the block (0 when the block is shorter)
  bool cut = false;            // fewer than `announced` records lie wholly within the bytes given
  // Where the data of the entries (those of more than no bytes) ends at the farthest, so that a
  // sound directory is told in one look; -1 when one of them starts before the file.
  std::int64_t dataEnd = -1;
};

// Parses the directory from the first `length` bytes of the block (at most kDirectoryBlock);
// the block is left as it is. Names are lowered, kind 255 is classified, the entries come out
// sorted by name bytes (records already in that order, as resdat writes them, are not sorted).
// Parsing never reads past `length`: a negative count gives no entries, and it stops at the
// last record that lies wholly within the bytes given.
Directory ParseDirectory(const unsigned char* block, std::size_t length);

// What makes an archive of `fileSize` bytes, whose first `length` bytes gave `directory`,
// unusable, in Polish for the user ("katalog jest urwany ..."); nothing when it is sound.
// Damaged: a file too short for the count, a directory cut short (by the end of the file or of
// the directory block), an entry whose data would lie outside the file, two entries whose data
// share bytes. A count of 0 or less is an empty archive, and an entry of no bytes needs no data,
// wherever it points.
std::optional<std::string> DirectoryDamage(const Directory& directory, std::size_t length,
                                           std::uint64_t fileSize);

// Reads the directory of an open archive file (one read of the directory block from its start)
// into `out`, and answers what is wrong with it as DirectoryDamage does; nothing when it is sound.
std::optional<std::string> ReadDirectory(std::FILE* file, Directory& out);

// The same for the archive file at `path`, for a program that only wants to know whether the
// archive is sound (a host telling why a module did not start); nothing when it cannot be opened.
std::optional<std::string> ArchiveDamage(const std::string& path);

// Byte-wise name order (unsigned bytes, a prefix first).
inline int CompareNames(std::string_view a, std::string_view b) { return a.compare(b); }

// Binary search of a lowered Windows-1250 key in a sorted directory; index or -1.
int FindLowered(const RESDATFILEHDR& directory, std::string_view loweredKey);

}  // namespace resdat
