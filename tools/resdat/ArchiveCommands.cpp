/*
 * Packs a folder into one archive file and reads such archives back: listing the entries, sending
 * one to stdout or unpacking them into a folder. Packing settles names, order and sizes first,
 * because the directory at the front holds the offsets of the data behind it, and only then copies
 * the bytes. The reading commands open a RESDATFILE and end with exit code 1 when Usable refuses
 * it. Names are Windows-1250 inside the archive and converted on the way in and out. Extraction
 * checks a name as text, then its resolved place on disk, before it writes.
 */
#include "tools/resdat/ArchiveCommands.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "platform/CodePage.h"
#include "support/ResDatDirectory.h"
#include "support/ResDatFile.h"

namespace fs = std::filesystem;

namespace {

// The size is taken during the folder walk and goes into the directory before the bytes are read,
// so RunPack compares it with what it reads later.
struct PackItem {
  fs::path source;
  std::string name;  // Windows-1250, folders joined by a backslash
  std::uintmax_t size = 0;
};

// Low byte first, whatever the machine's own order: 258 goes out as 02 01 00 00. The shifts work
// on the unsigned value, so a negative number gives its two's complement bytes.
void PutInt(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// The folder parts of an entry name. Both separators count, so that a name cannot sneak a
// folder past the checks with a forward slash.
std::vector<std::string> SplitName(const std::string& name) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : name) {
    if (c == '\\' || c == '/') {
      parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  // The last part is pushed even when empty, so the result has at least one part and UnsafeName
  // may look at parts[0]. A name ending in a separator gets an empty last part and is refused
  // there.
  parts.push_back(part);
  return parts;
}

// Why an entry name may not be extracted, or nothing when it stays inside the target folder.
std::optional<std::string> UnsafeName(const std::vector<std::string>& parts) {
  // An empty name and a leading separator both begin with an empty part; only the number of parts
  // tells them apart, so this test comes first.
  if (parts.size() == 1 && parts[0].empty()) return "pusta nazwa";
  if (parts[0].empty()) return "ścieżka bezwzględna";
  if (parts[0].size() == 2 && parts[0][1] == ':') return "ścieżka z literą dysku";
  for (const std::string& p : parts) {
    if (p.empty()) return "pusta część ścieżki";
    if (p == "." || p == "..") return "część ścieżki „" + p + "”";
  }
  return std::nullopt;
}

// Compares whole path components, so /out2 is not inside /out, as a plain text prefix would have
// it; outer itself counts as inside. Both paths must be resolved beforehand, since links and ".."
// are not followed here.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
    if (i == inner.end() || *i != *o) return false;
  }
  return true;
}

}  // namespace

