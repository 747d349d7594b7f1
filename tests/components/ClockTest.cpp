// The picture clock: its tiles, the frame table and the fill, with the tile loads counted.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/TestFiles.h"
#include "components/CClock.h"
#include "platform/ImageControl.h"
#include "support/ResDatFile.h"

namespace {

// KV_BIN_DIR has to expand to a string literal, because it is joined to the file name by literal
// concatenation.
const std::string kArchive = KV_BIN_DIR "/qev_Kormelandistavur.dat";

// Member order matters here: archive and owner are constructed before the initialiser of clock
// uses both, and archive is destroyed last, after the owner.
struct Clock {
  explicit Clock(const std::string& path = kArchive) : archive(path), clock(new CClock(&owner, archive)) {}
  RESDATFILE archive;
  QWidget owner;
  CClock* clock;
};

TEST(Clock, TilesAtTheDrawingSizeLieWhereThePicturesWereCut) {
  Clock c;
  c.clock->SetSize(192);
  EXPECT_EQ(c.clock->size(), QSize(192, 192));
  EXPECT_EQ(c.clock->Width(), 192);
  // The numbers share their edges. Across, 31 + 65 = 96, 96 + 65 = 161 and 161 + 31 = 192; down,
  // 32 + 64 = 96, 96 + 65 = 161 and 161 + 31 = 192. Tiles 0 to 3 form the border and tiles 4 to 7
  // the four quarters inside it.
  const QRect expected[CClock::kTiles] = {{0, 0, 192, 32},  {0, 161, 192, 31}, {0, 32, 31, 129},  {161, 32, 31, 129},
                                          {31, 32, 65, 64}, {96, 32, 65, 64},  {31, 96, 65, 65}, {96, 96, 65, 65}};
  for (int t = 0; t < CClock::kTiles; ++t) {
    EXPECT_EQ(c.clock->tile(t)->geometry(), expected[t]) << t;
    EXPECT_EQ(c.clock->tile(t)->parentWidget(), c.clock);
    EXPECT_TRUE(c.clock->tile(t)->stretch());
  }
}

// Three checks together prove an exact cover: tiles lie inside the square, no two intersect, and
// their areas add up to side * side. A gap would make the sum too small. At very small sides a
// tile may be empty, and then its position does not matter.
TEST(Clock, TilesCoverEverySideWithoutGapOrOverlap) {
  Clock c;
  for (int side = 0; side <= 400; ++side) {
    c.clock->SetSize(side);
    long long area = 0;
    for (int t = 0; t < CClock::kTiles; ++t) {
      const QRect r = c.clock->tile(t)->geometry();
      area += static_cast<long long>(r.width()) * r.height();
      EXPECT_TRUE(QRect(0, 0, side, side).contains(r) || r.isEmpty()) << side << " " << t;
      for (int u = t + 1; u < CClock::kTiles; ++u)
        EXPECT_FALSE(r.intersects(c.clock->tile(u)->geometry())) << side << " " << t << " " << u;
    }
    EXPECT_EQ(area, static_cast<long long>(side) * side) << side;
  }
}

TEST(Clock, FrameTableNamesThePicturesOfEachQuarter) {
  // The last part of a name is a frame number in two hex digits: frame 20 gives 14, frame 40 gives
  // 28 and frame 59 gives 3B.
  EXPECT_EQ(CClock::FrameTileName(20, 6), "std\\clock_6_14.bmp");
  EXPECT_EQ(CClock::FrameTileName(5, 4), "std\\clock_4_05.bmp");
  EXPECT_EQ(CClock::FrameTileName(16, 4), "std\\clock_4_10.bmp");
  EXPECT_EQ(CClock::FrameTileName(31, 6), "std\\clock_6_1F.bmp");
  EXPECT_EQ(CClock::FrameTileName(40, 7), "std\\clock_7_28.bmp");
  EXPECT_EQ(CClock::FrameTileName(59, 5), "std\\clock_5_3B.bmp");
  EXPECT_EQ(CClock::FrameTileName(30, 2), "std\\clock_2_00.bmp");
  // Frames without a picture of their own keep the latest earlier one. Frame 50 reuses 31 (49),
  // frames 52 to 55 reuse 33 (51), and frames 57 to 59 reuse 38 (56).
  const char* const late7[] = {"2E", "2F", "30", "31", "31", "33", "33", "33", "33", "33", "38", "38", "38", "38"};
  for (int k = 46; k <= 59; ++k)
    EXPECT_EQ(CClock::FrameTileName(k, 7), std::string("std\\clock_7_") + late7[k - 46] + ".bmp") << k;
  // Tiles 1, 2 and 3 show their 00 picture even on the full clock, so going from full to empty has
  // only five tiles to reload.
  const char* const full[] = {"3C", "00", "00", "00", "3C", "3C", "3C", "3C"};
  for (int t = 0; t < CClock::kTiles; ++t)
    EXPECT_EQ(CClock::FrameTileName(60, t), "std\\clock_" + std::to_string(t) + "_" + full[t] + ".bmp");
  EXPECT_EQ(CClock::FrameTileName(61, 0), "");
  EXPECT_EQ(CClock::FrameTileName(0, 8), "");
  // Every picture the table names is in the built archive.
  RESDATFILE archive(kArchive);
  for (int k = 0; k < CClock::kFrames; ++k)
    for (int t = 0; t < CClock::kTiles; ++t) EXPECT_GE(archive.FindEntry(CClock::FrameTileName(k, t)), 0) << k << " " << t;
}

TEST(Clock, StartsFullAndReloadsOnlyTheTilesThatChange) {
  Clock c;
  EXPECT_EQ(c.clock->frame(), 60);
  EXPECT_EQ(c.clock->fill(), 1.0f);
  EXPECT_EQ(c.clock->tileLoads(), 8);
  for (int t = 0; t < CClock::kTiles; ++t) {
    EXPECT_EQ(c.clock->tileName(t), CClock::FrameTileName(60, t));
    EXPECT_FALSE(c.clock->tile(t)->picture().isNull()) << t;
  }
  // The clock already stands at frame 60, so setting the same fill must not touch the archive
  // again.
  c.clock->SetFill(1.0f);
  EXPECT_EQ(c.clock->tileLoads(), 8);
  c.clock->SetFill(0.0f);  // tiles 0, 4, 5, 6, 7 to their "_00" pictures
  EXPECT_EQ(c.clock->tileLoads(), 13);
  for (int t : {0, 4, 5, 6, 7}) EXPECT_EQ(c.clock->tileName(t), "std\\clock_" + std::to_string(t) + "_00.bmp");
  c.clock->SetFill(0.0f);
  EXPECT_EQ(c.clock->tileLoads(), 13);
}

TEST(Clock, FillChoosesTheNearestFrameWithTiesGoingDown) {
  struct Case {
    float fill;
    int frame;
    float stored;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The frame is fill * 60 rounded to the nearest, a half going down: 0.008 gives 0.48 and frame
  // 0, 0.01 gives 0.6 and frame 1, and 1/120 gives 0.5 and frame 0. The stored fill is clamped to
  // 0..1 but not snapped to the frame, so 0.008 is kept as it is. NaN counts as empty.
  const Case cases[] = {{0.5f, 30, 0.5f},   {0.008f, 0, 0.008f}, {0.01f, 1, 0.01f},  {1.0f / 120, 0, 1.0f / 120},
                        {0.75f, 45, 0.75f}, {-0.5f, 0, 0.0f},    {2.0f, 60, 1.0f},   {nan, 0, 0.0f},
                        {-std::numeric_limits<float>::infinity(), 0, 0.0f},
                        {std::numeric_limits<float>::infinity(), 60, 1.0f}};
  Clock c;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fill);
    c.clock->SetFill(k.fill);
    EXPECT_EQ(c.clock->frame(), k.frame);
    EXPECT_EQ(c.clock->fill(), k.stored);
    // One clock goes through all the cases, so this also shows that reloading only the changed
    // tiles ends at the right set after jumps in both directions.
    for (int t = 0; t < CClock::kTiles; ++t) EXPECT_EQ(c.clock->tileName(t), CClock::FrameTileName(k.frame, t));
  }
  c.clock->SetFill(0.5f);
  EXPECT_EQ(c.clock->tileName(6), "std\\clock_6_1E.bmp");
}

