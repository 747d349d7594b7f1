#include "support/ResDatDirectory.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/CodePage.h"

namespace resdat {
namespace {

std::int32_t Int32At(const unsigned char* p) {
  const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                          (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  return static_cast<std::int32_t>(u);
}

}  // namespace

std::uint8_t KindFromExtension(std::string_view name) {
  // The extension runs from the last dot of the last path component.
  std::size_t dot = name.size();
  while (dot > 0 && name[dot - 1] != '.' && name[dot - 1] != '\\') --dot;
  if (dot == 0 || name[dot - 1] != '.') return kKindUnknown;
  const std::string_view ext = name.substr(dot - 1);
  if (ext == ".jpg" || ext == ".jpeg") return kKindJpeg;
  if (ext == ".txt") return kKindText;
  if (ext == ".wav") return kKindWave;
  if (ext == ".bmp") return kKindBitmap;
  return kKindUnknown;
}

namespace {

// One record while the directory is read: its lowered name and its fields.
struct NameKey {
  const unsigned char* bytes;
  std::uint32_t length;
  std::int32_t offset, size;
  std::uint8_t kind;
};

// Byte order of two names known to agree on their first `depth` bytes.
bool LessFrom(const NameKey& a, const NameKey& b, std::size_t depth) {
  const std::size_t common = std::min(a.length, b.length) - depth;
  const int c = std::memcmp(a.bytes + depth, b.bytes + depth, common);
  return c != 0 ? c < 0 : a.length < b.length;
}

// Most-significant-byte radix sort into the byte order of CompareNames. Names of the module
// share long prefixes ("std\clock_", "proszę ..."), where a comparison sort spends its time
// comparing the same bytes again and again; here each byte is looked at about once. Small
// groups go to std::sort. Recursion goes into every bucket but the largest, which this frame
// carries on with, so the depth stays below log2 of the count.
void SortNames(NameKey* a, std::size_t n, std::size_t depth, NameKey* scratch) {
  constexpr std::size_t kSmall = 32;
  while (n > 1) {
    if (n <= kSmall) {
      std::sort(a, a + n, [depth](const NameKey& x, const NameKey& y) { return LessFrom(x, y, depth); });
      return;
    }
    // A byte that all names share (the common case inside a folder or a sentence prefix)
    // is passed over with one quick look at each name.
    if (depth < a[0].length) {
      const unsigned char shared = a[0].bytes[depth];
      std::size_t i = 1;
      while (i < n && depth < a[i].length && a[i].bytes[depth] == shared) ++i;
      if (i == n) {
        ++depth;
        continue;
      }
    }
    // Bucket 0: names that end here (all equal, and first); bucket b + 1: byte b.
    std::size_t count[257] = {};
    for (std::size_t i = 0; i < n; ++i) ++count[depth < a[i].length ? a[i].bytes[depth] + 1u : 0u];
    if (count[0] == n) return;
    std::size_t largest = 1;
    for (std::size_t b = 2; b < 257; ++b)
      if (count[b] > count[largest]) largest = b;
    std::size_t start[257];
    std::size_t next[257];
    start[0] = 0;
    for (std::size_t b = 1; b < 257; ++b) start[b] = start[b - 1] + count[b - 1];
    std::copy(start, start + 257, next);
    for (std::size_t i = 0; i < n; ++i) scratch[next[depth < a[i].length ? a[i].bytes[depth] + 1u : 0u]++] = a[i];
    std::copy(scratch, scratch + n, a);
    for (std::size_t b = 1; b < 257; ++b)
      if (b != largest && count[b] > 1) SortNames(a + start[b], count[b], depth + 1, scratch);
    a += start[largest];
    n = count[largest];
    ++depth;
  }
}

}  // namespace

Directory ParseDirectory(const unsigned char* block, std::size_t length) {
  Directory out;
  length = std::min<std::size_t>(length, static_cast<std::size_t>(RESDATFILE::kDirectoryBlock));
  if (block == nullptr || length < 4) return out;
  const std::int32_t count = Int32At(block);
  out.announced = count;
  if (count <= 0) return out;

  // The names, lowered, back to back: the sort reads them from these few pages.
  std::vector<unsigned char> names(length);
  unsigned char* lowered = names.data();
  // A count beyond what the block can hold must not reserve more than the block could describe.
  std::vector<NameKey> keys;
  keys.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), length / kRecordOverhead));
  std::size_t pos = 4;
  for (std::int32_t i = 0; i < count; ++i) {
    if (length - pos < 4) break;
    pos += 4;  // not interpreted
    const unsigned char* name = block + pos;
    const void* zero = std::memchr(name, 0, length - pos);
    if (zero == nullptr) break;  // the name runs off the block
    const std::size_t nameLength = static_cast<std::size_t>(static_cast<const unsigned char*>(zero) - name);
    if (length - pos - nameLength - 1 < 12) break;  // offset, size or kind cut off
    for (std::size_t k = 0; k < nameLength; ++k) lowered[k] = platform::kCp1250Lower[name[k]];
    pos += nameLength + 1;
    keys.push_back({lowered, static_cast<std::uint32_t>(nameLength), Int32At(block + pos), Int32At(block + pos + 4),
                    static_cast<std::uint8_t>(Int32At(block + pos + 8) & 0xFF)});
    lowered += nameLength;
    pos += 12;
  }
  out.cut = keys.size() < static_cast<std::size_t>(count);

  // Archives that resdat writes are already in this order; only others need the sort.
  if (!std::is_sorted(keys.begin(), keys.end(), [](const NameKey& x, const NameKey& y) { return LessFrom(x, y, 0); })) {
    std::vector<NameKey> scratch(keys.size());
    SortNames(keys.data(), keys.size(), 0, scratch.data());
  }

  out.entries.reserve(keys.size());
  for (const NameKey& k : keys) {
    FILEENTRY& e = out.entries.emplace_back();
    e.name.assign(reinterpret_cast<const char*>(k.bytes), k.length);
    e.size = k.size;
    e.offset = k.offset;
    e.kind = k.kind == kKindUnknown ? KindFromExtension(e.name) : k.kind;
  }
  return out;
}

