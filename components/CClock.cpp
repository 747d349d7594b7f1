#include "components/CClock.h"

#include <cstdio>

#include "components/ClockFrames.h"
#include "platform/ImageControl.h"
#include "support/ResDatFile.h"

namespace {

using FrameTable = std::array<std::array<std::string, CClock::kTiles>, CClock::kFrames>;

const FrameTable& Frames() {
  static const FrameTable table = [] {
    FrameTable t;
    for (int k = 0; k < CClock::kFrames; ++k) {
      for (int tile = 0; tile < CClock::kTiles; ++tile) {
        char name[32];
        std::snprintf(name, sizeof name, "std\\clock_%d_%02X.bmp", tile, clockframes::PictureNumber(k, tile));
        t[static_cast<std::size_t>(k)][static_cast<std::size_t>(tile)] = name;
      }
    }
    return t;
  }();
  return table;
}

}  // namespace

const std::array<CClock::TileRect, CClock::kTiles>& CClock::TileRects() {
  // Single precision on purpose: 31/192 as a float times 192 truncates to 31, as a double to 30,
  // and the tile pictures are cut at 31.
  static const std::array<TileRect, kTiles> rects = [] {
    const float a = 31.0f / 192.0f, b = 161.0f / 192.0f, c = 1.0f / 6.0f, m = 0.5f;
    const float n = (1.0f / 6.0f + 161.0f / 192.0f) / 2.0f;
    return std::array<TileRect, kTiles>{{{0, 0, 1, c},
                                         {0, b, 1, 1},
                                         {0, c, a, b},
                                         {b, c, 1, b},
                                         {a, c, m, n},
                                         {m, c, b, n},
                                         {a, n, m, b},
                                         {m, n, b, b}}};
  }();
  return rects;
}

const std::string& CClock::FrameTileName(int frame, int tile) {
  static const std::string none;
  if (frame < 0 || frame >= kFrames || tile < 0 || tile >= kTiles) return none;
  return Frames()[static_cast<std::size_t>(frame)][static_cast<std::size_t>(tile)];
}

CClock::CClock(QWidget* owner, RESDATFILE& archive) : QFrame(owner), archive_(archive) {
  TileRects();  // the table exists before the first clock is laid out
  setFrameStyle(QFrame::NoFrame);
  setAutoFillBackground(false);  // the bar's colour shows through
  for (TImage*& tile : tiles_) {
    tile = new TImage(this);
    tile->setStretch(true);
  }
  SetFill(1.0f);
}

CClock::~CClock() {
  for (TImage*& tile : tiles_) {
    delete tile;
    tile = nullptr;
  }
}

void CClock::SetSize(int side) {
  if (side < 0) side = 0;
  resize(side, side);
  const float s = static_cast<float>(side);
  const auto& rects = TileRects();
  for (int t = 0; t < kTiles; ++t) {
    const TileRect& r = rects[static_cast<std::size_t>(t)];
    const int left = static_cast<int>(s * r.left);
    const int top = static_cast<int>(s * r.top);
    tiles_[static_cast<std::size_t>(t)]->setGeometry(left, top, static_cast<int>(s * r.right) - left,
                                                     static_cast<int>(s * r.bottom) - top);
  }
}

void CClock::SetFill(float fraction) {
  // A NaN fails every comparison and so counts as empty.
  const float x = fraction >= 0.0f ? (fraction > 1.0f ? 1.0f : fraction) : 0.0f;
  fill_ = x;
  frame_ = static_cast<int>(60.0 * static_cast<double>(x) + 0.49);
  const auto& names = Frames()[static_cast<std::size_t>(frame_)];
  for (std::size_t t = 0; t < kTiles; ++t) {
    if (names[t] == tileNames_[t]) continue;
    // A picture missing from the archive leaves the tile as it was, to be tried again next time.
    const int index = archive_.FindEntry(names[t]);
    if (index < 0) continue;
    archive_.LoadPictureAt(index, *tiles_[t]);
    ++tileLoads_;
    tileNames_[t] = names[t];
  }
}
