#pragma once
// The exports of a module library, looked up with dlsym. Shared by the test hosts.
#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "include/ScriptModule.h"

typedef struct HostLibrary {
  void* handle;
  int (*InitializeScriptForms)(TApplication*, TScreen*);
  int (*ShowExerForm)(long, long);
  void* (*GetExerFormAddress)(void);
  void* (*GetPropFormAddress)(void);
  void* (*GetPanelAddress)(void);
  void (*FinalizeScriptForms)(void);
  void (*GetScriptInfo)(SCRIPT_INIT*);
  int (*SetCallbackFunction)(TRN_RESULTS_CALLBACK);
  const char* (*GetResultsString)(uint32_t);
  int (*SetAnswerCallback)(TRN_ANSWER_CALLBACK); /* optional: null when the module has none */
  const char* (*GetStartFailure)(void); /* optional: NULL when the library lacks it */
} HostLibrary;

/* The path of qev_Kormelandistavur.so beside the running program into path; 0 when it cannot tell. */
static inline int HostLibraryPath(char* path, size_t size) {
  ssize_t n = readlink("/proc/self/exe", path, size - 1);
  if (n <= 0) return 0;
  path[n] = '\0';
  char* slash = strrchr(path, '/');
  if (slash == NULL) return 0;
  snprintf(slash + 1, size - (size_t)(slash + 1 - path), "%s", "qev_Kormelandistavur.so");
  return 1;
}

/* Opens qev_Kormelandistavur.so beside the running program; 0 when it or an export is missing. */
static inline int OpenHostLibrary(HostLibrary* lib) {
  char path[PATH_MAX];
  if (!HostLibraryPath(path, sizeof path)) return 0;
  memset(lib, 0, sizeof *lib);
  lib->handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (lib->handle == NULL) {
    fprintf(stderr, "dlopen: %s\n", dlerror());
    return 0;
  }
#define KV_SYM(name)                                            \
  *(void**)(&lib->name) = dlsym(lib->handle, #name);            \
  if (lib->name == NULL) {                                      \
    fprintf(stderr, "missing export %s\n", #name);              \
    return 0;                                                   \
  }
  KV_SYM(InitializeScriptForms)
  KV_SYM(ShowExerForm)
  KV_SYM(GetExerFormAddress)
  KV_SYM(GetPropFormAddress)
  KV_SYM(GetPanelAddress)
  KV_SYM(FinalizeScriptForms)
  KV_SYM(GetScriptInfo)
  KV_SYM(SetCallbackFunction)
  KV_SYM(GetResultsString)
#undef KV_SYM
  *(void**)(&lib->SetAnswerCallback) = dlsym(lib->handle, "SetAnswerCallback");
  *(void**)(&lib->GetStartFailure) = dlsym(lib->handle, "GetStartFailure");
  return 1;
}
