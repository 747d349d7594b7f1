// The archive's directory reader on arbitrary bytes: the parser on the block itself, the
// whole reader on the same bytes as a file (reading every entry it found), and the sort on
// the bytes taken as a list of names.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "support/MemIStream.h"
#include "support/ResDatDirectory.h"
#include "support/ResDatFile.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp != nullptr ? tmp : "/tmp") + "/kv-fuzz-archive-" + std::to_string(getpid()) + ".dat";
  }();
  // Registered once the path exists, so that it runs before the path is destroyed.
  static const bool cleanup = std::atexit([] { std::remove(path.c_str()); }) == 0;
  (void)cleanup;
  return path;
}

}  // namespace

// The input read again as names, one per line, laid out as a well-formed directory: this
// reaches the sort with many names, which raw bytes rarely describe. Its order must be the
// plain byte order of the lowered names.
void CheckSortOfNames(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> names;
  std::string name;
  for (std::size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == '\n') {
      names.push_back(name);
      name.clear();
    } else if (data[i] != 0) {
      name.push_back(static_cast<char>(data[i]));
    }
  }
  std::vector<unsigned char> block;
  auto put = [&block](std::uint32_t v) {
    for (int k = 0; k < 4; ++k) block.push_back(static_cast<unsigned char>(v >> (8 * k)));
  };
  put(static_cast<std::uint32_t>(names.size()));
  for (const std::string& n : names) {
    put(0);
    block.insert(block.end(), n.begin(), n.end());
    block.push_back(0);
    put(0);
    put(0);
    put(1);
  }
  if (block.size() > static_cast<std::size_t>(RESDATFILE::kDirectoryBlock)) return;
  const resdat::Directory directory = resdat::ParseDirectory(block.data(), block.size());
  const RESDATFILEHDR& parsed = directory.entries;  // views into the directory's names
  std::vector<std::string> expected;
  for (const std::string& n : names) expected.push_back(platform::LowerCp1250(n));
  std::sort(expected.begin(), expected.end());
  if (parsed.size() != expected.size()) std::abort();
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (parsed[i].name != expected[i]) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckSortOfNames(data, size);
  const resdat::Directory directory = resdat::ParseDirectory(data, size);
  const RESDATFILEHDR& parsed = directory.entries;
  for (std::size_t i = 1; i < parsed.size(); ++i) {
    if (resdat::CompareNames(parsed[i - 1].name, parsed[i].name) > 0) std::abort();  // must come out sorted
  }

  std::FILE* f = std::fopen(ScratchFile().c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  RESDATFILE archive(ScratchFile());
  // A damaged archive keeps no directory; a sound one the directory the parser found.
  if (archive.directory().size() != (archive.status() == 0 ? parsed.size() : 0u)) std::abort();
  if (archive.status() != 0 && archive.damage().empty()) std::abort();
  for (std::size_t i = 0; i < archive.directory().size() && i < 64; ++i) {
    const FILEENTRY& e = archive.directory()[i];
    // Every name read must be found again. FindEntry takes UTF-8, so only plain ASCII names are asked.
    bool ascii = true;
    for (unsigned char c : e.name) ascii = ascii && c < 0x80;
    if (ascii && archive.FindEntry(std::string(e.name)) < 0) std::abort();
    const std::vector<char> bytes = archive.ReadEntry(static_cast<int>(i));
    if (e.size <= 0 && !bytes.empty()) std::abort();
    if (e.size > 0 && bytes.size() > static_cast<std::size_t>(e.size)) std::abort();
  }
  if (!archive.directory().empty()) {
    memistream m(archive, "x");
    std::string line;
    while (m.ReadLine(line, 256)) {
    }
  }
  return 0;
}
