#pragma once
#include <cstdint>
#include <string>

#include "platform/WavePlayer.h"

struct SDL_RWops;

namespace platform {

namespace sdl {
struct Library;
}

// The default wave player over SDL2's audio subsystem. SDL is loaded and started on the first
// sound and shut down by Shutdown (or with a player of one's own). One device is opened and kept
// while the waves share its format. Without audio (SDL missing, it cannot start, or no device)
// every play answers 0; once SDL has said so the player stops asking for the rest of its life.
class SdlWavePlayer : public WavePlayer {
 public:
  SdlWavePlayer() = default;
  ~SdlWavePlayer() override;  // Shutdown
  SdlWavePlayer(const SdlWavePlayer&) = delete;
  SdlWavePlayer& operator=(const SdlWavePlayer&) = delete;

  int PlayMemory(const std::uint8_t* data, std::size_t size, int flags) override;
  int PlayFile(const std::string& path, int flags) override;
  void Stop() override;

  // Closes the device and quits SDL's audio; the next sound starts it again. It waits for SDL's
  // device and hot-plug threads, so it must not run while the loader holds its lock (a static
  // destructor, a library's destructor): those threads may be waiting in dlopen for that lock.
  void Shutdown();
  // Whether Shutdown may run while the loader holds its lock: the driver's threads never call
  // into the loader (SDL's silent and file drivers), or audio is not running.
  bool ShutdownSafeWhileUnloading() const;
  // Forgets the device and SDL's audio without a call to SDL, which then runs on by itself.
  void Abandon();

  // No audio for the rest of this player's life.
  bool Unavailable() const { return unavailable_; }
  // Bytes still waiting to be sounded (0 without a device).
  std::uint32_t QueuedBytes() const;
  // Sample frames of one device buffer (0 without a device).
  std::uint16_t BufferFrames() const { return device_ != 0 ? samples_ : 0; }

 private:
  int Play(SDL_RWops* rw, int flags);
  bool StartAudio();
  bool OpenDevice(int frequency, std::uint16_t format, std::uint8_t channels);
  void WaitForEnd(std::uint32_t bytes);
  void GiveUp(const std::string& why);

  const sdl::Library* sdl_ = nullptr;
  bool unavailable_ = false;
  bool audioStarted_ = false;
  bool quietDriver_ = false;  // dummy or disk: no thread of it enters the loader
  std::uint32_t device_ = 0;
  int frequency_ = 0;
  std::uint16_t format_ = 0;
  std::uint8_t channels_ = 0;
  std::uint16_t samples_ = 0;
};

}  // namespace platform
