#include "platform/SdlWavePlayer.h"


#include <chrono>
#include <cstring>
#include <fstream>
#include <optional>
#include <thread>
#include <vector>

#include "platform/SdlLibrary.h"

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

using Clock = std::chrono::steady_clock;

void (*soundNotice)(const std::string&) = nullptr;

// A plain PCM format SDL converts from by itself: a device that refuses it is no device at all.
bool PlainFormat(int frequency, std::uint8_t channels) {
  return frequency >= 8000 && frequency <= 192000 && (channels == 1 || channels == 2);
}

}  // namespace

SdlWavePlayer::~SdlWavePlayer() { Shutdown(); }

void SdlWavePlayer::GiveUp(const std::string& why) {
  unavailable_ = true;
  // Now, in a plain call, rather than at the end: SDL's hot-plug thread goes with it.
  Shutdown();
  if (soundNotice != nullptr) soundNotice("Dźwięk wyłączony do końca pracy programu: " + why);
}

bool SdlWavePlayer::StartAudio() {
  if (unavailable_) return false;
  if (audioStarted_) return true;
  if (sdl_ == nullptr) sdl_ = sdl::Load();
  if (sdl_ == nullptr) {
    GiveUp(std::string("nie można załadować biblioteki SDL2 (") + sdl::LoadError() + ")");
    return false;
  }
  // Only the audio subsystem: the windows belong to Qt, and so do SIGINT and SIGTERM.
  sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (sdl_->InitSubSystem(SDL_INIT_AUDIO) != 0) {
    GiveUp(std::string("SDL nie uruchamia dźwięku (") + sdl_->GetError() + ")");
    return false;
  }
  audioStarted_ = true;
  const char* driver = sdl_->GetCurrentAudioDriver();
  const std::string name = driver != nullptr ? driver : "";
  quietDriver_ = name == "dummy" || name == "disk";
  return true;
}

void SdlWavePlayer::Shutdown() {
  if (device_ != 0) sdl_->CloseAudioDevice(device_);
  device_ = 0;
  if (audioStarted_) sdl_->QuitSubSystem(SDL_INIT_AUDIO);
  audioStarted_ = false;
}

void SdlWavePlayer::Abandon() {
  device_ = 0;
  audioStarted_ = false;
}

bool SdlWavePlayer::ShutdownSafeWhileUnloading() const { return !audioStarted_ || quietDriver_; }

bool SdlWavePlayer::OpenDevice(int frequency, std::uint16_t format, std::uint8_t channels) {
  if (device_ != 0 && frequency == frequency_ && format == format_ && channels == channels_) return true;
  if (device_ != 0) {
    sdl_->CloseAudioDevice(device_);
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
  device_ = sdl_->OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device_ == 0) {
    // A wave of an odd format may fail alone; a plain one failing means there is no device, and
    // asking again would only repeat the driver's complaints on every sound.
    if (PlainFormat(frequency, channels)) {
      const char* driver = sdl_->GetCurrentAudioDriver();
      GiveUp(std::string("brak urządzenia dźwiękowego (SDL, sterownik ") + (driver != nullptr ? driver : "?") +
             ": " + sdl_->GetError() + ")");
    }
    return false;
  }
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
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(lengthMs + 2000);
  while (sdl_->GetQueuedAudioSize(device_) > 0 && sdl_->GetAudioDeviceStatus(device_) == SDL_AUDIO_PLAYING &&
         Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // The last block handed to the device still sounds for up to one buffer.
  if (frequency_ > 0) std::this_thread::sleep_for(std::chrono::microseconds(samples_ * 1000000ull / static_cast<unsigned>(frequency_)));
}

int SdlWavePlayer::Play(SDL_RWops* rw, int flags) {
  if (rw == nullptr) return 0;
  SDL_AudioSpec spec{};
  Uint8* wave = nullptr;
  Uint32 length = 0;
  if (sdl_->LoadWAV_RW(rw, 1, &spec, &wave, &length) == nullptr) return 0;
  int result = 0;
  if (OpenDevice(spec.freq, spec.format, spec.channels)) {
    sdl_->ClearQueuedAudio(device_);
    if (sdl_->QueueAudio(device_, wave, length) == 0) {
      sdl_->PauseAudioDevice(device_, 0);
      result = 1;
    }
  }
  sdl_->FreeWAV(wave);
  if (result != 0 && (flags & kSoundAsync) == 0) WaitForEnd(length);
  return result;
}

int SdlWavePlayer::PlayMemory(const std::uint8_t* data, std::size_t size, int flags) {
  if (data == nullptr || size == 0 || size > static_cast<std::size_t>(SDL_MAX_SINT32)) return 0;
  // SDL reads the wave too, so it is started first; without audio there is nothing to read for.
  if (!StartAudio()) return 0;
  const std::optional<std::size_t> sizeField = OverlongDataChunk(data, size);
  if (!sizeField) return Play(sdl_->RWFromConstMem(data, static_cast<int>(size)), flags);
  // A cut or damaged wave plays as far as its samples go, from a copy whose data chunk claims
  // only the bytes that are there; the caller's buffer stays as it is.
  std::vector<std::uint8_t> clipped(data, data + size);
  PutLe32(clipped.data() + *sizeField, static_cast<std::uint32_t>(size - *sizeField - 4));
  return Play(sdl_->RWFromConstMem(clipped.data(), static_cast<int>(size)), flags);
}

int SdlWavePlayer::PlayFile(const std::string& path, int flags) {
  // Read whole, as far as the file's length goes, so that a file is held to the same sizes as a
  // wave in memory.
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) return 0;
  const std::streamoff length = file.tellg();
  if (length <= 0 || length > SDL_MAX_SINT32) return 0;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  file.seekg(0);
  file.read(reinterpret_cast<char*>(bytes.data()), length);
  return PlayMemory(bytes.data(), static_cast<std::size_t>(file.gcount()), flags);
}

void SdlWavePlayer::Stop() {
  if (device_ == 0) return;
  sdl_->PauseAudioDevice(device_, 1);
  sdl_->ClearQueuedAudio(device_);
}

std::uint32_t SdlWavePlayer::QueuedBytes() const {
  return device_ != 0 ? sdl_->GetQueuedAudioSize(device_) : 0;
}

namespace {

// Plain pointers: the player is made on first use and never destroyed by a static destructor.
WavePlayer* installed = nullptr;
SdlWavePlayer* sdlPlayer = nullptr;

}  // namespace

WavePlayer& Sound() {
  if (installed != nullptr) return *installed;
  if (sdlPlayer == nullptr) sdlPlayer = new SdlWavePlayer;
  return *sdlPlayer;
}

void SetWavePlayer(WavePlayer* player) { installed = player; }

void ShutdownSound() {
  if (sdlPlayer != nullptr) sdlPlayer->Shutdown();
}

void ReleaseSoundOnUnload() {
  if (sdlPlayer == nullptr) return;
  // SDL stays loaded, so where its threads may be waiting for the loader they keep running code
  // that stays, and end with the process.
  if (!sdlPlayer->ShutdownSafeWhileUnloading()) sdlPlayer->Abandon();
  delete sdlPlayer;
  sdlPlayer = nullptr;
  soundNotice = nullptr;
}

void SetSoundNotice(void (*notice)(const std::string& text)) { soundNotice = notice; }

}  // namespace platform
