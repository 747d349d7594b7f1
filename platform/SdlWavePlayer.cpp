// Placeholder until the SDL player lands.
#include "platform/WavePlayer.h"

namespace platform {
namespace {
class NullPlayer : public WavePlayer {
 public:
  int PlayMemory(const std::uint8_t*, std::size_t, int) override { return 0; }
  int PlayFile(const std::string&, int) override { return 0; }
  void Stop() override {}
};
WavePlayer*& Installed() {
  static WavePlayer* p = nullptr;
  return p;
}
}  // namespace
WavePlayer& Sound() {
  static NullPlayer fallback;
  return Installed() ? *Installed() : fallback;
}
void SetWavePlayer(WavePlayer* player) { Installed() = player; }
}  // namespace platform
