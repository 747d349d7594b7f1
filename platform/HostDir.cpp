#include "platform/HostDir.h"

#include <filesystem>
#include <system_error>

namespace platform {
namespace {
std::string& OverrideDir() {
  static std::string dir;
  return dir;
}
}  // namespace

std::string HostDirectory() {
  if (!OverrideDir().empty()) return OverrideDir();
  std::error_code ec;
  auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return exe.parent_path().string();
}

void SetHostDirectory(const std::string& dir) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == kPathSeparator) d.pop_back();
  OverrideDir() = d;
}

}  // namespace platform
