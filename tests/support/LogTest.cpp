/*
 * Checks the module log through real files in a temporary host folder, with the clock frozen at 22
 * December 2026, 10:11:12. A folder has to be prepared before anything is written; then each write
 * appends a stamped line to the file named after the current day, and the tests compare those
 * files byte by byte. Cleanup is judged by write times set by hand. Host folder and clock are
 * shared by the whole process, so the fixture puts them back after each test.
 */
#include "support/Log.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "common/TestFiles.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/HostDir.h"

namespace fs = std::filesystem;

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetHostDirectory(dir.str());
    platform::SetNowForTesting(platform::EncodeDateTime(2026, 12, 22, 10, 11, 12));
  }
  void TearDown() override {
    platform::ResetClock();
    platform::SetHostDirectory("");
  }
  fs::path Folder(const std::string& module = kModuleName) const { return dir.path() / "Log" / module; }
  std::string Today(const std::string& module = kModuleName) const {
    return testfiles::ReadBytes((Folder(module) / "2026-12-22.log").string());
  }
  // A file in the module's folder, last written at the given local time.
  fs::path Touch(const std::string& name, platform::DayTime written, const fs::path& folder = {}) const {
    const fs::path path = (folder.empty() ? Folder() : folder) / name;
    testfiles::WriteBytes(path.string(), "x");
    // The frozen clock does not reach the file system, which stamps a new file with the real time,
    // so the wanted age is set after the bytes are written.
    const double unix = platform::ToUnixTime(written);
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(unix);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    return path;
  }
  testfiles::TempDir dir;
};

TEST_F(LogTest, WritesOnlyAfterThePrepare) {
  LogWrite(kModuleName, "before");
  EXPECT_FALSE(fs::exists(dir.path() / "Log"));  // LogWrite creates no folder

  LogPrepare(kModuleName);
  EXPECT_TRUE(fs::is_directory(Folder()));
  LogWrite(kModuleName, "Rozpoczęcie ładowania zasobów (część 1).");
  // The clock now stands at 10:11:12.2; the stamp shows whole seconds, so both lines carry
  // 10:11:12.
  platform::AdvanceSeconds(0.2);  // same second
  LogWrite(kModuleName, "drugi");
  const std::string firstDay = platform::ToCp1250(
      "10:11:12 > Rozpoczęcie ładowania zasobów (część 1).\r\n"
      "10:11:12 > drugi\r\n");
  EXPECT_EQ(Today(), firstDay);

  // Lines accumulate across calls; the next day starts its own file.
  platform::SetNowForTesting(platform::EncodeDateTime(2026, 12, 23, 0, 0, 1));
  LogWrite(kModuleName, "jutro");
  EXPECT_EQ(testfiles::ReadBytes((Folder() / "2026-12-23.log").string()), "00:00:01 > jutro\r\n");
  LogPrepare(kModuleName);  // again: harmless
  EXPECT_EQ(Today(), firstDay);
}

TEST_F(LogTest, MessageLosesBlanksAfterSemicolonsAndTheModuleName) {
  LogPrepare(kModuleName);
  // Blanks after semicolons go in one pass from left to right. The module name goes in any letter
  // case, but its first four characters stay, so "qev_KORMELANDISTAVUR" leaves "qev_". That is a
  // single pass too: a name that closes up from two halves survives.
  const char* cases[][2] = {
      {"Poziom=1; PozMaterial=2; ", "Poziom=1;PozMaterial=2;"},
      {"a;  b", "a; b"},  // the replacement is not scanned again
      {"a ;b; ;c", "a ;b;;c"},
      {"Props=KormelandistavurCBInfoPanel=poziom; kormelandistavurEPoziom=1; ", "Props=CBInfoPanel=poziom;EPoziom=1;"},
      {"Script=qev_KORMELANDISTAVUR.so", "Script=qev_.so"},
      {"KorKormelandistavurmelandistavur", "Kormelandistavur"},
      {"Kormelandista", "Kormelandista"},
  };
  std::string expected;
  for (const auto& c : cases) {
    LogWrite(kModuleName, c[0]);
    expected += std::string("10:11:12 > ") + c[1] + "\r\n";
  }
  EXPECT_EQ(Today(), expected);

  // A name of four characters or fewer removes nothing.
  LogPrepare("abcd");
  LogWrite("abcd", "abcd; ABCD");
  EXPECT_EQ(Today("abcd"), "10:11:12 > abcd;ABCD\r\n");
}

