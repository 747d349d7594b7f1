/*
 * Finds the program's folders from the executable's link in /proc and from the environment. An
 * override kept for the process replaces the host directory, but does not affect the user data
 * folder.
 */
#include "platform/HostDir.h"

#include <cstdlib>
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

std::string UserDataDirectory() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  std::string base;
  // A relative or empty value is ignored and the next source is tried.
  if (xdg != nullptr && xdg[0] == kPathSeparator) {
    base = xdg;
  } else if (home != nullptr && home[0] == kPathSeparator) {
    base = std::string(home) + kPathSeparator + ".local" + kPathSeparator + "share";
  } else {
    return std::string();
  }
  std::error_code ec;
  const std::string name = std::filesystem::read_symlink("/proc/self/exe", ec).filename().string();
  // If the link cannot be read, a fixed folder name stands in for the executable's.
  return base + kPathSeparator + (ec || name.empty() ? std::string("trening") : name);
}

void SetHostDirectory(const std::string& dir) {
  std::string d = dir;
  while (d.size() > 1 && d.back() == kPathSeparator) d.pop_back();
  // The trimming keeps one character, so "/" stays the root while "/opt/app//" becomes "/opt/app".
  OverrideDir() = d;
}

}  // namespace platform
