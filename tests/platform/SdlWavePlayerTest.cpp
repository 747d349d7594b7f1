#include "platform/SdlWavePlayer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>

#include "common/TestFiles.h"

namespace {

// A 16-bit mono PCM wave of the given length, silent.
std::string Wave(int milliseconds, int rate = 8000) {
  const std::int32_t samples = rate * milliseconds / 1000;
  const std::int32_t dataBytes = samples * 2;
  std::string w = "RIFF";
  testfiles::PutInt(w, 36 + dataBytes);
  w += "WAVEfmt ";
  testfiles::PutInt(w, 16);
  w += std::string("\x01\x00\x01\x00", 4);  // PCM, one channel
  testfiles::PutInt(w, rate);
  testfiles::PutInt(w, rate * 2);
  w += std::string("\x02\x00\x10\x00", 4);  // block align 2, 16 bits
  w += "data";
  testfiles::PutInt(w, dataBytes);
  w += std::string(static_cast<std::size_t>(dataBytes), '\0');
  return w;
}

const std::uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const std::uint8_t*>(s.data()); }

// While it lives, notes the largest block SDL asks for, and refuses blocks above 64 MiB so that
// a wave claiming gigabytes fails here instead of taking the memory.
class SdlAllocations {
 public:
  SdlAllocations() {
    SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
    largest_ = 0;
    SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, free_);
  }
  ~SdlAllocations() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
  SdlAllocations(const SdlAllocations&) = delete;
  SdlAllocations& operator=(const SdlAllocations&) = delete;

  std::size_t Largest() const { return largest_; }

 private:
  // The audio thread allocates too.
  static bool Allowed(std::size_t bytes) {
    std::size_t seen = largest_;
    while (bytes > seen && !largest_.compare_exchange_weak(seen, bytes)) {
    }
    return bytes <= (std::size_t{64} << 20);
  }
  static void* SDLCALL Malloc(std::size_t bytes) { return Allowed(bytes) ? malloc_(bytes) : nullptr; }
  static void* SDLCALL Calloc(std::size_t count, std::size_t bytes) {
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, bytes, &total)) total = SIZE_MAX;
    return Allowed(total) ? calloc_(count, bytes) : nullptr;
  }
  static void* SDLCALL Realloc(void* block, std::size_t bytes) {
    return Allowed(bytes) ? realloc_(block, bytes) : nullptr;
  }

  static inline SDL_malloc_func malloc_ = nullptr;
  static inline SDL_calloc_func calloc_ = nullptr;
  static inline SDL_realloc_func realloc_ = nullptr;
  static inline SDL_free_func free_ = nullptr;
  static inline std::atomic<std::size_t> largest_{0};
};

TEST(SdlWavePlayer, AsyncStartQueuesAndStopClears) {
  platform::SdlWavePlayer player;
  const std::string wave = Wave(2000);
  ASSERT_NE(player.PlayMemory(Bytes(wave), wave.size(), platform::kSoundAsync | platform::kSoundMemory), 0);
  EXPECT_GT(player.QueuedBytes(), 0u);  // two seconds cannot have been sounded yet
  player.Stop();
  EXPECT_EQ(player.QueuedBytes(), 0u);

  // A new sound cuts the one still queued off, also at another format (the device is reopened).
  ASSERT_NE(player.PlayMemory(Bytes(wave), wave.size(), platform::kSoundAsync), 0);
  const std::string other = Wave(1000, 11025);
  ASSERT_NE(player.PlayMemory(Bytes(other), other.size(), platform::kSoundAsync), 0);
  EXPECT_LE(player.QueuedBytes(), 11025u * 2);
  player.Stop();
}

TEST(SdlWavePlayer, ADeviceBufferLastsAFewMillisecondsAtAnyRate) {
  // A buffer of a slow rate would hold up a stop and the closing of the device for as long
  // as it sounds (64 frames at 12 Hz: over five seconds).
  platform::SdlWavePlayer player;
  for (int rate : {12, 4000, 22050, 48000}) {
    SCOPED_TRACE(rate);
    const std::string wave = Wave(1000, rate);
    ASSERT_NE(player.PlayMemory(Bytes(wave), wave.size(), platform::kSoundAsync), 0);
    player.Stop();
    ASSERT_GT(player.BufferFrames(), 0);
    EXPECT_LE(player.BufferFrames() * 1000.0 / rate, std::max(16.0, 1000.0 / rate));
  }
}

TEST(SdlWavePlayer, SyncPlayReturnsWhenTheSoundIsOut) {
  platform::SdlWavePlayer player;
  const std::string wave = Wave(5);
  EXPECT_NE(player.PlayMemory(Bytes(wave), wave.size(), platform::kSoundSync), 0);
  EXPECT_EQ(player.QueuedBytes(), 0u);
}

