#pragma once
#include <cstdint>

#include "platform/WavePlayer.h"

struct SDL_RWops;

namespace platform {

// The default wave player over SDL2's audio subsystem. SDL is started on the first sound and
// shut down with the player. One device is opened and kept while the waves share its format.
// Without audio (SDL cannot start or no device opens) every play answers 0.
class SdlWavePlayer : public WavePlayer {
 public:
  SdlWavePlayer() = default;
  ~SdlWavePlayer() override;
  SdlWavePlayer(const SdlWavePlayer&) = delete;
  SdlWavePlayer& operator=(const SdlWavePlayer&) = delete;

  int PlayMemory(const std::uint8_t* data, std::size_t size, int flags) override;
  int PlayFile(const std::string& path, int flags) override;
  void Stop() override;

  // Bytes still waiting to be sounded (0 without a device).
  std::uint32_t QueuedBytes() const;
  // Sample frames of one device buffer (0 without a device).
  std::uint16_t BufferFrames() const { return device_ != 0 ? samples_ : 0; }

 private:
  int Play(SDL_RWops* rw, int flags);
  bool StartAudio();
  bool OpenDevice(int frequency, std::uint16_t format, std::uint8_t channels);
  void WaitForEnd(std::uint32_t bytes);

  bool audioTried_ = false;
  bool audioStarted_ = false;
  std::uint32_t device_ = 0;
  int frequency_ = 0;
  std::uint16_t format_ = 0;
  std::uint8_t channels_ = 0;
  std::uint16_t samples_ = 0;
};

}  // namespace platform
