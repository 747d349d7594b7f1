#include "support/ResDatDirectory.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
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

// A block of n Ts kept from use to use: fresh blocks of this size cost a page fault per page
// each time (opening an archive would pay for its directory block on every open). One block
// waits for the next user; a second user at the same time gets one of its own. Kept in a plain
// static, not per thread: a thread's objects with destructors would keep the module loaded
// after dlclose.
template <class T, std::size_t n>
class Spare {
 public:
  Spare() {
    std::lock_guard<std::mutex> lock(Mutex());
    block_ = std::move(Slot());
    if (!block_) block_ = std::make_unique_for_overwrite<T[]>(n);
  }
  ~Spare() {
    std::lock_guard<std::mutex> lock(Mutex());
    if (!Slot()) Slot() = std::move(block_);
  }
  Spare(const Spare&) = delete;
  Spare& operator=(const Spare&) = delete;
  T* get() const { return block_.get(); }

 private:
  static std::mutex& Mutex() {
    static std::mutex m;
    return m;
  }
  static std::unique_ptr<T[]>& Slot() {
    static std::unique_ptr<T[]> slot;
    return slot;
  }
  std::unique_ptr<T[]> block_;
};

}  // namespace

namespace {

// The four bytes of an extension as one number, as they lie in memory.
constexpr std::uint32_t Tag(const char (&s)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(s[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(s[3])) << 24;
}

// The extension runs from the last dot of the last path component. None of the table's holds a
// dot or a backslash after its own dot, so a name has one of them exactly when it ends with it:
// its last four bytes (`last`, lowered) and, for "jpeg", the byte before them (`before`) tell.
inline std::uint8_t KindOfEnd(std::uint32_t last, std::size_t n, unsigned char before) {
  if (n < 4) return kKindUnknown;
  switch (last) {
    case Tag(".jpg"): return kKindJpeg;
    case Tag("jpeg"): return n >= 5 && before == '.' ? kKindJpeg : kKindUnknown;
    case Tag(".txt"): return kKindText;
    case Tag(".wav"): return kKindWave;
    case Tag(".bmp"): return kKindBitmap;
    default: return kKindUnknown;
  }
}

inline std::uint8_t KindOf(std::string_view name) {
  const std::size_t n = name.size();
  if (n < 4) return kKindUnknown;
  std::uint32_t last;
  std::memcpy(&last, name.data() + n - 4, 4);
  return KindOfEnd(last, n, n >= 5 ? static_cast<unsigned char>(name[n - 5]) : 0);
}

// The same for a name still as stored, of n bytes ending at `end`. The extensions are ASCII and
// the code page lowers no byte above 0x7F into ASCII, so lowering 'A' to 'Z' alone is enough.
// Read from the stored bytes rather than from the name just lowered: a load across the lowering's
// last two stores would wait for both to retire.
inline std::uint8_t KindOfStored(const unsigned char* end, std::size_t n) {
  if (n < 4) return kKindUnknown;
  std::uint32_t x;
  std::memcpy(&x, end - 4, 4);
  constexpr std::uint32_t kOnes = 0x01010101U;
  constexpr std::uint32_t kHigh = 0x80808080U;
  const std::uint32_t low = x & ~kHigh;
  const std::uint32_t fromA = low + (0x80 - 'A') * kOnes;
  const std::uint32_t pastZ = low + (0x80 - 'Z' - 1) * kOnes;
  const std::uint32_t lowered = x | (((fromA ^ pastZ) & kHigh & ~x) >> 2);
  return KindOfEnd(lowered, n, n >= 5 ? end[-5] : 0);
}

}  // namespace

std::uint8_t KindFromExtension(std::string_view name) { return KindOf(name); }

namespace {

std::uint64_t Load8(const unsigned char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// Byte order of two names (CompareNames), eight bytes at a time: the module's names share long
// prefixes ("std\clock_", "proszę wybrać ..."), and a library call per pair would cost more.
int CompareBytes(const unsigned char* a, std::size_t an, const unsigned char* b, std::size_t bn) {
  const std::size_t n = std::min(an, bn);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t x = Load8(a + i);
    const std::uint64_t y = Load8(b + i);
    if (x != y) return __builtin_bswap64(x) < __builtin_bswap64(y) ? -1 : 1;
  }
  for (; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return an < bn ? -1 : (an > bn ? 1 : 0);
}

int CompareFrom(std::string_view a, std::string_view b, std::size_t depth) {
  a.remove_prefix(std::min(depth, a.size()));
  b.remove_prefix(std::min(depth, b.size()));
  return CompareBytes(reinterpret_cast<const unsigned char*>(a.data()), a.size(),
                      reinterpret_cast<const unsigned char*>(b.data()), b.size());
}

// Lowers a zero-terminated name from `in` into `out`, reading no byte at or past `end`, and
// answers its end (the zero), or null when the name runs to `end`. Sixteen bytes at a time while
// they lie within `end`, then eight: a byte from 'A' to 'Z' gets 0x20 added, and the few bytes
// above 0x7F go through the code page's table one by one. `out` may get up to fifteen bytes past
// the name.
const unsigned char* LowerName(const unsigned char* in, const unsigned char* end, unsigned char* out) {
#if defined(__SSE2__)  // every x86-64; elsewhere the eight-byte steps do it all
  const __m128i beforeA = _mm_set1_epi8('A' - 1);
  const __m128i pastZ = _mm_set1_epi8('Z' + 1);
  const __m128i bit5 = _mm_set1_epi8(0x20);
  while (end - in >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
    // Signed compares: the bytes above 0x7F are negative and fall outside 'A' to 'Z'.
    const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(x, beforeA), _mm_cmplt_epi8(x, pastZ));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_or_si128(x, _mm_and_si128(upper, bit5)));
    const unsigned zero = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_setzero_si128())));
    unsigned high = static_cast<unsigned>(_mm_movemask_epi8(x));
    if (zero != 0) high &= (zero & (0 - zero)) - 1;  // only the bytes before the zero
    for (; high != 0; high &= high - 1) {
      const int i = __builtin_ctz(high);
      out[i] = platform::kCp1250Lower[in[i]];
    }
    if (zero != 0) return in + __builtin_ctz(zero);
    in += 16;
    out += 16;
  }
