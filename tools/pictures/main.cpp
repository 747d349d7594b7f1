// kv_pictures OUTDIR [--montage FILE.png]
//
// Writes OUTDIR/std/clock_<tile>_<HH>.bmp for every tile picture the clock's frame table
// names, and OUTDIR/std/_głośnik.bmp; BMP files, 24 bits. Every tile picture is cut from
// the dial of each frame that shows it, and all those cuts must agree, so no frame can
// look torn. --montage also writes a PNG of assembled frames, read back from the written
// files, at the drawing size and at the size of the bar's clock on a 1024-pixel screen,
// and a few enlarged to show the seams between tiles.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <map>
#include <utility>

#include "tools/pictures/ClockArt.h"

using namespace clockart;

namespace {

int Fail(const QString& message) {
  std::fprintf(stderr, "kv_pictures: %s\n", message.toLocal8Bit().constData());
  return 1;
}

bool Save(const QImage& image, const QString& path) {
  return image.convertToFormat(QImage::Format_RGB32).save(path, "BMP");
}

// One frame put together from the written tile files, as the clock places them at `side`.
QImage Assemble(const QDir& folder, int frame, int side) {
  static constexpr float a = 31.0f / 192, b = 161.0f / 192, c = 1.0f / 6, m = 0.5f, n = (c + b) / 2;
  static constexpr float boxes[kTiles][4] = {{0, 0, 1, c}, {0, b, 1, 1}, {0, c, a, b}, {b, c, 1, b},
                                             {a, c, m, n}, {m, c, b, n}, {a, n, m, b}, {m, n, b, b}};
  QImage out(side, side, QImage::Format_RGB32);
  out.fill(Qt::magenta);  // a gap between tiles would show
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  for (int t = 0; t < kTiles; ++t) {
    const int left = static_cast<int>(side * boxes[t][0]), top = static_cast<int>(side * boxes[t][1]);
    const QRect rect(left, top, static_cast<int>(side * boxes[t][2]) - left,
                     static_cast<int>(side * boxes[t][3]) - top);
    p.drawImage(rect, QImage(folder.filePath(TileFileName(t, PictureNumber(frame, t)))));
  }
  return out;
}

int WriteMontage(const QDir& folder, const QString& path) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "kv_pictures";
  char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);  // for the captions' fonts
  const int frames[] = {60, 59, 52, 46, 45, 40, 31, 30, 20, 16, 15, 8, 1, 0};
  constexpr int count = sizeof frames / sizeof frames[0], cell = 200, small = 88;
  const int zoomed[] = {46, 31, 16};  // the first frame on each quarter, seams enlarged
  const int rows = (cell + small + 30) * 2;
  QImage sheet(cell * 7, rows + 2 * kSide + 8, QImage::Format_RGB32);
  sheet.fill(QColor(QRgb(kBarColour)));
  QPainter p(&sheet);
  for (int i = 0; i < count; ++i) {
    const int x = (i % 7) * cell, y = (i / 7) * (cell + small + 30);
    p.drawImage(x + 4, y + 4, Assemble(folder, frames[i], kSide));
    p.drawImage(x + 4, y + kSide + 8, Assemble(folder, frames[i], small));
    p.drawText(x + small + 12, y + kSide + 30, QStringLiteral("frame %1").arg(frames[i]));
  }
  for (int i = 0; i < 3; ++i)
    p.drawImage(4 + i * (2 * kSide + 8), rows,
                Assemble(folder, zoomed[i], kSide).scaled(2 * kSide, 2 * kSide, Qt::IgnoreAspectRatio, Qt::FastTransformation));
  const QImage speaker(folder.filePath(QStringLiteral("_głośnik.bmp")));
  p.drawImage(QRect(4 + 3 * (2 * kSide + 8), rows, 2 * speaker.width(), 2 * speaker.height()), speaker);
  p.drawImage(4 + 3 * (2 * kSide + 8) + 2 * speaker.width() + 8, rows, speaker);
  p.end();
  return sheet.save(path, "PNG") ? 0 : Fail(QStringLiteral("cannot write %1").arg(path));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && QByteArray(argv[2]) == "--montage")) {
    std::fprintf(stderr, "usage: kv_pictures OUTDIR [--montage FILE.png]\n");
    return 2;
  }
  QDir folder(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/std"));
  // Start from an empty folder so no picture of an earlier drawing is left behind.
  if (folder.exists() && !folder.removeRecursively()) return Fail(QStringLiteral("cannot clear %1").arg(folder.path()));
  if (!QDir().mkpath(folder.path())) return Fail(QStringLiteral("cannot create %1").arg(folder.path()));

  // (tile, picture) -> the tile's cut and the first frame it came from.
  std::map<std::pair<int, int>, std::pair<QImage, int>> tiles;
  for (int frame = 0; frame < kFrames; ++frame) {
    const QImage dial = DrawDial(frame);
    for (int t = 0; t < kTiles; ++t) {
      const QImage cut = dial.copy(TileRect(t));
      const auto key = std::make_pair(t, PictureNumber(frame, t));
      const auto found = tiles.find(key);
      if (found == tiles.end()) {
        tiles.emplace(key, std::make_pair(cut, frame));
      } else if (found->second.first != cut) {
        return Fail(QStringLiteral("%1 differs between frames %2 and %3")
                        .arg(TileFileName(t, key.second))
                        .arg(found->second.second)
                        .arg(frame));
      }
    }
  }
  for (const auto& [key, tile] : tiles) {
    const QString path = folder.filePath(TileFileName(key.first, key.second));
    if (!Save(tile.first, path)) return Fail(QStringLiteral("cannot write %1").arg(path));
  }
  const QString speaker = folder.filePath(QStringLiteral("_głośnik.bmp"));
  if (!Save(DrawSpeaker(64), speaker)) return Fail(QStringLiteral("cannot write %1").arg(speaker));

  if (argc == 4) return WriteMontage(folder, QString::fromLocal8Bit(argv[3]));
  return 0;
}