TEST_F(LogTest, UnopenableLogFileIsSilent) {
  LogPrepare(kModuleName);
  // A folder under the day's file name makes the opening fail for root as well, which permission
  // bits would not.
  fs::create_directory(Folder() / "2026-12-22.log");
  LogWrite(kModuleName, "lost");
  EXPECT_TRUE(fs::is_directory(Folder() / "2026-12-22.log"));
}

TEST_F(LogTest, CleanupDeletesOnlyOwnLogFilesOlderThan92Days) {
  using platform::EncodeDateTime;
  LogPrepare(kModuleName);
  LogPrepare("qev_Inny");
  // Age counts in calendar days: 22 December minus 92 days is 21 September, and that whole day is
  // kept, even its midnight, which is 92 days and ten hours back. One second earlier is day 93 and
  // is deleted.
  const auto kept = {
      Touch("day92-midnight.log", EncodeDateTime(2026, 9, 21, 0, 0, 0)),
      Touch("day92-late.log", EncodeDateTime(2026, 9, 21, 23, 59, 59)),
      Touch("yesterday.log", EncodeDateTime(2026, 12, 21, 8, 0, 0)),
      Touch("old.txt", EncodeDateTime(2020, 1, 1)),
      Touch("old.log.bak", EncodeDateTime(2020, 1, 1)),
      Touch("other.log", EncodeDateTime(2020, 1, 1), Folder("qev_Inny")),
      Touch("outside.log", EncodeDateTime(2020, 1, 1), dir.path() / "Log"),
  };
  fs::create_directory(Folder() / "folder.log");
  const auto deleted = {
      Touch("day93-late.log", EncodeDateTime(2026, 9, 20, 23, 59, 59)),
      Touch("ancient.log", EncodeDateTime(2001, 5, 5, 12, 0, 0)),
      Touch("SHOUTED.LOG", EncodeDateTime(2026, 1, 1)),
      Touch("readonly.log", EncodeDateTime(2026, 1, 1)),
  };
  // On POSIX systems deleting needs write permission on the folder, not on the file, so a
  // read-only log goes like the others.
  fs::permissions(Folder() / "readonly.log", fs::perms::owner_read);

  LogCleanup(kModuleName);
  for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
  for (const fs::path& p : deleted) EXPECT_FALSE(fs::exists(p)) << p;
  EXPECT_TRUE(fs::is_directory(Folder() / "folder.log"));

  LogCleanup("qev_Brak");  // a module without a folder: nothing happens
}

// An installed host's folder takes no logs: they go to the user's data folder instead.
TEST_F(LogTest, WithoutAWritableHostFolderTheLogsGoToTheUsersDataFolder) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // The value is copied before setenv, which may invalidate the pointer from getenv; afterwards
  // oldXdg only tells whether the variable was set.
  const std::string savedXdg = oldXdg != nullptr ? oldXdg : "";
  setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
  // Asked for only after the variable is set. Three levels up from the module's folder must be the
  // folder the variable names.
  const fs::path userLog = fs::path(platform::UserDataDirectory()) / "Log" / kModuleName;
  EXPECT_EQ(userLog.parent_path().parent_path().parent_path(), dir.path() / "data");

  // A host "folder" that is not one, and the package's folder, which not even root writes to; as
  // a non-root user a read-only folder is tried too (root writes anywhere else).
  testfiles::WriteBytes(dir.file("file"), "x");
  std::vector<fs::path> hosts = {dir.path() / "file", dir.path() / "gone", "/usr/lib/trening"};
  if (geteuid() != 0) {
    fs::create_directory(dir.path() / "readonly");
    fs::permissions(dir.path() / "readonly", fs::perms::owner_read | fs::perms::owner_exec);
    hosts.push_back(dir.path() / "readonly");
  }
  for (const fs::path& host : hosts) {
    SCOPED_TRACE(host.string());
    // Each host starts without a user log; lines left from an earlier round would break the
    // comparison with a single line.
    fs::remove_all(dir.path() / "data");
    platform::SetHostDirectory(host.string());
    LogPrepare(kModuleName);
    LogWrite(kModuleName, "w folderze użytkownika");
    EXPECT_EQ(testfiles::ReadBytes((userLog / "2026-12-22.log").string()),
              platform::ToCp1250("10:11:12 > w folderze użytkownika\r\n"));
    EXPECT_FALSE(fs::exists(host / "Log"));
  }
  if (fs::exists(dir.path() / "readonly")) fs::permissions(dir.path() / "readonly", fs::perms::owner_all);
  if (oldXdg != nullptr) {
    setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