#endif
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  while (end - in >= 8) {
    const std::uint64_t x = Load8(in);
    const std::uint64_t zero = (x - kOnes) & ~x & kHigh;  // exact up to the first zero byte
    const std::uint64_t low = x & ~kHigh;
    const std::uint64_t fromA = low + (0x80 - 'A') * kOnes;      // high bit set from 'A' on
    const std::uint64_t pastZ = low + (0x80 - 'Z' - 1) * kOnes;  // high bit set past 'Z'
    std::uint64_t lowered = x | (((fromA ^ pastZ) & kHigh & ~x) >> 2);
    std::uint64_t high = x & kHigh;
    if (zero != 0) high &= (zero & (0 - zero)) - 1;  // only the bytes before the zero
    for (; high != 0; high &= high - 1) {
      const int bit = __builtin_ctzll(high) & ~7;
      const std::uint64_t byte = platform::kCp1250Lower[(x >> bit) & 0xFF];
      lowered = (lowered & ~(0xFFULL << bit)) | (byte << bit);
    }
    std::memcpy(out, &lowered, 8);
    if (zero != 0) return in + __builtin_ctzll(zero) / 8;
    in += 8;
    out += 8;
  }
  for (; in < end; ++in, ++out) {
    if (*in == 0) return in;
    *out = platform::kCp1250Lower[*in];
  }
  return nullptr;
}

// How many of the first n bytes of a and b agree.
std::size_t Mismatch(const unsigned char* a, const unsigned char* b, std::size_t n) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const std::uint64_t x = Load8(a + i) ^ Load8(b + i);
    if (x != 0) return i + static_cast<std::size_t>(__builtin_ctzll(x)) / 8;
  }
  while (i < n && a[i] == b[i]) ++i;
  return i;
}

// The sort works on the names' bytes eight at a time: each item carries bytes [depth, depth + 8)
// of its name as one big-endian number (zeros past the name's end; names hold no zero byte, so a
// name that ends sorts before every longer one with its prefix).
// Sixteen bytes, so that a radix step moves as little as it can: the name is looked up through
// the entries only when keys tie.
struct SortItem {
  std::uint64_t key;
  std::uint32_t length;
  std::uint32_t index;  // into the entries
};

std::uint64_t KeyAt(std::string_view name, std::size_t depth) {
  if (depth >= name.size()) return 0;
  const std::size_t left = name.size() - depth;
  const auto* p = reinterpret_cast<const unsigned char*>(name.data()) + depth;
  if (left >= 8) return __builtin_bswap64(Load8(p));
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < left; ++i) v |= static_cast<std::uint64_t>(p[i]) << (56 - 8 * i);
  return v;
}

