// The library as a host sees it: the test hosts (one with Qt, one in plain C) run from a
// temporary folder that holds a copy of the library, and of the archive where the case wants
// one, as a host program's folder would.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "common/TestFiles.h"
#include "include/ScriptModule.h"
#include "platform/CodePage.h"

namespace fs = std::filesystem;

namespace {

struct HostRun {
  int status = -1;                          // exit status, -1 when it did not exit normally
  std::map<std::string, std::string> out;  // key=value lines
  std::string text;
};

class HostFolder {
 public:
  explicit HostFolder(bool withArchive) {
    fs::copy_file(KV_MODULE_LIBRARY, dir_.path() / "qev_Kormelandistavur.so");
    if (withArchive) fs::copy_file(KV_BIN_DIR "/qev_Kormelandistavur.dat", dir_.path() / "qev_Kormelandistavur.dat");
  }
  // The archive beside the host: the built one's first `length` bytes.
  void CutArchive(std::size_t length) {
    const std::string whole = testfiles::ReadBytes(KV_BIN_DIR "/qev_Kormelandistavur.dat");
    testfiles::WriteBytes((dir_.path() / "qev_Kormelandistavur.dat").string(), whole.substr(0, length));
  }
  // Every line of the module's logs, times included.
  std::string Log() const {
    std::string all;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(dir_.path() / "Log" / "qev_Kormelandistavur", ec))
      all += testfiles::ReadBytes(f.path().string());
    return all;
  }
  // env: changes to the environment in the words of env(1), such as "-u SDL_AUDIODRIVER".
  HostRun Run(const std::string& program, const std::string& args, const std::string& env = "") {
    const fs::path copy = dir_.path() / fs::path(program).filename();
    if (!fs::exists(copy)) fs::copy_file(program, copy);
    HostRun r;
    // A watchdog, generous: a host that hangs is killed, and its status fails the test.
    const std::string command = "timeout -s KILL 120 env " + env + " '" + copy.string() + "' " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) r.text += buffer;
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(r.text);
    for (std::string line; std::getline(lines, line);) {
      const auto eq = line.find('=');
      if (eq != std::string::npos) r.out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return r;
  }
  const fs::path& path() const { return dir_.path(); }

 private:
  testfiles::TempDir dir_;
};

std::string Hex(const void* data, std::size_t size) {
  std::string s;
  char two[3];
  for (std::size_t i = 0; i < size; ++i) {
    std::snprintf(two, sizeof two, "%02x", static_cast<const unsigned char*>(data)[i]);
    s += two;
  }
  return s;
}

TEST(ModuleHost, CallingOrderDescriptionAndFinalizingTwice) {
  HostFolder folder(true);
  const HostRun r = folder.Run(KV_QT_HOST, "boundary");
  ASSERT_EQ(r.status, 0) << r.text;
  SCRIPT_INIT expected{};
  std::memcpy(expected.group, "Czytanie", 8);
  std::memcpy(expected.title, "Kormelandistavur", 16);
  std::memcpy(expected.name, "Kormelandistavur", 16);
  EXPECT_EQ(r.out.at("info"), Hex(&expected, sizeof expected)) << "160 bytes, zero-padded";
  EXPECT_EQ(r.out.at("show_before_init"), "-1");
  EXPECT_EQ(r.out.at("exer_before_init"), "0");
  EXPECT_EQ(r.out.at("panel_before_init"), "0");
  EXPECT_EQ(r.out.at("callback_before_init"), "0");
  EXPECT_EQ(r.out.at("init"), "0");
  EXPECT_EQ(r.out.at("panel"), "1");
  EXPECT_EQ(r.out.at("exer"), "1");
  EXPECT_EQ(r.out.at("prop"), "1");
  EXPECT_EQ(r.out.at("exer_after_finalize"), "0");
  EXPECT_EQ(r.out.at("panel_after_finalize"), "0");
  EXPECT_EQ(r.out.at("show_after_finalize"), "-1");
  EXPECT_EQ(r.out.at("callbacks"), "0");
}

