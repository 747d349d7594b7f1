#include "platform/SdlWavePlayer.h"

#include <SDL.h>

#include <cstring>
#include <optional>
#include <vector>

namespace platform {

namespace {

std::uint32_t Le32(const std::uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// SDL reserves the size a wave's data chunk claims before it reads the chunk, so a damaged size
// (0xFFFFFFFF) costs 4 GiB. The chunks are stepped through as SDL steps through them (after
// "RIFF", size and "WAVE", or after a bare "WAVE"; bodies padded to an even length), and the
// first data chunk is the one SDL reads. Answers where that chunk's size field lies when the size
// runs past the end of the bytes.
std::optional<std::size_t> OverlongDataChunk(const std::uint8_t* data, std::size_t size) {
  std::uint64_t at = 0;
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) {
    at = 12;
  } else if (size >= 8 && std::memcmp(data, "WAVE", 4) == 0) {
    at = 4;
  } else {
    return std::nullopt;
  }
  while (at + 8 <= size) {
    const std::uint32_t length = Le32(data + at + 4);
    const std::uint64_t body = at + 8;
    if (std::memcmp(data + at, "data", 4) == 0) {
      if (body + length <= size) return std::nullopt;
      return static_cast<std::size_t>(at + 4);
    }
    at = body + length + (length & 1u);
  }
  return std::nullopt;
}

}  // namespace

SdlWavePlayer::~SdlWavePlayer() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlWavePlayer::StartAudio() {
  if (!audioTried_) {
    audioTried_ = true;
    // Only the audio subsystem: the windows belong to Qt.
    audioStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  return audioStarted_;
}

bool SdlWavePlayer::OpenDevice(int frequency, std::uint16_t format, std::uint8_t channels) {
  if (device_ != 0 && frequency == frequency_ && format == format_ && channels == channels_) return true;
  if (device_ != 0) {
    SDL_CloseAudioDevice(device_);
    device_ = 0;
  }
  SDL_AudioSpec want{};
  want.freq = frequency;
  want.format = format;
  want.channels = channels;
  // About 10 ms a buffer: a stop, the wait for the end and closing the device stay prompt.
  // Also at the lowest rates a damaged header can give: a buffer is one sample at least.
  want.samples = 1;
  while (want.samples < 4096 && want.samples * 2 * 64 <= frequency) want.samples *= 2;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts the wave's format to the device's itself.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) return false;
  frequency_ = frequency;
  format_ = format;
  channels_ = channels;
  samples_ = have.samples != 0 ? have.samples : want.samples;
  return true;
}

void SdlWavePlayer::WaitForEnd(std::uint32_t bytes) {
  const std::uint64_t bytesPerSecond =
      static_cast<std::uint64_t>(frequency_) * channels_ * (SDL_AUDIO_BITSIZE(format_) / 8);
  const std::uint64_t lengthMs = bytesPerSecond != 0 ? bytes * 1000ull / bytesPerSecond : 0;
  // A stalled driver must not hang the caller: give up well after the sound should have ended.
  const std::uint64_t deadline = SDL_GetTicks64() + lengthMs + 2000;
  while (SDL_GetQueuedAudioSize(device_) > 0 && SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING &&
         SDL_GetTicks64() < deadline) {
    SDL_Delay(2);
  }
  // The last block handed to the device still sounds for up to one buffer.
  if (frequency_ > 0) SDL_Delay(static_cast<Uint32>(samples_ * 1000u / static_cast<unsigned>(frequency_)));
}

int SdlWavePlayer::Play(SDL_RWops* rw, int flags) {
  if (rw == nullptr) return 0;
  SDL_AudioSpec spec{};
  Uint8* wave = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV_RW(rw, 1, &spec, &wave, &length) == nullptr) return 0;
  int result = 0;
  if (StartAudio() && OpenDevice(spec.freq, spec.format, spec.channels)) {
    SDL_ClearQueuedAudio(device_);
    if (SDL_QueueAudio(device_, wave, length) == 0) {
      SDL_PauseAudioDevice(device_, 0);
      result = 1;
    }
  }
  SDL_FreeWAV(wave);
  if (result != 0 && (flags & kSoundAsync) == 0) WaitForEnd(length);
  return result;
}

int SdlWavePlayer::PlayMemory(const std::uint8_t* data, std::size_t size, int flags) {
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(SDL_MAX_SINT32)) return 0;
  const std::optional<std::size_t> sizeField = OverlongDataChunk(data, size);
  if (!sizeField) return Play(SDL_RWFromConstMem(data, static_cast<int>(size)), flags);
  // A cut or damaged wave plays as far as its samples go, from a copy whose data chunk claims
  // only the bytes that are there; the caller's buffer stays as it is.
  std::vector<std::uint8_t> clipped(data, data + size);
  PutLe32(clipped.data() + *sizeField, static_cast<std::uint32_t>(size - *sizeField - 4));
  return Play(SDL_RWFromConstMem(clipped.data(), static_cast<int>(size)), flags);
}

int SdlWavePlayer::PlayFile(const std::string& path, int flags) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (rw == nullptr) return 0;
  // Read whole, as far as the file's length goes, so that a file is held to the same sizes as a
  // wave in memory.
  const Sint64 length = SDL_RWsize(rw);
  std::vector<std::uint8_t> bytes(length > 0 && length <= SDL_MAX_SINT32 ? static_cast<std::size_t>(length) : 0);
  const std::size_t read = bytes.empty() ? 0 : SDL_RWread(rw, bytes.data(), 1, bytes.size());
  SDL_RWclose(rw);
  return PlayMemory(bytes.data(), read, flags);
}

void SdlWavePlayer::Stop() {
  if (device_ == 0) return;
  SDL_PauseAudioDevice(device_, 1);
  SDL_ClearQueuedAudio(device_);
}

std::uint32_t SdlWavePlayer::QueuedBytes() const {
  return device_ != 0 ? SDL_GetQueuedAudioSize(device_) : 0;
}

namespace {
WavePlayer*& Installed() {
  static WavePlayer* p = nullptr;
  return p;
}
}  // namespace

WavePlayer& Sound() {
  static SdlWavePlayer player;
  return Installed() ? *Installed() : player;
}

void SetWavePlayer(WavePlayer* player) { Installed() = player; }

}  // namespace platform
