#pragma once
// SDL2, loaded when the first sound plays instead of linked: a module that never sounds never
// pays for SDL and its libraries, and nothing of SDL is torn down by the loader with the module.
// SDL's own headers give the types; only the few functions the wave player calls are resolved.
#include <SDL.h>

namespace platform::sdl {

struct Library {
  decltype(&SDL_SetHint) SetHint;
  decltype(&SDL_InitSubSystem) InitSubSystem;
  decltype(&SDL_QuitSubSystem) QuitSubSystem;
  decltype(&SDL_GetError) GetError;
  decltype(&SDL_GetCurrentAudioDriver) GetCurrentAudioDriver;
  decltype(&SDL_OpenAudioDevice) OpenAudioDevice;
  decltype(&SDL_CloseAudioDevice) CloseAudioDevice;
  decltype(&SDL_PauseAudioDevice) PauseAudioDevice;
  decltype(&SDL_GetAudioDeviceStatus) GetAudioDeviceStatus;
  decltype(&SDL_QueueAudio) QueueAudio;
  decltype(&SDL_GetQueuedAudioSize) GetQueuedAudioSize;
  decltype(&SDL_ClearQueuedAudio) ClearQueuedAudio;
  decltype(&SDL_RWFromConstMem) RWFromConstMem;
  decltype(&SDL_LoadWAV_RW) LoadWAV_RW;
  decltype(&SDL_FreeWAV) FreeWAV;
};

// The library, loaded on the first call; null when it or one of its functions is missing (the
// reason is in LoadError()). It stays loaded for the rest of the process: SDL's threads may
// still run its code after the module that started them has gone.
const Library* Load();
const char* LoadError();

}  // namespace platform::sdl
