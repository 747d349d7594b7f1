// The wave player over arbitrary bytes: a damaged wave must give 0 or play, never crash.
// Runs with SDL's dummy driver; every sound is started without waiting and stopped at once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/SdlWavePlayer.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static platform::SdlWavePlayer player;
  player.PlayMemory(data, size, platform::kSoundAsync | platform::kSoundMemory);
  player.Stop();
  return 0;
}
