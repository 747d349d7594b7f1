// The archive the build packs: everything the module asks it for is there and decodes.
#include <SDL.h>
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "common/FakeSettingsPage.h"
#include "common/TestFiles.h"
#include "engine/Material.h"
#include "platform/CodePage.h"
#include "platform/HostDir.h"
#include "platform/ImageControl.h"
#include "support/ResDatFile.h"

namespace {

// The macro has to expand to a string literal, since the two adjacent literals are joined at
// compile time.
const std::string kArchivePath = KV_BIN_DIR "/qev_Kormelandistavur.dat";

// The clock's frame table: the picture number each tile shows in frame k.
int PictureOf(int k, int tile) {
  // The quarters fill one after another: tile 4 in frames 1 to 15, 6 up to 30, 7 up to 45 and 5
  // after that, which is counter-clockwise from the top. A full quarter keeps its last picture, an
  // untouched one shows 0x00. In frame 20, tile 4 shows 0x10, tile 6 shows 0x14, and 5 and 7 show
  // 0x00. Frame 60 has its own picture for the top strip and the four quarters.
  if (k == 60) return tile == 0 || tile >= 4 ? 0x3C : 0x00;
  switch (tile) {
    case 4: return k <= 15 ? k : 0x10;
    case 6: return k <= 15 ? 0x00 : k <= 30 ? k : 0x1F;
    case 5: return k <= 45 ? 0x00 : k;
    case 7: {
      if (k <= 30) return 0x00;
      if (k <= 45) return k;
      // Several late frames share one picture of this tile, such as 0x33 for 51 to 55. Frame 60
      // has returned above, so at() finds 46 to 59; a larger k would throw.
      static const std::map<int, int> late = {{46, 0x2E}, {47, 0x2F}, {48, 0x30}, {49, 0x31}, {50, 0x31},
                                              {51, 0x33}, {52, 0x33}, {53, 0x33}, {54, 0x33}, {55, 0x33},
                                              {56, 0x38}, {57, 0x38}, {58, 0x38}, {59, 0x38}};
      return late.at(k);
    }
    default: return 0x00;
  }
}

std::string TileName(int k, int tile) {
  char name[32];
  // Frame 20, tile 6 gives "std\\clock_6_14.bmp". The capital hex digits do no harm, as lookup
  // ignores case.
  std::snprintf(name, sizeof name, "std\\clock_%d_%02X.bmp", tile, PictureOf(k, tile));
  return name;
}

// Tile rectangles as the clock places them, for a clock of `side` pixels.
QRect TileRect(int tile, int side) {
  const float a = 31.0f / 192, b = 161.0f / 192, c = 1.0f / 6, m = 0.5f, n = (c + b) / 2;
  const float boxes[8][4] = {{0, 0, 1, c}, {0, b, 1, 1}, {0, c, a, b}, {b, c, 1, b},
                             {a, c, m, n}, {m, c, b, n}, {a, n, m, b}, {m, n, b, b}};
  // Edges are cut to whole pixels first and sizes taken as their differences, so neighbours share
  // an edge without gap or overlap. For side 101 the middle 50.5 becomes 50 both as the right edge
  // of tile 4 and the left edge of tile 5.
  const auto at = [side](float f) { return static_cast<int>(side * f); };
  const int left = at(boxes[tile][0]), top = at(boxes[tile][1]);
  return QRect(left, top, at(boxes[tile][2]) - left, at(boxes[tile][3]) - top);
}

// Going through unsigned char keeps a byte of 0x80 or more from being sign-extended into the other
// half. The caller must make sure that at + 1 is inside the vector.
std::uint16_t Le16(const std::vector<char>& bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

class BuiltArchive : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetHostDirectory(logDir_.str()); }  // the loader logs
  // Runs before logDir_ is destroyed, so the global setting does not go on naming a deleted
  // directory.
  void TearDown() override { platform::SetHostDirectory(""); }

  RESDATFILE archive_{kArchivePath};
  testfiles::TempDir logDir_;
};