TEST(SdlWavePlayer, FilesPlayByPath) {
  testfiles::TempDir dir;
  testfiles::WriteBytes(dir.file("w.wav"), Wave(1000));
  testfiles::WriteBytes(dir.file("text.wav"), "just text");
  platform::SdlWavePlayer player;
  EXPECT_NE(player.PlayFile(dir.file("w.wav"), platform::kSoundAsync), 0);
  player.Stop();
  EXPECT_EQ(player.PlayFile(dir.file("text.wav"), platform::kSoundAsync), 0);
  EXPECT_EQ(player.PlayFile(dir.file("missing.wav"), platform::kSoundAsync), 0);
}

TEST(SdlWavePlayer, WhatIsNoWaveGivesZero) {
  platform::SdlWavePlayer player;
  const std::string wave = Wave(100);
  std::string badFormat = wave;
  badFormat[20] = 0x55;  // an unknown encoding
  const std::string cases[] = {"", "not a wave at all", "RIFF", wave.substr(0, 30), badFormat};
  for (const std::string& bytes : cases) {
    EXPECT_EQ(player.PlayMemory(Bytes(bytes), bytes.size(), platform::kSoundSync), 0) << bytes.size();
  }
  EXPECT_EQ(player.PlayMemory(nullptr, 10, platform::kSoundSync), 0);
  player.Stop();
}

TEST(SdlWavePlayer, ADataChunkLongerThanTheWavePlaysTheSamplesThatAreThere) {
  // The data chunk claims 4 GiB; one second of samples follows its header. SDL also reads a
  // wave that starts at "WAVE", without the RIFF header.
  std::string riff = Wave(1000);
  const std::size_t samples = riff.size() - 44;
  riff.replace(40, 4, "\xFF\xFF\xFF\xFF");
  testfiles::TempDir dir;
  platform::SdlWavePlayer player;
  for (const std::string& wave : {riff, riff.substr(8)}) {
    SCOPED_TRACE(wave.substr(0, 4));
    testfiles::WriteBytes(dir.file("cut.wav"), wave);
    SdlAllocations allocations;
    ASSERT_NE(player.PlayMemory(Bytes(wave), wave.size(), platform::kSoundAsync | platform::kSoundMemory), 0);
    EXPECT_GT(player.QueuedBytes(), 0u);
    EXPECT_LE(player.QueuedBytes(), samples);
    ASSERT_NE(player.PlayFile(dir.file("cut.wav"), platform::kSoundAsync), 0);
    EXPECT_LE(player.QueuedBytes(), samples);
    player.Stop();
    EXPECT_LE(allocations.Largest(), wave.size()) << "memory beyond the bytes of the wave";
  }
  // The caller's bytes are left as they were.
  EXPECT_EQ(riff.substr(40, 4), "\xFF\xFF\xFF\xFF");
}

int notices = 0;
void CountNotice(const std::string&) { ++notices; }

TEST(SdlWavePlayer, NoAudioDriverGivesZeroAndIsToldOnce) {
  // SDL's audio state lives for the process, so this runs in a fresh one.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string wave = Wave(100);
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        platform::SetSoundNotice(&CountNotice);
        platform::SdlWavePlayer player;
        int played = 0;
        for (int flags : {platform::kSoundSync, platform::kSoundAsync, platform::kSoundSync}) {
          played += player.PlayMemory(Bytes(wave), wave.size(), flags);
        }
        player.Stop();
        std::_Exit(played == 0 && player.QueuedBytes() == 0 && player.Unavailable() && notices == 1 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(SdlWavePlayer, AfterShutdownTheNextSoundStartsAudioAgain) {
  const std::string wave = Wave(500);
  platform::SdlWavePlayer player;
  ASSERT_NE(player.PlayMemory(Bytes(wave), wave.size(), platform::kSoundAsync), 0);
  EXPECT_GT(player.QueuedBytes(), 0u);
  player.Shutdown();
  EXPECT_EQ(player.QueuedBytes(), 0u);
  EXPECT_EQ(player.BufferFrames(), 0u);
  ASSERT_NE(player.PlayMemory(Bytes(wave), wave.size(), platform::kSoundAsync), 0);
  EXPECT_GT(player.QueuedBytes(), 0u);
  EXPECT_TRUE(player.ShutdownSafeWhileUnloading()) << "the silent driver has no thread that enters the loader";
  player.Stop();
}

TEST(SdlWavePlayer, SoundIsTheSdlPlayerUnlessReplaced) {
  EXPECT_NE(dynamic_cast<platform::SdlWavePlayer*>(&platform::Sound()), nullptr);
  {
    platform::ScopedWaveRecorder recorder;
    EXPECT_EQ(&platform::Sound(), &recorder);
  }
  EXPECT_NE(dynamic_cast<platform::SdlWavePlayer*>(&platform::Sound()), nullptr);
}

}  // namespace
