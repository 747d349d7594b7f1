// Measures one start inside a fresh process and prints its microseconds:
//   bare    constructing a QApplication
//   module  dlopen + InitializeScriptForms + FinalizeScriptForms + dlclose of the module beside
//           this program, with the QApplication already made
#include <dlfcn.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "include/ScriptModule.h"

namespace {

std::string Beside(const char* file) {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return file;
  path[n] = '\0';
  std::string dir(path);
  return dir.substr(0, dir.rfind('/') + 1) + file;
}

double Micros(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
  const bool module = argc > 1 && std::strcmp(argv[1], "module") == 0;
  auto start = std::chrono::steady_clock::now();
  QApplication app(argc, argv);
  if (!module) {
    std::printf("%.1f\n", Micros(start));
    return 0;
  }
  start = std::chrono::steady_clock::now();
  void* lib = dlopen(Beside("qev_Kormelandistavur.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) return 3;
  auto init = reinterpret_cast<int (*)(TApplication*, TScreen*)>(dlsym(lib, "InitializeScriptForms"));
  auto finalize = reinterpret_cast<void (*)()>(dlsym(lib, "FinalizeScriptForms"));
  if (init == nullptr || finalize == nullptr) return 4;
  const int rc = init(reinterpret_cast<TApplication*>(&app), reinterpret_cast<TScreen*>(app.primaryScreen()));
  finalize();
  dlclose(lib);
  std::printf("%.1f\n", Micros(start));
  return rc == 0 ? 0 : 5;
}