// Most-significant-digit radix sort of items whose names agree on their first `depth` bytes,
// into the byte order of CompareNames. The bytes all items of a group share (a folder, a sentence
// prefix) are passed over at once: the first byte where any key differs from the first one's is
// the digit. Smaller groups are sorted by comparing keys. Recursion goes into every bucket but the
// largest, which this frame carries on with, so the depth stays below log2 of the count.
//
// The n items lie at `data`; `other` is as much room beside them. A radix step scatters the
// items into the other room and the buckets go on from there, so the items move once a step;
// each group ends in `home` (data or other, as the caller's), where the sorted items belong.
void SortItems(SortItem* data, SortItem* other, SortItem* home, std::size_t n, std::size_t depth,
               const FILEENTRY* entries) {
  constexpr std::size_t kSmall = 16;
  constexpr std::size_t kRadix = 256;
  const auto name = [entries](const SortItem& x) { return entries[x.index].name; };
  const auto finish = [&] {
    if (data != home) std::copy(data, data + n, home);
  };
  while (n > 1) {
    const auto less = [depth, &name](const SortItem& x, const SortItem& y) {
      return x.key < y.key || (x.key == y.key && CompareFrom(name(x), name(y), depth + 8) < 0);
    };
    if (n <= kSmall) {
      for (std::size_t i = 1; i < n; ++i) {
        const SortItem x = data[i];
        std::size_t j = i;
        for (; j > 0 && less(x, data[j - 1]); --j) data[j] = data[j - 1];
        data[j] = x;
      }
      return finish();
    }
    // Below a few hundred, the 256 buckets of a step cost more than comparing the keys.
    if (n < kRadix) {
      std::sort(data, data + n, less);
      return finish();
    }
    std::uint64_t diff = 0;
    for (std::size_t i = 1; i < n; ++i) diff |= data[i].key ^ data[0].key;
    if (diff == 0) {
      // Equal keys: a name that ends before their last byte has a zero in its key, so every
      // name ends there and all are equal. One that ends just at their last byte may be a
      // prefix of the others: they go on with the bytes after.
      if (data[0].length < depth + 8) return finish();
      // Otherwise every name runs past them. The bytes the group shares beyond them (the rest of
      // a long sentence prefix) are found in one look at each name, not eight bytes a pass.
      const auto* first = reinterpret_cast<const unsigned char*>(name(data[0]).data());
      std::size_t common = data[0].length;
      for (std::size_t i = 1; i < n && common > depth + 8; ++i)
        common = depth + 8 +
                 Mismatch(first + depth + 8, reinterpret_cast<const unsigned char*>(name(data[i]).data()) + depth + 8,
                          std::min<std::size_t>(common, data[i].length) - depth - 8);
      depth = common;
      for (std::size_t i = 0; i < n; ++i) data[i].key = KeyAt(name(data[i]), depth);
      continue;
    }
    const int shift = 56 - (__builtin_clzll(diff) & ~7);
    // Digits of names run over a few values ('0' to '9', the letters): the loops over the
    // buckets keep to the range that occurs.
    std::uint32_t count[256] = {};
    unsigned lo = 255;
    unsigned hi = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned d = static_cast<unsigned>(data[i].key >> shift) & 0xFF;
      ++count[d];
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    std::uint32_t start[256];
    std::uint32_t next[256];
    unsigned largest = lo;
    std::uint32_t at = 0;
    for (unsigned b = lo; b <= hi; ++b) {
      start[b] = next[b] = at;
      at += count[b];
      if (count[b] > count[largest]) largest = b;
    }
    for (std::size_t i = 0; i < n; ++i) other[next[static_cast<unsigned>(data[i].key >> shift) & 0xFF]++] = data[i];
    for (unsigned b = lo; b <= hi; ++b) {
      if (b == largest || count[b] == 0) continue;
      if (count[b] > 1) {
        SortItems(other + start[b], data + start[b], home + start[b], count[b], depth, entries);
      } else if (other != home) {
        home[start[b]] = other[start[b]];
      }
    }
    std::swap(data, other);
    data += start[largest];
    other += start[largest];
    home += start[largest];
    n = count[largest];
  }
  finish();
}

// Room for the sort of the most entries a directory block can describe.
constexpr std::size_t kMostEntries = RESDATFILE::kDirectoryBlock / kRecordOverhead;

void SortEntries(RESDATFILEHDR& entries) {
  const std::size_t n = entries.size();
  const Spare<SortItem, 2 * kMostEntries> itemRoom;
  const Spare<FILEENTRY, kMostEntries> entryRoom;
  SortItem* const items = itemRoom.get();
  for (std::size_t i = 0; i < n; ++i)
    items[i] = {KeyAt(entries[i].name, 0), static_cast<std::uint32_t>(entries[i].name.size()), static_cast<std::uint32_t>(i)};
  SortItems(items, items + n, items, n, 0, entries.data());
  // Gathered from a copy: independent loads, where following the permutation's cycles in place
  // would wait on each.
  FILEENTRY* const unsorted = entryRoom.get();
  std::copy(entries.begin(), entries.end(), unsorted);
  for (std::size_t i = 0; i < n; ++i) entries[i] = unsorted[items[i].index];
}

}  // namespace

