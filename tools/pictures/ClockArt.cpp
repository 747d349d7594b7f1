#include "tools/pictures/ClockArt.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "components/ClockFrames.h"

namespace clockart {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Dial geometry at kSide = 192. The centre sits where the four quarter tiles meet, on a
// pixel corner, so that every pixel lies wholly in one quarter: a quarter that is full or
// empty then comes out the same in every frame whatever the other quarters show.
constexpr double kCentre = 96.0;
constexpr double kSectorRadius = 62.0;  // stays inside the quarter tiles (64 px to their edge)
constexpr double kFaceRadius = 74.0;
constexpr double kRingRadius = 82.0;
constexpr double kHubRadius = 6.5;
constexpr double kEdgeWidth = 1.7;      // the darker leading edge of the sector, like a hand
constexpr int kSamples = 8;             // sub-samples per pixel side for the sector's coverage

const QColor kBar = QColor(QRgb(kBarColour));
const QColor kFace(0xFE, 0xFD, 0xF1);
const QColor kRing(0x2F, 0x45, 0x5C);
const QColor kSector(0x59, 0xB3, 0x2F);
const QColor kEdge(0x2E, 0x6B, 0x18);
const QColor kTick(0x5D, 0x6D, 0x7E);
const QColor kCrown(0x7C, 0x8A, 0x9E);
const QColor kCrownLit(0x59, 0xB3, 0x2F);

// Quarters of the dial in the order the sector empties them as time runs out:
// 0 upper right, 1 lower right, 2 lower left, 3 upper left (clockwise from 12 o'clock).
int QuarterOf(double dx, double dy) {
  if (dx > 0) return dy < 0 ? 0 : 1;
  return dy > 0 ? 2 : 3;
}

// The quarter that holds the sector's leading edge at frame k: the one whose tile changes
// from frame to frame there (frames 1..15 tile 4, 16..30 tile 6, 31..45 tile 7, 46..59 tile 5).
// Frame 0 shows no sector and frame 60 a full disc: neither has an edge.
int EdgeQuarter(int frame) {
  if (frame <= 0 || frame >= 60) return -1;
  if (frame <= 15) return 3;
  if (frame <= 30) return 2;
  if (frame <= 45) return 1;
  return 0;
}

QColor Mix(const QColor& a, const QColor& b, double t) {
  const auto ch = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

// The sector of the time left: clockwise angles (from 12 o'clock) from the hand at
// 360 * (1 - k/60) up to 360. Coverage is counted on a sub-pixel grid that never meets the
// axes through the centre, so the result is exact per quarter and the same on every run.
void PaintSector(QImage& image, int frame) {
  if (frame <= 0) return;
  const double hand = 6.0 * (60 - frame);  // degrees
  const double hx = std::sin(hand * kPi / 180.0), hy = -std::cos(hand * kPi / 180.0);
  const int edgeQuarter = EdgeQuarter(frame);
  const int lo = static_cast<int>(kCentre - kSectorRadius) - 1;
  const int hi = static_cast<int>(kCentre + kSectorRadius) + 1;
  const double r2 = kSectorRadius * kSectorRadius;
  for (int y = lo; y <= hi; ++y) {
    for (int x = lo; x <= hi; ++x) {
      int inSector = 0, inEdge = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        const double dy = y + (sy + 0.5) / kSamples - kCentre;
        for (int sx = 0; sx < kSamples; ++sx) {
          const double dx = x + (sx + 0.5) / kSamples - kCentre;
          if (dx * dx + dy * dy >= r2) continue;
          double angle = std::atan2(dx, -dy) * 180.0 / kPi;
          if (angle < 0) angle += 360.0;
          if (angle < hand) continue;
          ++inSector;
          const double along = dx * hx + dy * hy;
          const double across = std::fabs(dx * hy - dy * hx);
          if (along > 0 && across < kEdgeWidth && QuarterOf(dx, dy) == edgeQuarter) ++inEdge;
        }
      }
      if (inSector == 0) continue;
      const double n = kSamples * kSamples;
      const QColor under = image.pixelColor(x, y);
      const QColor fill = Mix(kSector, kEdge, static_cast<double>(inEdge) / inSector);
      image.setPixelColor(x, y, Mix(under, fill, inSector / n));
    }
  }
}

void Disc(QPainter& p, double radius, const QColor& colour) {
  p.setPen(Qt::NoPen);
  p.setBrush(colour);
  p.drawEllipse(QPointF(kCentre, kCentre), radius, radius);
}

// Minute marks every 6 degrees (one per frame), longer and heavier every 30 degrees.
void PaintTicks(QPainter& p) {
  for (int i = 0; i < 60; ++i) {
    const bool major = i % 5 == 0;
    const double a = i * 6.0 * kPi / 180.0;
    const double inner = major ? 64.5 : 67.0, outer = 71.5;
    const QPointF dir(std::sin(a), -std::cos(a));
    p.setPen(QPen(major ? kRing : kTick, major ? 2.6 : 1.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(kCentre, kCentre) + dir * inner, QPointF(kCentre, kCentre) + dir * outer);
  }
}

// The stopwatch's crown above the dial; lit while the whole time is still there.
void PaintCrown(QPainter& p, bool lit) {
  p.setPen(Qt::NoPen);
  p.setBrush(kRing);
  p.drawRect(QRectF(90, 9, 12, 10));
  p.setBrush(lit ? kCrownLit : kCrown);
  p.setPen(QPen(kRing, 1.5));
  p.drawRoundedRect(QRectF(80.5, 2.5, 31, 9), 3, 3);
}

}  // namespace

int PictureNumber(int frame, int tile) { return clockframes::PictureNumber(std::clamp(frame, 0, 60), tile); }

QString TileFileName(int tile, int picture) {
  return QString::asprintf("clock_%d_%02X.bmp", tile, picture);
}

QRect TileRect(int tile) {
  // Fractions of the side: a = 31/192, b = 161/192, c = 1/6, m = 1/2, n = 193/384;
  // at 192 pixels they fall on 31, 161, 32, 96 and 96 (96.5 truncated).
  constexpr int a = 31, b = 161, c = 32, m = 96, n = 96, s = kSide;
  struct Box {
    int l, t, r, b;
  };
  static constexpr Box boxes[kTiles] = {{0, 0, s, c}, {0, b, s, s}, {0, c, a, b}, {b, c, s, b},
                                        {a, c, m, n}, {m, c, b, n}, {a, n, m, b}, {m, n, b, b}};
  const Box& box = boxes[std::clamp(tile, 0, kTiles - 1)];
  return QRect(box.l, box.t, box.r - box.l, box.b - box.t);
}

QImage DrawDial(int frame) {
  frame = std::clamp(frame, 0, 60);
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(kBar);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    PaintCrown(p, frame == 60);
    Disc(p, kRingRadius, kRing);
    Disc(p, kFaceRadius, kFace);
  }
  PaintSector(image, frame);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  PaintTicks(p);
  Disc(p, kHubRadius, kRing);
  return image;
}

QImage DrawSpeaker(int side) {
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(kBar);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(side / 64.0, side / 64.0);
  // Magnet and cone, facing right.
  QPolygonF cone;
  cone << QPointF(8, 24) << QPointF(18, 24) << QPointF(32, 11) << QPointF(32, 53) << QPointF(18, 40)
       << QPointF(8, 40);
  p.setPen(QPen(kRing, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(QColor(0x3B, 0x55, 0x70));
  p.drawPolygon(cone);
  p.setBrush(kRing);
  p.drawRect(QRectF(8, 24, 10, 16));
  // Three sound waves.
  p.setBrush(Qt::NoBrush);
  for (int i = 0; i < 3; ++i) {
    const double r = 8 + i * 8;
    p.setPen(QPen(i == 0 ? kRing : kRing.lighter(100 + 25 * i), 3.2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(34 - r, 32 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
  }
  return image;
}

}  // namespace clockart