TEST(ModuleHost, MissingArchiveFailsButEveryRunStillDeliversOneRecord) {
  HostFolder folder(false);
  for (const char* exit : {"", "leave"}) {
    SCOPED_TRACE(exit);
    const HostRun r = folder.Run(KV_QT_HOST, std::string("missing ") + exit);
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out.at("init"), "-1");
    EXPECT_EQ(r.out.at("failure").rfind(platform::ToCp1250("nie można otworzyć archiwum "), 0), 0u) << r.out.at("failure");
    EXPECT_EQ(r.out.at("panel_usable"), "1");
    EXPECT_EQ(r.out.at("show"), "0");
    EXPECT_EQ(r.out.at("show2"), "0");
    // The last record printed is the second run's: two callbacks, the host's numbers unchanged.
    EXPECT_EQ(r.out.at("callbacks"), "2");
    EXPECT_EQ(r.out.at("param1"), "8");
    EXPECT_EQ(r.out.at("param2"), "10");
    EXPECT_EQ(r.out.at("total"), "0");
  }
}

// A damaged archive fails the start as a missing one does, and the log says what is wrong.
TEST(ModuleHost, DamagedArchiveFailsTheStartLikeAMissingOne) {
  for (std::size_t length : {std::size_t{3000}, std::size_t{400000}}) {
    SCOPED_TRACE(length);
    HostFolder folder(false);
    folder.CutArchive(length);
    const HostRun r = folder.Run(KV_QT_HOST, "missing");
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out.at("init"), "-1");
    EXPECT_NE(r.out.at("failure").find(platform::ToCp1250(" jest uszkodzone: ")), std::string::npos) << r.out.at("failure");
    EXPECT_EQ(r.out.at("panel_usable"), "1");
    EXPECT_EQ(r.out.at("callbacks"), "2");
    EXPECT_EQ(r.out.at("total"), "0");
    // The log drops the module's name from its lines: the archive reads as "qev_.dat" there.
    const std::string log = folder.Log();
    const std::string damaged = platform::ToCp1250("qev_.dat jest uszkodzone: ");
    const std::size_t at = log.find(damaged);
    EXPECT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(damaged, at + 1), std::string::npos) << "one line for the damage\n" << log;
    EXPECT_NE(log.find(platform::ToCp1250("Wystąpił błąd przy ładowaniu zasobów (część 1).")), std::string::npos);
  }
}

TEST(ModuleHost, HostWithoutQtStartsRunsAndExitsEveryWay) {
  HostFolder folder(false);
  for (const char* mode : {"full", "no-dlclose", "no-finalize", "bare", "full answers"}) {
    SCOPED_TRACE(mode);
    const HostRun r = folder.Run(KV_C_HOST, mode);
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out.at("init"), "-1");
    EXPECT_EQ(r.out.at("show"), "0");
    EXPECT_EQ(r.out.at("callbacks"), "1");
    EXPECT_EQ(r.out.at("param1"), "11");
    EXPECT_EQ(r.out.at("param2"), "22");
    // A host in C finds the answers export and takes the record's layout; a run without
    // material has no task, so no answer.
    if (std::strstr(mode, "answers") != nullptr) {
      EXPECT_EQ(r.out.at("answers"), "0");
      EXPECT_EQ(r.out.at("total"), "0");
    } else {
      EXPECT_EQ(r.out.count("answers"), 0u);
    }
  }
}

// A host that finalizes and closes the library gets it out of the process: nothing of the
// library's (a thread's object with a destructor, for one) keeps it mapped. The Qt host starts
// with the archive, so the material has been parsed and names converted before the end.
TEST(ModuleHost, FinalizedAndClosedLibraryIsUnloaded) {
  for (const auto& [program, scenario, withArchive] :
       {std::tuple{KV_C_HOST, "full", false}, std::tuple{KV_QT_HOST, "boundary", true}}) {
    SCOPED_TRACE(program);
    HostFolder folder(withArchive);
    const HostRun r = folder.Run(program, scenario);
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_EQ(r.out.at("init"), withArchive ? "0" : "-1");
    EXPECT_EQ(r.out.at("still_loaded"), "0") << r.text;
  }
}

}  // namespace