Directory ParseDirectory(const unsigned char* block, std::size_t length) {
  Directory out;
  length = std::min<std::size_t>(length, static_cast<std::size_t>(RESDATFILE::kDirectoryBlock));
  if (block == nullptr || length < 4) return out;
  const std::int32_t count = Int32At(block);
  out.announced = count;
  if (count <= 0) return out;

  // The names are lowered back to back straight into the directory's own block, sized for the
  // most the block could hold (sixteen bytes more for the lowering's last words): the pages past the
  // names are never touched.
  out.names = std::make_unique_for_overwrite<char[]>(length + 16);
  auto* lowered = reinterpret_cast<unsigned char*>(out.names.get());
  RESDATFILEHDR& entries = out.entries;
  // A count beyond what the block can hold must not reserve more than the block could describe.
  entries.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), length / kRecordOverhead));
  bool sorted = true;
  std::string_view previous;
  bool before = false;
  std::int64_t farthest = 0;
  const unsigned char* const end = block + length;
  const unsigned char* p = block + 4;
  for (std::int32_t i = 0; i < count; ++i) {
    if (end - p < 4) break;
    p += 4;  // not interpreted
    const unsigned char* zero = LowerName(p, end, lowered);
    if (zero == nullptr) break;  // the name runs off the block
    if (end - zero - 1 < 12) break;  // offset, size or kind cut off
    const auto nameLength = static_cast<std::size_t>(zero - p);
    const std::string_view name(reinterpret_cast<const char*>(lowered), nameLength);
    const std::uint8_t kind = zero[9];  // the low byte of the kind code
    const std::int32_t size = Int32At(zero + 5);
    const std::int32_t offset = Int32At(zero + 1);
    if (size > 0) {
      before |= offset < 0;
      farthest = std::max<std::int64_t>(farthest, static_cast<std::int64_t>(offset) + size);
    }
    entries.push_back({name, size, offset, kind == kKindUnknown ? KindOfStored(zero, nameLength) : kind});
    // Archives that resdat writes are already in order; only others need the sort.
    if (sorted && !previous.empty() &&
        CompareBytes(reinterpret_cast<const unsigned char*>(previous.data()), previous.size(), lowered, nameLength) > 0)
      sorted = false;
    previous = name;
    lowered += nameLength;
    p = zero + 13;
  }
  out.cut = entries.size() < static_cast<std::size_t>(count);
  out.dataEnd = before ? -1 : farthest;
  if (!sorted) SortEntries(entries);
  return out;
}

namespace {

// Two entries whose data share bytes: a size or an offset changed, so that one entry reads into
// another (resdat lays the data of its entries one after the other). Entries of no bytes share
// nothing. The entries of an archive that resdat wrote lie in name order: one pass tells them.
std::optional<std::string> SharedBytes(const RESDATFILEHDR& entries) {
  struct Span {
    std::int64_t at, end;
    const FILEENTRY* entry;
  };
  std::int64_t previousEnd = 0;
  bool ordered = true;
  for (const FILEENTRY& e : entries) {
    if (e.size <= 0) continue;
    ordered &= e.offset >= previousEnd;
    previousEnd = static_cast<std::int64_t>(e.offset) + e.size;
  }
  if (ordered) return std::nullopt;
  std::vector<Span> spans;
  spans.reserve(entries.size());
  for (const FILEENTRY& e : entries) {
    if (e.size > 0) spans.push_back({e.offset, static_cast<std::int64_t>(e.offset) + e.size, &e});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.at < b.at; });
  for (std::size_t i = 1; i < spans.size(); ++i) {
    const Span& a = spans[i - 1];
    const Span& b = spans[i];
    if (b.at >= a.end) continue;
    return "wpisy „" + platform::FromCp1250(a.entry->name) + "” (bajty " + std::to_string(a.at) + "–" +
           std::to_string(a.end) + ") i „" + platform::FromCp1250(b.entry->name) + "” (bajty " + std::to_string(b.at) +
           "–" + std::to_string(b.end) + ") zajmują te same bajty pliku";
  }
  return std::nullopt;
}

}  // namespace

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
  if (directory.dataEnd >= 0 && static_cast<std::uint64_t>(directory.dataEnd) <= fileSize)
    return SharedBytes(directory.entries);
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
  const Spare<unsigned char, RESDATFILE::kDirectoryBlock> block;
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