// The time-out's run-down: from full in 50 steps of 0.02, then empty. Each step reloads just
// the tiles whose picture differs between the two frames: about one.
TEST(Clock, ARunDownReloadsOnlyTheTilesThatChange) {
  Clock c;
  float level = 1.0f;
  const int before = c.clock->tileLoads();
  for (int step = 1; step <= 51; ++step) {
    const int loads = c.clock->tileLoads(), previous = c.clock->frame();
    level -= 0.02f;
    // Repeated subtraction of 0.02f need not end at exactly zero, so the last step sets 0
    // outright.
    c.clock->SetFill(step <= 50 ? level : 0.0f);
    int changed = 0;
    for (int t = 0; t < CClock::kTiles; ++t)
      changed += CClock::FrameTileName(previous, t) != CClock::FrameTileName(c.clock->frame(), t) ? 1 : 0;
    // The expected count comes from the table alone, by comparing the names of the two frames, and
    // is not taken from the clock's own bookkeeping.
    EXPECT_EQ(c.clock->tileLoads() - loads, changed) << step;
    EXPECT_LE(changed, step == 1 ? 5 : 2) << step;  // leaving the full clock changes five
  }
  EXPECT_EQ(c.clock->frame(), 0);
  EXPECT_LE(c.clock->tileLoads() - before, 64);  // 51 steps, about 1.2 each
}

TEST(Clock, AnArchiveWithoutTilesNeverFails) {
  testfiles::TempDir dir;
  // One tile of frame 0 present but not a picture, another missing.
  testfiles::WriteBytes(dir.file("few.dat"), testfiles::BuildArchive({{"std\\clock_4_00.bmp", "not a bitmap", 4}}));
  for (const std::string& path : {dir.file("few.dat"), dir.file("missing.dat")}) {
    SCOPED_TRACE(path);
    Clock c(path);
    c.clock->SetSize(88);
    for (float fill : {1.0f, 0.0f, 0.5f, 0.0f, 0.3f}) c.clock->SetFill(fill);
    for (int t = 0; t < CClock::kTiles; ++t) {
      EXPECT_TRUE(c.clock->tile(t)->picture().isNull()) << t;
      // A tile takes the name of an entry that was found even if its bytes give no picture; a tile
      // whose entries are missing keeps an empty name. The frame moves on regardless: 0.3 * 60 =
      // 18.
      EXPECT_EQ(c.clock->tileName(t), t == 4 && path == dir.file("few.dat") ? "std\\clock_4_00.bmp" : "") << t;
    }
    EXPECT_EQ(c.clock->frame(), 18);
  }
}

}  // namespace
