#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Flags of the wave player. The module passes 0 or 1; the archive adds kSoundMemory.
inline constexpr int kSoundSync = 0;    // play and return when the sound has finished
inline constexpr int kSoundAsync = 1;   // start playing and return at once
inline constexpr int kSoundMemory = 4;  // the data is a RIFF wave in memory, not a path

// Plays one sound at a time; a new sound or Stop cuts the current one off.
// Play returns nonzero when the sound started or played, 0 when it could not.
class WavePlayer {
 public:
  virtual ~WavePlayer() = default;
  virtual int PlayMemory(const std::uint8_t* data, std::size_t size, int flags) = 0;
  virtual int PlayFile(const std::string& path, int flags) = 0;
  virtual void Stop() = 0;
};

// The process-wide player. Until one is installed it is the SDL player.
WavePlayer& Sound();
void SetWavePlayer(WavePlayer* player);  // null: back to the SDL player

// The end of the process-wide SDL player's audio. No static destructor ever shuts it down: SDL's
// threads call dlopen, which waits for the loader's lock that exit and dlclose hold while
// destructors run. ShutdownSound closes the device and quits SDL's audio (a later sound starts
// them again); call it from a plain call, such as the module's finalisation.
void ShutdownSound();
// For a library's own teardown under dlclose: shuts the audio down where that is safe under the
// loader's lock, otherwise leaves SDL's audio running until the process ends; frees the player.
void ReleaseSoundOnUnload();
// Told once, in Polish, when the SDL player finds no audio and stops asking (null: nobody).
void SetSoundNotice(void (*notice)(const std::string& text));

// Records calls and answers with a preset result. For tests.
class RecordingWavePlayer : public WavePlayer {
 public:
  struct Call {
    enum Kind { Memory, File, StopCall } kind;
    std::vector<std::uint8_t> data;  // bytes as handed over, for Memory
    std::string path;                // for File
    int flags = 0;
  };
  int PlayMemory(const std::uint8_t* data, std::size_t size, int flags) override {
    calls.push_back({Call::Memory, std::vector<std::uint8_t>(data, data + size), {}, flags});
    return result;
  }
  int PlayFile(const std::string& path, int flags) override {
    calls.push_back({Call::File, {}, path, flags});
    return result;
  }
  void Stop() override { calls.push_back({Call::StopCall, {}, {}, 0}); }
  std::vector<Call> calls;
  int result = 1;
};

class ScopedWaveRecorder : public RecordingWavePlayer {
 public:
  ScopedWaveRecorder() { SetWavePlayer(this); }
  ~ScopedWaveRecorder() override { SetWavePlayer(nullptr); }
  ScopedWaveRecorder(const ScopedWaveRecorder&) = delete;
  ScopedWaveRecorder& operator=(const ScopedWaveRecorder&) = delete;
};

}  // namespace platform
