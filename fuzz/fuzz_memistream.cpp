// memistream::ReadLine over arbitrary bytes. The first byte picks the line limit; the rest is
// the text, served both as an archive entry and as a loose file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "support/MemIStream.h"
#include "support/ResDatFile.h"

namespace {

// The process id in the name keeps fuzzers running side by side from overwriting each other's
// files.
std::string Scratch(const char* what) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp != nullptr ? tmp : "/tmp") + "/kv-fuzz-memistream-" + std::to_string(getpid()) + what;
}

void Write(const std::string& path, const std::string& bytes) {
  if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// Appends the low byte first whatever the host's byte order: 26 becomes 1A 00 00 00.
void PutInt(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads every line and checks them against a plain split of the same bytes.
void Check(memistream& m, const std::string& text, std::size_t maxBytes) {
  // Start of the next line expected in the text. With limit 3, "abcdef\ngh" must give "abc" and
  // then, from position 7, "gh": the cut-off tail is skipped, not returned as a line of its own.
  std::size_t pos = 0;
  std::string line;
  while (m.ReadLine(line, maxBytes)) {
    if (pos >= text.size()) std::abort();
    std::size_t lf = text.find('\n', pos);
    if (lf == std::string::npos) lf = text.size();
    const std::string expected = text.substr(pos, std::min(lf - pos, maxBytes));
    if (line != expected) std::abort();
    pos = lf + 1;
  }
  // An unterminated last line leaves pos at size + 1, a terminated one at size. So "a\n" is one
  // line, with no empty line after it.
  if (pos < text.size() || !m.AtEnd()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Between 0 and 255, so a limit of zero is tried too.
  const std::size_t maxBytes = data[0];
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string archiveBytes;
  PutInt(archiveBytes, 1);
  PutInt(archiveBytes, 0);
  archiveBytes += "t.txt";
  archiveBytes.push_back('\0');
  // Offset of the text: two leading integers (8), the name with its NUL (6) and three integers
  // (12) put it at byte 26.
  PutInt(archiveBytes, 4 + 4 + 6 + 12);
  PutInt(archiveBytes, static_cast<std::uint32_t>(text.size()));
  PutInt(archiveBytes, 1);
  archiveBytes += text;
  // Static, so every input reuses the same two files and the exit handler can name them without a
  // capture.
  static const std::string archivePath = Scratch(".dat");
  static const std::string loosePath = Scratch(".txt");
  static const bool cleanup = std::atexit([] {
    std::remove(archivePath.c_str());
    std::remove(loosePath.c_str());
  }) == 0;
  (void)cleanup;
  Write(archivePath, archiveBytes);
  Write(loosePath, text);

  RESDATFILE archive(archivePath);
  {
    // Asked for in another letter case than the stored "t.txt", so the lookup must ignore case.
    memistream m(archive, "T.txt");
    if (m.size() != static_cast<std::int32_t>(text.size())) std::abort();
    Check(m, text, maxBytes);
  }
  {
    memistream m(archive, loosePath, true);
    Check(m, text, maxBytes);
    if (m.data()[m.size()] != '\0') std::abort();
  }
  return 0;
}
