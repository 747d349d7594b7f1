// Start-up as a user meets it: from exec to the first window mapped on an X server (Xvfb, no
// window manager), for trening beside a minimal Qt window, and for trening with and without the
// exercise module beside it, which gives the module's share of trening's first window; and for
// trening on a class's database (40 learners with 50, 500 and 2,000 runs each, on a file and on
// a local PostgreSQL server), whose first window should not wait for the runs.
// Medians of interleaved runs; every figure is printed beside its baseline from the same run.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "bench/StoreFill.h"
#include "tests/common/PgServer.h"
#include "tests/common/TestFiles.h"

extern char** environ;

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRounds = 15;
constexpr int kWatchdogMs = 30000;

pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  for (const std::string& e : extraEnv) {
    const std::string key = e.substr(0, e.find('=') + 1);
    std::erase_if(env, [&](const std::string& have) { return have.rfind(key, 0) == 0; });
    env.push_back(e);
  }
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) return -1;
  return pid;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  for (int i = 0; i < 500; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// An X server of our own for the whole run.
class Xserver {
 public:
  bool Start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid_ = Spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten",
                  "tcp", "-noreset"},
                 {});
    close(fds[1]);
    if (pid_ < 0) return false;
    char number[16] = {};
    pollfd p{fds[0], POLLIN, 0};
    const bool ready = poll(&p, 1, kWatchdogMs) == 1 && read(fds[0], number, sizeof number - 1) > 0;
    close(fds[0]);
    if (!ready) return false;
    display_ = ":" + std::string(number, std::strlen(number) - (number[std::strlen(number) - 1] == '\n'));
    connection_ = xcb_connect(display_.c_str(), nullptr);
    if (xcb_connection_has_error(connection_)) return false;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    // Without a window manager every top-level window is a child of the root: its mapping is
    // a MapNotify there.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    return true;
  }
  ~Xserver() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
    if (pid_ > 0) Stop(pid_);
  }
  const std::string& display() const { return display_; }

  // Milliseconds from before the exec to the first window the program maps; nothing when it
  // maps none within the watchdog's time.
  std::optional<double> TimeToFirstWindow(const std::string& program, const std::vector<std::string>& args,
                                          const std::vector<std::string>& env) {
    while (xcb_generic_event_t* stale = xcb_poll_for_event(connection_)) std::free(stale);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> fullEnv{"DISPLAY=" + display_, "QT_QPA_PLATFORM=xcb"};
    fullEnv.insert(fullEnv.end(), env.begin(), env.end());
    const Clock::time_point start = Clock::now();
    const pid_t pid = Spawn(argv, fullEnv);
    if (pid < 0) return std::nullopt;
    std::optional<double> ms;
    const Clock::time_point deadline = start + std::chrono::milliseconds(kWatchdogMs);
    while (!ms && Clock::now() < deadline) {
      xcb_generic_event_t* event = xcb_poll_for_event(connection_);
      if (event == nullptr) {
        pollfd p{xcb_get_file_descriptor(connection_), POLLIN, 0};
        poll(&p, 1, 50);
        continue;
      }
      if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      }
      std::free(event);
    }
    Stop(pid);
    return ms;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Xserver x;
  if (!x.Start()) {
    std::fprintf(stderr, "bench_startup: Xvfb did not start\n");
    return 1;
  }
  // trening in two folders of its own: one with the module and its archive, one without.
  testfiles::TempDir withModule, withoutModule, data;
  for (const char* f : {"/trening", "/qev_Kormelandistavur.so", "/qev_Kormelandistavur.dat"}) {
    fs::copy_file(std::string(KV_BIN_DIR) + f, withModule.path() / (f + 1));
  }
  fs::copy_file(std::string(KV_BIN_DIR) + "/trening", withoutModule.path() / "trening");
  const std::vector<std::string> env{"SDL_AUDIODRIVER=dummy", "XDG_DATA_HOME=" + data.str(),
                                     "XDG_RUNTIME_DIR=" + data.str()};
  const std::vector<std::string> treningArgs{"--db", data.file("results.sqlite")};

  struct Figure {
    const char* name;
    std::string program;
    std::vector<std::string> args;
    std::vector<double> ms;
  };
  std::vector<Figure> figures{{"minimal Qt window", KV_BENCH_WINDOW, {}, {}},
                              {"trening without the module", withoutModule.file("trening"), treningArgs, {}},
                              {"trening", withModule.file("trening"), treningArgs, {}}};
  // The class's databases; their names live as long as the figures.
  static const char* const kClassNames[] = {"trening, 40 x 50 runs", "trening, 40 x 500 runs", "trening, 40 x 2,000 runs",
                                            "trening, 40 x 2,000 runs, server"};
  PgServer& pg = PgServer::Shared();
  const int sizes[] = {50, 500, 2000, 2000};
  for (int i = 0; i < 4; ++i) {
    QString target = QString::fromStdString(data.file("class-" + std::to_string(i) + ".sqlite"));
    if (i == 3) {
      if (!pg.Running()) {
        std::printf("  no PostgreSQL server, its figure is skipped: %s\n", pg.SkipReason().toLocal8Bit().constData());
        continue;
      }
      target = pg.Uri(pg.NewDatabase());
    }
    const QString failed = storefill::Fill(target, 40, sizes[i]);
    if (!failed.isEmpty()) {
      std::fprintf(stderr, "bench_startup: cannot fill %s: %s\n", kClassNames[i], failed.toLocal8Bit().constData());
      return 1;
    }
    figures.push_back({kClassNames[i], withModule.file("trening"), {"--db", target.toStdString()}, {}});
  }
  // One round unmeasured: the database is made and the caches are warm.
  for (int round = 0; round <= kRounds; ++round) {
    for (Figure& f : figures) {
      const std::optional<double> ms = x.TimeToFirstWindow(f.program, f.args, env);
      if (!ms) {
        std::fprintf(stderr, "bench_startup: %s mapped no window\n", f.name);
        return 1;
      }
      if (round > 0) f.ms.push_back(*ms);
    }
  }
  for (const Figure& f : figures) std::printf("  %-34s exec to first window mapped: %7.1f ms (median of %d)\n", f.name,
                                              Median(f.ms), kRounds);
  const double minimal = Median(figures[0].ms), bare = Median(figures[1].ms), trening = Median(figures[2].ms);
  std::printf("\nsummary (figure | baseline in the same run | target)\n");
  std::printf("  trening's first window: %.1f ms | minimal Qt window %.1f ms | ratio %.2f, <= 2: %s\n", trening, minimal,
              trening / minimal, trening <= 2 * minimal ? "met" : "MISSED");
  std::printf("  the module's share of it: %.1f ms | trening without the module %.1f ms | <= 5 ms: %s\n",
              trening - bare, bare, trening - bare <= 5 ? "met" : "MISSED");
  for (size_t i = 3; i < figures.size(); ++i) {
    const double ms = Median(figures[i].ms);
    const bool goal = figures[i].name == std::string(kClassNames[2]);
    std::printf("  %s, first window: %.1f ms | minimal Qt window %.1f ms | ratio %.2f%s\n", figures[i].name, ms, minimal,
                ms / minimal, goal ? (ms <= 2 * minimal ? ", <= 2: met" : ", <= 2: MISSED") : "");
  }
  PgServer::ShutdownShared();
  return 0;
}