std::optional<std::string> DirectoryDamage(const Directory& directory, std::size_t length, std::uint64_t fileSize) {
  if (length < 4) return "plik ma " + std::to_string(fileSize) + " B, za mało nawet na liczbę wpisów katalogu";
  if (directory.announced <= 0) return std::nullopt;
  const std::string records =
      "pełnych wpisów: " + std::to_string(directory.entries.size()) + " z " + std::to_string(directory.announced);
  if (directory.cut) {
    if (length >= static_cast<std::size_t>(RESDATFILE::kDirectoryBlock) && fileSize > length)
      return "katalog nie mieści się w pierwszych " + std::to_string(RESDATFILE::kDirectoryBlock) + " B pliku (" +
             records + ")";
    return "katalog jest urwany (" + records + ")";
  }
  const FILEENTRY* first = nullptr;
  std::size_t outside = 0;
  for (const FILEENTRY& e : directory.entries) {
    if (e.size <= 0) continue;
    if (e.offset >= 0 && static_cast<std::uint64_t>(e.offset) + static_cast<std::uint64_t>(e.size) <= fileSize)
      continue;
    if (first == nullptr) first = &e;
    ++outside;
  }
  if (first == nullptr) return std::nullopt;
  std::string text = "wpis „" + platform::FromCp1250(first->name) + "” ";
  if (first->offset < 0) {
    text += "wskazuje przed początek pliku (bajt " + std::to_string(first->offset) + ")";
  } else {
    text += "sięga poza koniec pliku (bajty " + std::to_string(first->offset) + "–" +
            std::to_string(static_cast<std::int64_t>(first->offset) + first->size) + ", plik ma " +
            std::to_string(fileSize) + " B)";
  }
  if (outside > 1) text += "; wpisów poza plikiem: " + std::to_string(outside);
  return text;
}

std::optional<std::string> ReadDirectory(std::FILE* file, Directory& out) {
  // One block per thread, kept from open to open.
  thread_local std::unique_ptr<unsigned char[]> block =
      std::make_unique_for_overwrite<unsigned char[]>(RESDATFILE::kDirectoryBlock);
  std::size_t got = 0;
  if (std::fseek(file, 0, SEEK_SET) == 0) got = std::fread(block.get(), 1, RESDATFILE::kDirectoryBlock, file);
  // Only the bytes really read are parsed: a short file ends the directory there.
  out = ParseDirectory(block.get(), got);
  struct stat st {};
  const std::uint64_t fileSize = fstat(fileno(file), &st) == 0 ? static_cast<std::uint64_t>(st.st_size) : got;
  return DirectoryDamage(out, got, fileSize);
}

std::optional<std::string> ArchiveDamage(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  Directory directory;
  std::optional<std::string> damage = ReadDirectory(file, directory);
  std::fclose(file);
  return damage;
}

int FindLowered(const RESDATFILEHDR& directory, std::string_view key) {
  std::size_t lo = 0;
  std::size_t hi = directory.size();
  while (hi > lo) {
    const std::size_t mid = lo + (hi - lo) / 2;
    const int c = CompareNames(directory[mid].name, key);
    if (c == 0) return static_cast<int>(mid);
    if (c > 0) {
      hi = mid;
    } else {
      lo = mid + 1;
    }
  }
  return -1;
}

}  // namespace resdat
