// kv_material_encode IN.txt OUT.txt
// Writes OUT.txt only when the whole of IN.txt is fit for the archive; otherwise lists
// every refused line as "IN.txt:LINE: error: ..." and leaves no OUT.txt behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/material-encode/MaterialEncoding.h"

// Returns 2 for a wrong argument count, 1 when reading, encoding or writing fails, and 0 only
// after the rename has succeeded.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kv_material_encode IN.txt OUT.txt\n");
    return 2;
  }
  const std::string in = argv[1], out = argv[2];
  std::error_code ec;
  // Done before the input is opened, so the error returns below have no earlier output to clean
  // up. The result in ec is not looked at, because on a first run there is nothing to remove.
  std::filesystem::remove(out, ec);

  std::ifstream source(in, std::ios::binary);
  if (!source) {
    std::fprintf(stderr, "%s: error: cannot read the file\n", in.c_str());
    return 1;
  }
  const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  const auto encoded = materialencoding::EncodeMaterial(text);
  // Warnings are printed before ok is tested, so they also show on a successful run and do not
  // change the exit code.
  for (const auto& w : encoded.warnings)
    std::fprintf(stderr, "%s:%d: warning: %s\n", in.c_str(), w.line, w.message.c_str());
  for (const auto& e : encoded.errors) std::fprintf(stderr, "%s:%d: error: %s\n", in.c_str(), e.line, e.message.c_str());
  if (!encoded.ok) return 1;

  const std::string partial = out + ".part";
  {
    std::ofstream target(partial, std::ios::binary | std::ios::trunc);
    target.write(encoded.bytes.data(), static_cast<std::streamsize>(encoded.bytes.size()));
    // The flush pushes buffered bytes out while the result can still be tested, so a full disk is
    // noticed here. A stream that failed to open also fails this test.
    if (!target.flush()) {
      std::fprintf(stderr, "%s: error: cannot write the file\n", partial.c_str());
      std::filesystem::remove(partial, ec);
      return 1;
    }
  }
  std::filesystem::rename(partial, out, ec);
  if (ec) {
    std::fprintf(stderr, "%s: error: %s\n", out.c_str(), ec.message().c_str());
    std::filesystem::remove(partial, ec);
    return 1;
  }
  return 0;
}