// A damaged archive is named as such: its entries cannot be trusted, so none is listed or read.
bool ReadWhole(const std::filesystem::path& path, std::string& bytes) {
  std::error_code ec;
  // Some systems let a folder be opened as a stream, and it would then pass for an empty file.
  if (std::filesystem::is_directory(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool Usable(const RESDATFILE& archive, const char* command) {
  if (archive.status() == 0) return true;
  if (archive.damage().empty()) {
    std::fprintf(stderr, "resdat %s: nie można otworzyć archiwum %s\n", command, archive.path().c_str());
  } else {
    std::fprintf(stderr, "resdat %s: archiwum %s jest uszkodzone: %s\n", command, archive.path().c_str(),
                 archive.damage().c_str());
  }
  return false;
}

int RunPack(const char* dirArg, const char* outArg) {
  const fs::path dir(dirArg);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    std::fprintf(stderr, "resdat pack: %s nie jest folderem\n", dirArg);
    return 1;
  }
  // Works for a target that does not exist yet. On an error the path comes back empty, and the
  // walk leaves out the comparison with it.
  const fs::path outCanonical = fs::weakly_canonical(fs::path(outArg), ec);

  std::vector<PackItem> items;
  fs::recursive_directory_iterator it(dir, ec), end;
  // An error of the walk itself ends the loop and stays in ec, which is tested after it; trouble
  // with a single file goes to fileEc.
  for (; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    // An archive written into the folder it packs must not pack an old copy of itself.
    if (!outCanonical.empty() && fs::weakly_canonical(it->path(), fileEc) == outCanonical) continue;
    const fs::path relative = it->path().lexically_relative(dir);
    std::string utf8;
    // With dir "res", the file res/gfx/a.bmp gets the name gfx\a.bmp.
    for (const fs::path& part : relative) {
      if (!utf8.empty()) utf8 += '\\';
      utf8 += part.string();
    }
    std::optional<std::string> name = platform::ToCp1250Exact(utf8);
    if (!name) {
      std::fprintf(stderr, "resdat pack: nazwy „%s” nie da się zapisać w kodowaniu Windows-1250\n", utf8.c_str());
      return 1;
    }
    const std::uintmax_t size = it->file_size(fileEc);
    if (fileEc) {
      std::fprintf(stderr, "resdat pack: nie można odczytać %s (system: %s)\n", it->path().c_str(), fileEc.message().c_str());
      return 1;
    }
    items.push_back({it->path(), std::move(*name), size});
  }
  if (ec) {
    std::fprintf(stderr, "resdat pack: nie można przejrzeć folderu %s (system: %s)\n", dirArg, ec.message().c_str());
    return 1;
  }
  // Records in the reader's order (lowered names), so that opening the archive needs no sort.
  std::sort(items.begin(), items.end(), [](const PackItem& a, const PackItem& b) {
    const int c = resdat::CompareNames(platform::LowerCp1250(a.name), platform::LowerCp1250(b.name));
    return c != 0 ? c < 0 : resdat::CompareNames(a.name, b.name) < 0;
  });

  // The reader lowers names; two files that differ only in case would hide one another.
  std::vector<std::pair<std::string, std::size_t>> lowered;
  for (std::size_t i = 0; i < items.size(); ++i) lowered.emplace_back(platform::LowerCp1250(items[i].name), i);
  std::sort(lowered.begin(), lowered.end());
  // Sorting puts equal lowered names side by side, so comparing neighbours finds any clash: A.txt
  // and a.txt both become a.txt. The indices point into items, which must keep its order from here
  // on.
  for (std::size_t i = 1; i < lowered.size(); ++i) {
    if (lowered[i].first == lowered[i - 1].first) {
      std::fprintf(stderr, "resdat pack: „%s” i „%s” różnią się tylko wielkością liter; archiwum nie pomieści obu\n",
                   platform::FromCp1250(items[lowered[i - 1].second].name).c_str(),
                   platform::FromCp1250(items[lowered[i].second].name).c_str());
      return 1;
    }
  }

  // Four bytes for the count, then the records. The header code below writes 17 bytes beside each
  // name (four integers and the closing zero), and kRecordOverhead must agree with that, or the
  // offsets would miss the data.
  std::size_t directorySize = 4;
  for (const PackItem& item : items) directorySize += item.name.size() + resdat::kRecordOverhead;
  if (directorySize > static_cast<std::size_t>(RESDATFILE::kDirectoryBlock)) {
    std::fprintf(stderr,
                 "resdat pack: katalog %zu wpisów zajmuje %zu B; katalog archiwum mieści najwyżej %d B\n",
                 items.size(), directorySize, RESDATFILE::kDirectoryBlock);
    return 1;
  }
  std::uintmax_t total = directorySize;
  for (const PackItem& item : items) total += item.size;
  // Offsets and sizes are stored as signed 32-bit numbers. None of them can exceed the total, so
  // this one test covers the casts below.
  if (total > static_cast<std::uintmax_t>(std::numeric_limits<std::int32_t>::max())) {
    std::fprintf(stderr, "resdat pack: pliki zajmują %ju B; archiwum mieści najwyżej %d B\n", total,
                 std::numeric_limits<std::int32_t>::max());
    return 1;
  }

  std::string header;
  PutInt(header, static_cast<std::int32_t>(items.size()));
  // Data starts right behind the directory and follows the order of the records: after a directory
  // of 48 bytes, files of 10 and 20 bytes get offsets 48 and 58. The copying loop must keep that
  // order.
  std::uintmax_t offset = directorySize;
  for (const PackItem& item : items) {
    PutInt(header, static_cast<std::int32_t>(item.name.size() + resdat::kRecordOverhead));  // record length
    header += item.name;
    header.push_back('\0');
    PutInt(header, static_cast<std::int32_t>(offset));
    PutInt(header, static_cast<std::int32_t>(item.size));
    PutInt(header, resdat::KindFromExtension(platform::LowerCp1250(item.name)));
    offset += item.size;
  }

  // Written beside the target and renamed at the end, so a failure leaves no half archive.
  const std::string partial = std::string(outArg) + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    if (!out) {
      std::fprintf(stderr, "resdat pack: nie można zapisać %s\n", partial.c_str());
      return 1;
    }
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    std::string bytes;
    for (const PackItem& item : items) {
      // The directory is already written with the earlier size; a file that has grown or shrunk
      // since would move all the data after it away from its offsets.
      if (!ReadWhole(item.source, bytes) || bytes.size() != item.size) {
        std::fprintf(stderr, "resdat pack: nie można odczytać %s (albo zmienił się w trakcie pakowania)\n", item.source.c_str());
        out.close();
        fs::remove(partial, ec);
        return 1;
      }
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    out.close();
    // Buffered bytes may reach the disk only at the close, so the state is tested after it. A
    // failure of an earlier write is still set here too.
    if (!out) {
      std::fprintf(stderr, "resdat pack: zapis %s nie powiódł się\n", partial.c_str());
      fs::remove(partial, ec);
      return 1;
    }
  }
  // Until this step an archive already at the target keeps its old content.
  fs::rename(partial, outArg, ec);
  if (ec) {
    std::fprintf(stderr, "resdat pack: nie można zapisać %s (system: %s)\n", outArg, ec.message().c_str());
    fs::remove(partial, ec);
    return 1;
  }
  return 0;
}

int RunList(const char* archivePath) {
  RESDATFILE archive(archivePath);
  if (!Usable(archive, "list")) return 1;
  const RESDATFILEHDR& dir = archive.directory();
  for (std::size_t i = 0; i < dir.size(); ++i) {
    std::printf("%zu\t%u\t%d\t%d\t%s\n", i, static_cast<unsigned>(dir[i].kind), dir[i].offset, dir[i].size,
                platform::FromCp1250(dir[i].name).c_str());
  }
  // Output is buffered, so a full disk may show only at the flush; the exit code reports it.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int RunCat(const char* archivePath, const char* name) {
  RESDATFILE archive(archivePath);
  if (!Usable(archive, "cat")) return 1;
  const int index = archive.FindEntry(name);
  if (index < 0) {
    std::fprintf(stderr, "resdat cat: w archiwum %s nie ma wpisu „%s”\n", archivePath, name);
    return 1;
  }
  const std::vector<char> bytes = archive.ReadEntry(index);
  // An entry of no bytes writes nothing and still counts as success.
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) return 1;
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// A refused or failed entry does not stop the others: it is counted, and the exit code becomes 1
// at the end.
int RunExtract(const char* archivePath, const char* dirArg) {
  RESDATFILE archive(archivePath);
  if (!Usable(archive, "extract")) return 1;
  std::error_code ec;
  fs::create_directories(dirArg, ec);
  // Resolves links in dirArg itself, so that realParent, resolved in the same way, can be compared
  // with it.
  const fs::path root = fs::canonical(dirArg, ec);
  if (ec) {
    std::fprintf(stderr, "resdat extract: nie można utworzyć folderu %s\n", dirArg);
    return 1;
  }

  int failures = 0;
  // A file left by an earlier run is not in the set and gets overwritten.
  std::set<fs::path> written;  // by this run
  const RESDATFILEHDR& dir = archive.directory();
  for (std::size_t i = 0; i < dir.size(); ++i) {
    const std::string name = platform::FromCp1250(dir[i].name);
    const std::vector<std::string> parts = SplitName(name);
    if (const auto why = UnsafeName(parts)) {
      std::fprintf(stderr, "resdat extract: pominięto „%s”: %s\n", name.c_str(), why->c_str());
      ++failures;
      continue;
    }
    fs::path target = root;
    for (const std::string& p : parts) target /= p;
    std::error_code fileEc;
    fs::create_directories(target.parent_path(), fileEc);
    // A folder already there may be a link leading elsewhere: the real place must stay inside.
    const fs::path realParent = fs::canonical(target.parent_path(), fileEc);
    // The parent may lie inside while the target itself is a link; opening it would write to
    // wherever the link points. A target that does not exist yet is no link and passes.
    if (fileEc || !IsWithin(realParent, root) || fs::is_symlink(target, fileEc)) {
      std::fprintf(stderr, "resdat extract: pominięto „%s”: trafiłby poza folder %s\n", name.c_str(), dirArg);
      ++failures;
      continue;
    }
    // Two entries of one name (or of names that differ only in the separator) would land on
    // one file: the second would overwrite what this run has just written.
    if (!written.insert(target.lexically_normal()).second) {
      std::fprintf(stderr,
                   "resdat extract: pominięto „%s”: plik %s rozpakowano już z innego wpisu o tej samej nazwie; "
                   "nie nadpisuję go\n",
                   name.c_str(), target.c_str());
      ++failures;
      continue;
    }
    const std::vector<char> bytes = archive.ReadEntry(static_cast<int>(i));
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // A stream that did not open fails as well, so this test covers opening, writing and closing.
    if (!out) {
      std::fprintf(stderr, "resdat extract: nie można zapisać %s\n", target.c_str());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
