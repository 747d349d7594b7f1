// The archive's sounds: an entry or a loose file played through the wave player (SDL).
#include "platform/WavePlayer.h"
#include "support/ResDatFile.h"

int RESDATFILE::PlayWave(const std::string& name, int flags, bool fromDisk) {
  if (fromDisk) {
    const int result = platform::Sound().PlayFile(name, flags);
    return result != 0 ? result : -1;
  }
  const int index = FindEntry(name);
  if (index < 0) return -1;
  return PlayWaveAt(index, flags);
}

int RESDATFILE::PlayWaveAt(int index, int flags) {
  if (waveBuffer_ == nullptr || index < 0 || static_cast<std::size_t>(index) >= directory_.size()) return 0;
  // The player may still be reading the buffer from an asynchronous start: stop it first.
  platform::Sound().Stop();
  const std::vector<char> bytes = ReadEntry(index);
  std::vector<std::uint8_t>& buffer = *waveBuffer_;
  buffer.assign(bytes.begin(), bytes.end());
  return platform::Sound().PlayMemory(buffer.data(), buffer.size(), flags | platform::kSoundMemory);
}
