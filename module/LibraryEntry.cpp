// Load and unload of the shared library. Loading does nothing but arm the exit detector;
// unloading with dlclose removes the forms and the module's own application object. At process
// exit the same teardown would run after Qt has torn itself down (and crash there), so it is
// skipped: the process is ending and the system takes the memory back.
#include <semaphore.h>

#include <cstdlib>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include "module/KormelandistavurClasses.h"

extern "C" int __cxa_atexit(void (*func)(void*), void* arg, void* dso);

namespace {

// Posted by the C library when the process exits, never by dlclose: the handler is registered
// for the main program (no library handle) and is libc's own function, so it stays valid after
// this library has been unloaded. Its few bytes are left allocated on purpose.
sem_t* processExiting = nullptr;

bool ProcessExiting() {
  int value = 0;
  return processExiting != nullptr && sem_getvalue(processExiting, &value) == 0 && value > 0;
}

__attribute__((constructor)) void OnLoad() {
  processExiting = static_cast<sem_t*>(std::malloc(sizeof(sem_t)));
  if (processExiting == nullptr) return;
#if defined(__SANITIZE_ADDRESS__)
  // Left on purpose; once the library is unloaded nothing of ours points at it any more.
  __lsan_ignore_object(processExiting);
#endif
  sem_init(processExiting, 0, 0);
  // Through void (*)(): sem_post takes its one pointer argument as the handler's would.
  __cxa_atexit(reinterpret_cast<void (*)(void*)>(reinterpret_cast<void (*)()>(&sem_post)), processExiting, nullptr);
}

__attribute__((destructor)) void OnUnload() {
  if (!ProcessExiting()) module::Unload();
}

}  // namespace