TEST_F(BuiltArchive, MaterialGivesCompleteTasksOnEveryLevel) {
  ASSERT_EQ(archive_.status(), 0) << kArchivePath;
  CVektorPoziomow levels;
  std::array<std::int32_t, 3> count{};
  FakeSettingsPage page;
  ASSERT_TRUE(LoadMaterial(archive_, levels, count, page));

  EXPECT_GE(count[1], 12) << "sentence levels";
  EXPECT_GE(count[2], 6) << "pair levels";
  ASSERT_EQ(count[0], count[1] + count[2]);
  ASSERT_EQ(levels.size(), count[0]);

  const auto longestWord = [](const std::string& utf8) {
    std::size_t longest = 0, run = 0;
    // Counts in CP1250, where a Polish letter is one byte: "żółw" has length 4, but would have 7
    // in UTF-8.
    for (const char c : platform::ToCp1250(utf8)) {
      run = (c == ' ' || c == '\t' || c == '\r' || c == '\n') ? 0 : run + 1;
      longest = std::max(longest, run);
    }
    return longest;
  };
  for (int l = 0; l < levels.size(); ++l) {
    const CPoziom& level = levels[l];
    EXPECT_GE(level.tasks.size(), 15u) << "level " << l + 1;
    // Sentence levels come first, then pair levels. With count[1] at 12, indices 0 to 11 are kind
    // 1 and the rest kind 2.
    const int kind = l < count[1] ? 1 : 2;
    for (std::size_t t = 0; t < level.tasks.size(); ++t) {
      const CZestaw& task = level.tasks[t];
      const std::string shown = kind == 1 ? task.lines[0]
                                          : task.pairWords[0] + " - " + task.pairWords[1] + ", " + task.pairWords[2];
      const std::string where = "level " + std::to_string(l + 1) + ", task " + std::to_string(t + 1) + ": " +
                                shown + " [" + task.correctAnswer + "]";
      EXPECT_EQ(task.kind, kind) << where;
      if (kind == 1) {
        EXPECT_FALSE(task.lines[0].empty()) << where << ": no words before the gap";
      } else {
        for (int w = 0; w < 3; ++w) EXPECT_FALSE(task.pairWords[w].empty()) << where << ": pair word " << w;
      }
      // The set merges equal answers, so a size below four reveals a repeat.
      const std::set<std::string> distinct(task.answers.begin(), task.answers.end());
      EXPECT_EQ(distinct.size(), 4u) << where << ": the four answers are not all different";
      EXPECT_EQ(distinct.count(""), 0u) << where << ": an empty answer";
      for (const std::string& text : {task.lines[0], task.pairWords[0], task.pairWords[1], task.pairWords[2],
                                      task.correctAnswer, task.answers[0], task.answers[1], task.answers[2]})
        EXPECT_LE(longestWord(text), 25u) << where << ": " << text;
    }
  }
}

TEST_F(BuiltArchive, EverySoundIsA16BitMonoWave) {
  ASSERT_EQ(archive_.status(), 0) << kArchivePath;
  // Named as the training screen asks for them.
  for (const char* name : {"Proszę wybrać właściwy wyraz.wav", "proszę poprawić.wav", "prawidłowe wykonanie.wav",
                           "minął czas.wav", "_ping_dobrze.wav", "_ping_zle.wav"}) {
    const int index = archive_.FindEntry(name);
    ASSERT_GE(index, 0) << name;
    const std::vector<char> bytes = archive_.ReadEntry(index);
    SDL_AudioSpec wave;
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the memory stream itself. The samples are a separate allocation,
    // released with SDL_FreeWAV below.
    ASSERT_NE(SDL_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, &wave, &samples,
                             &length),
              nullptr)
        << name << ": " << SDL_GetError();
    EXPECT_EQ(wave.format, AUDIO_S16LSB) << name;
    EXPECT_EQ(wave.channels, 1) << name;
    EXPECT_EQ(wave.freq, 22050) << name;
    // Not silent: the peak lies near the level the sounds are normalised to (-3 dBFS).
    int peak = 0;
    // Steps by whole 16-bit samples; the condition leaves out a stray last byte.
    for (Uint32 i = 0; i + 1 < length; i += 2) {
      std::int16_t s;
      std::memcpy(&s, samples + i, 2);
      peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    // A peak at -3 dBFS is about 23200 of 32767, so 16000 leaves room for deviation and still
    // rejects a quiet file.
    EXPECT_GT(peak, 16000) << name;
    SDL_FreeWAV(samples);
  }
}

