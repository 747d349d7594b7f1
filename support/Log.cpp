#include "support/Log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Formats.h"
#include "platform/HostDir.h"

namespace fs = std::filesystem;

namespace {

constexpr double kKeepDays = 92.0;

bool WritableFolder(const std::string& dir) {
  std::error_code ec;
  return fs::is_directory(dir, ec) && access(dir.c_str(), W_OK | X_OK) == 0;
}

// The system's program folders (/usr) are the package's alone: nothing is written there, not
// even by root, or removing the package would leave the logs behind.
bool SystemProgramFolder(const std::string& dir) { return dir == "/usr" || dir.starts_with("/usr/"); }

// Beside the host while its folder takes the logs; an installed host's folder does not, and
// then they go to the user's data folder rather than nowhere.
std::string LogRoot() {
  const std::string beside = platform::HostDirectory() + platform::kPathSeparator + "Log";
  std::error_code ec;
  if (!SystemProgramFolder(platform::HostDirectory()) &&
      (WritableFolder(beside) || (!fs::exists(beside, ec) && WritableFolder(platform::HostDirectory()))))
    return beside;
  const std::string user = platform::UserDataDirectory();
  return user.empty() ? beside : user + platform::kPathSeparator + "Log";
}

std::string ModuleFolder(const std::string& module) {
  return LogRoot() + platform::kPathSeparator + module;
}

// Every occurrence of `what` replaced by `with`, scanning left to right; the replacement is
// not scanned again. With ignoreCase the bytes are compared lowered in Windows-1250.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with, bool ignoreCase) {
  if (what.empty()) return std::string(text);
  const std::string hay = ignoreCase ? platform::LowerCp1250(text) : std::string(text);
  const std::string needle = ignoreCase ? platform::LowerCp1250(what) : std::string(what);
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, from)) {
    out.append(text.substr(from, at - from));
    out.append(with);
    from = at + needle.size();
  }
  out.append(text.substr(from));
  return out;
}

bool IsLogFileName(const std::string& name) {
  // The "*.log" mask, matched without regard to case as the Windows file search does.
  if (name.size() < 4) return false;
  const std::string ext = platform::LowerCp1250(std::string_view(name).substr(name.size() - 4));
  return ext == ".log";
}

}  // namespace

void LogPrepare(const std::string& module) {
  std::error_code ec;
  // The user's data folder may not exist yet; the host's folder always does.
  if (!fs::is_directory(LogRoot(), ec)) fs::create_directories(LogRoot(), ec);
  if (!fs::is_directory(ModuleFolder(module), ec)) fs::create_directory(ModuleFolder(module), ec);
}

void LogCleanup(const std::string& module) {
  const std::string folder = ModuleFolder(module);
  const double today = std::floor(platform::Now());
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const std::string name = it->path().filename().string();
    const std::string path = folder + platform::kPathSeparator + name;
    struct stat st {};
    // lstat: a link is judged (and removed) as itself, never the file it points to.
    if (!IsLogFileName(name) || lstat(path.c_str(), &st) != 0 ||
        !(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
      continue;
    const double written =
        platform::FromUnixTime(static_cast<double>(st.st_mtim.tv_sec) + st.st_mtim.tv_nsec / 1e9);
    if (today - written > kKeepDays) std::remove(path.c_str());
  }
}

void LogWrite(const std::string& module, const std::string& text) {
  std::string message = ReplaceAll(platform::ToCp1250(text), "; ", ";", false);
  const std::string module1250 = platform::ToCp1250(module);
  if (module1250.size() > 4) message = ReplaceAll(message, module1250.substr(4), "", true);

  const std::string folder = ModuleFolder(module);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return;
  const platform::DayTime now = platform::Now();
  const std::string file = folder + platform::kPathSeparator + platform::IsoDateText(now) + ".log";
  std::FILE* f = std::fopen(file.c_str(), "ab");
  if (f == nullptr) return;
  const std::string line = platform::TimeText(now) + " > " + message + "\r\n";
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}
