#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/ResDatFile.h"

// The archive's directory as bytes: parsing it from its block, classifying entry kinds and
// the byte order of names. Kept apart from the file handling so that tools and the fuzzer can
// feed a memory block straight in.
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

// Parses the directory from the first `length` bytes of the block (at most kDirectoryBlock).
// Names are lowered (in the block itself, which is the caller's scratch), kind 255 is
// classified, the result is sorted by name bytes.
// A damaged directory never makes it read past `length`: a negative count gives no entries,
// and parsing stops at the last record that lies wholly within the bytes given.
RESDATFILEHDR ParseDirectory(unsigned char* block, std::size_t length);

// Byte-wise name order (unsigned bytes, a prefix first).
inline int CompareNames(std::string_view a, std::string_view b) { return a.compare(b); }

// Binary search of a lowered Windows-1250 key in a sorted directory; index or -1.
int FindLowered(const RESDATFILEHDR& directory, std::string_view loweredKey);

}  // namespace resdat
