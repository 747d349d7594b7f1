#pragma once
// Small file helpers for tests: a temporary folder that cleans up after itself, and an
// archive writer that lays out the resource archive format from (name, bytes) pairs.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace testfiles {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kv-test-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    // Without a folder of its own the test cannot go on; never fall back on a shared one, which
    // the destructor would then empty.
    if (made == nullptr) throw std::runtime_error("cannot create a temporary folder");
    path_ = std::filesystem::path(made);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One entry: name as Windows-1250 bytes (plain ASCII names need no conversion).
struct Entry {
  std::string name;
  std::string data;
  std::int32_t kind = 255;
};

inline void PutInt(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

// Count, records (4 spare bytes, name, zero, offset, size, kind), then the data blocks.
inline std::string BuildArchive(const std::vector<Entry>& entries) {
  std::size_t dirSize = 4;
  for (const auto& e : entries) dirSize += e.name.size() + 17;
  std::string out;
  PutInt(out, static_cast<std::int32_t>(entries.size()));
  std::size_t offset = dirSize;
  for (const auto& e : entries) {
    PutInt(out, 0);
    out += e.name;
    out.push_back('\0');
    PutInt(out, static_cast<std::int32_t>(offset));
    PutInt(out, static_cast<std::int32_t>(e.data.size()));
    PutInt(out, e.kind);
    offset += e.data.size();
  }
  for (const auto& e : entries) out += e.data;
  return out;
}

}  // namespace testfiles
