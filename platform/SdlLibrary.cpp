#include "platform/SdlLibrary.h"

#include <dlfcn.h>

#include <algorithm>

#include <string>

namespace platform::sdl {
namespace {

// Plain data only: nothing here has a destructor for the loader to run.
bool tried = false;
bool loaded = false;
Library library{};
char error[256] = "";

void Fail(const char* what) {
  std::string text = what;
  if (const char* reason = dlerror()) text += std::string(": ") + reason;
  text.copy(error, sizeof error - 1);
  error[std::min(text.size(), sizeof error - 1)] = '\0';
}

template <class F>
bool Resolve(void* handle, F& slot, const char* name) {
  slot = reinterpret_cast<F>(dlsym(handle, name));
  if (slot == nullptr) Fail(name);
  return slot != nullptr;
}

}  // namespace

const Library* Load() {
  if (tried) return loaded ? &library : nullptr;
  tried = true;
  void* handle = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    Fail("libSDL2-2.0.so.0");
    return nullptr;
  }
  Library& l = library;
  loaded = Resolve(handle, l.SetHint, "SDL_SetHint") && Resolve(handle, l.InitSubSystem, "SDL_InitSubSystem") &&
           Resolve(handle, l.QuitSubSystem, "SDL_QuitSubSystem") && Resolve(handle, l.GetError, "SDL_GetError") &&
           Resolve(handle, l.GetCurrentAudioDriver, "SDL_GetCurrentAudioDriver") &&
           Resolve(handle, l.OpenAudioDevice, "SDL_OpenAudioDevice") &&
           Resolve(handle, l.CloseAudioDevice, "SDL_CloseAudioDevice") &&
           Resolve(handle, l.PauseAudioDevice, "SDL_PauseAudioDevice") &&
           Resolve(handle, l.GetAudioDeviceStatus, "SDL_GetAudioDeviceStatus") &&
           Resolve(handle, l.QueueAudio, "SDL_QueueAudio") &&
           Resolve(handle, l.GetQueuedAudioSize, "SDL_GetQueuedAudioSize") &&
           Resolve(handle, l.ClearQueuedAudio, "SDL_ClearQueuedAudio") &&
           Resolve(handle, l.RWFromConstMem, "SDL_RWFromConstMem") &&
           Resolve(handle, l.LoadWAV_RW, "SDL_LoadWAV_RW") && Resolve(handle, l.FreeWAV, "SDL_FreeWAV");
  // A library without one of them is no SDL2 we can use; the handle stays open all the same,
  // as it would after a successful load.
  return loaded ? &library : nullptr;
}

const char* LoadError() { return error; }

}  // namespace platform::sdl