TEST_F(BuiltArchive, EveryPictureOfTheClockAndTheSpeakerDecodes) {
  ASSERT_EQ(archive_.status(), 0) << kArchivePath;
  // A set, because frames share pictures: the 61 x 8 = 488 requests come down to 80 different tile
  // names.
  std::set<std::string> names = {"std\\_głośnik.bmp"};
  for (int k = 0; k <= 60; ++k)
    for (int tile = 0; tile < 8; ++tile) names.insert(TileName(k, tile));
  std::map<int, QSize> tileSize;
  for (const std::string& name : names) {
    const int index = archive_.FindEntry(name);
    ASSERT_GE(index, 0) << name;
    const std::vector<char> bytes = archive_.ReadEntry(index);
    ASSERT_GT(bytes.size(), 30u) << name;
    // In a BMP the bit depth is at byte 28, 14 bytes into the info header that follows the 14-byte
    // file header. The size check above makes bytes 28 and 29 readable.
    EXPECT_EQ(Le16(bytes, 28), 24) << name << ": bits per pixel";
    TImage image;
    ASSERT_EQ(archive_.LoadPictureAt(index, image), 1) << name;
    EXPECT_FALSE(image.picture().isNull()) << name;
    // All pictures of one tile are cut to one size, so a swapped tile lines up with the others.
    if (name.rfind("std\\clock_", 0) == 0) {
      // "std\\clock_" is ten characters long, so index 10 is the tile digit.
      const int tile = name[10] - '0';
      // The first picture of a tile sets the size; emplace leaves that entry alone for later ones,
      // which are compared with it.
      const auto [it, first] = tileSize.emplace(tile, image.picture().size());
      if (!first) {
        EXPECT_EQ(image.picture().size(), it->second) << name;
      }
    }
  }
}

// Frame k shows fill k/60: put each frame together from its tiles as the clock does and
// measure the coloured sector.
TEST_F(BuiltArchive, AssembledFramesFillInStepsOfOneSixtieth) {
  ASSERT_EQ(archive_.status(), 0) << kArchivePath;
  constexpr int side = 192;
  std::vector<int> sector;
  for (int k = 0; k <= 60; ++k) {
    QImage frame(side, side, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QPainter painter(&frame);
    for (int tile = 0; tile < 8; ++tile) {
      TImage image;
      ASSERT_EQ(archive_.LoadPictureAt(archive_.FindEntry(TileName(k, tile)), image), 1) << TileName(k, tile);
      painter.drawImage(TileRect(tile, side), image.picture());
    }
    // Painting has to be finished before the pixels are read back.
    painter.end();
    // The sector lies in the four quarter tiles: the strips around them stay the same
    // in frames 0..59 (the top strip changes alone at frame 60).
    int green = 0;
    for (int tile = 4; tile < 8; ++tile) {
      const QRect r = TileRect(tile, side);
      // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=.
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
          const QColor c = frame.pixelColor(x, y);
          // The margin of 40 over red and blue keeps grey, white and faintly tinted edge pixels
          // out of the count.
          if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) ++green;
        }
    }
    sector.push_back(green);
  }
  EXPECT_EQ(sector[0], 0);
  ASSERT_GT(sector[60], 0);
  for (int k = 1; k <= 60; ++k) {
    // Strict growth holds even where tile 7 repeats a picture: from frame 46 on, tile 5 changes
    // with each frame.
    EXPECT_GT(sector[k], sector[k - 1]) << "frame " << k;
    // The tolerance is below one step of 1/60, about 0.0167, so a frame showing its neighbour's
    // fill would fail. Frame 30 must lie between 0.49 and 0.51.
    EXPECT_NEAR(static_cast<double>(sector[k]) / sector[60], k / 60.0, 0.01) << "frame " << k;
  }
}

}  // namespace
