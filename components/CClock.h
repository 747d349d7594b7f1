#pragma once
#include <QFrame>
#include <array>
#include <string>

class RESDATFILE;
class TImage;

// The square picture clock of the control bar: eight tiles from the archive, one of 61 frames
// chosen by a fill fraction (1.0 full, 0.0 empty). The archive is borrowed, not owned.
class CClock : public QFrame {
  Q_OBJECT
 public:
  static constexpr int kTiles = 8;
  static constexpr int kFrames = 61;

  // Tile rectangles as fractions of the side (left, top, right, bottom), single precision.
  struct TileRect {
    float left, top, right, bottom;
  };
  static const std::array<TileRect, kTiles>& TileRects();
  // Entry name of tile t in frame k ("std\clock_<t>_<XX>.bmp").
  static const std::string& FrameTileName(int frame, int tile);

  CClock(QWidget* owner, RESDATFILE& archive);
  ~CClock() override;

  void SetSize(int side);
  int Width() const { return width(); }
  void SetFill(float fraction);

  float fill() const { return fill_; }
  int frame() const { return frame_; }
  TImage* tile(int t) const { return tiles_[static_cast<std::size_t>(t)]; }
  const std::string& tileName(int t) const { return tileNames_[static_cast<std::size_t>(t)]; }
  // Pictures loaded into tiles since construction (a test and benchmark figure).
  int tileLoads() const { return tileLoads_; }

 private:
  RESDATFILE& archive_;
  std::array<TImage*, kTiles> tiles_{};
  std::array<std::string, kTiles> tileNames_;
  float fill_ = 1.0f;
  int frame_ = 60;
  int tileLoads_ = 0;
};