namespace {

// The one run with real timers: a short training at the fast tempo, answered by key events sent
// the way the window system sends them, then Esc twice.
TEST(ModuleHost, ShortRunThroughTheExportsAnsweredByKeys) {
  HostFolder folder(true);
  const HostRun r = folder.Run(KV_QT_HOST, "run");
  ASSERT_EQ(r.status, 0) << r.text;
  EXPECT_EQ(r.out.at("init"), "0");
  EXPECT_EQ(r.out.at("show"), "0");
  EXPECT_EQ(r.out.at("callbacks"), "1");
  EXPECT_EQ(r.out.at("param1"), "3");
  EXPECT_EQ(r.out.at("param2"), "4");
  EXPECT_EQ(r.out.at("usrbreak"), "1");
  const int total = std::stoi(r.out.at("total"));
  EXPECT_GE(total, 2) << "two tasks were answered before Esc";
  EXPECT_EQ(std::stoi(r.out.at("correct")) + std::stoi(r.out.at("incorrect")), total);
  // One answer per recorded task, all before the record, summing up to it.
  EXPECT_EQ(r.out.at("answers"), r.out.at("total"));
  EXPECT_EQ(r.out.at("answers_right"), r.out.at("correct"));
  EXPECT_EQ(r.out.at("answers_corrections"), r.out.at("corrections"));
  EXPECT_EQ(r.out.at("answers_timedout"), r.out.at("timeexp"));
  EXPECT_EQ(r.out.at("answers_after_results"), "0");
  EXPECT_EQ(r.out.at("answers_out_of_order"), "0");
  EXPECT_EQ(r.out.at("answers_without_task"), "0");
  EXPECT_NE(r.out.at("props").find("KormelandistavurCBSzybkosc=szybkie; "), std::string::npos) << r.out.at("props");
  EXPECT_EQ(r.out.at("script"), "");
  // The day's log: Windows-1250 lines for the settings of the run and its closing.
  const std::string log = folder.Log();
  EXPECT_NE(log.find(" > W\xB3\x61\x9C\x63iwo\x9C\x63i: Poziom=1;"), std::string::npos) << "Właściwości";
  EXPECT_NE(log.find(" > Zamkni\xEA\x63ie: Ekranow=" + std::to_string(total) + ";"), std::string::npos);
  EXPECT_NE(log.find("UsrBreak=1;"), std::string::npos);
}

// Spoken feedback on, with SDL's silent driver, with SDL left to find the machine's own drivers
// (test machines have no sound card) and with a driver that does not exist; each host ends in
// each way a host can end. Every one ends by itself with status 0, and the player complains at
// most once, in the log (the missing driver's one line shows that the run did ask for a sound).
TEST(ModuleHost, WithSoundEveryHostEndsByItself) {
  struct Driver {
    const char* name;
    const char* env;
    int notices;  // -1: at most one
  };
  const Driver drivers[] = {{"dummy", "SDL_AUDIODRIVER=dummy", 0},
                            {"the machine's", "-u SDL_AUDIODRIVER", -1},
                            {"missing", "SDL_AUDIODRIVER=no-such-driver", 1}};
  const std::string notice = "D\x9Fwi\xEAk wy\xB3\xB9\x63zony do ko\xF1\x63\x61 pracy programu";
  for (const Driver& driver : drivers) {
    for (const char* end : {"", "leave", "finalize", "unload"}) {
      SCOPED_TRACE(std::string(driver.name) + " driver, end: " + end);
      HostFolder folder(true);
      const HostRun r = folder.Run(KV_QT_HOST, std::string("sound ") + end, driver.env);
      ASSERT_EQ(r.status, 0) << r.text;
      EXPECT_EQ(r.out.at("show"), "0");
      EXPECT_EQ(r.out.at("callbacks"), "1");
      const std::string log = folder.Log();
      std::size_t lines = 0;
      for (auto at = log.find(notice); at != std::string::npos; at = log.find(notice, at + 1)) ++lines;
      if (driver.notices >= 0) {
        EXPECT_EQ(lines, static_cast<std::size_t>(driver.notices)) << log;
      } else {
        EXPECT_LE(lines, 1u) << log;
      }
    }
  }
}

}  // namespace
