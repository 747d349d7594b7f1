// Renders the module's forms and components on the offscreen platform at 96 DPI into
// <folder>/*.png. Each screen size runs in a process of its own (Qt fixes the screen when the
// application starts): without a size the tool starts itself once per size it needs.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/OffscreenScreen.h"
#include "tools/screenshots/Shots.h"

namespace shots {
namespace {

// Width, height and scale together decide which process draws a shot; the name is only matched
// against the prefix.
struct Shot {
  std::string name;
  int width, height;
  ShotFn fn;
  int scale;
};

// The registrars are static objects in several source files, whose order of construction is not
// fixed. A local static is built on first use, so the list exists whichever registrar comes first.
std::vector<Shot>& Registry() {
  static std::vector<Shot> registry;
  return registry;
}

}  // namespace

// Runs before main, when there is no QApplication yet, so the function is only stored here and
// called later.
Registrar::Registrar(const char* name, int screenWidth, int screenHeight, ShotFn fn, int scale) {
  Registry().push_back({name, screenWidth, screenHeight, std::move(fn), scale});
}

bool SaveImage(const QImage& image, const QString& folder, const QString& name) {
  const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
  if (!image.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    return false;
  }
  // The size is that of the image in device pixels: at scale 2, a widget 480 wide prints 960.
  std::printf("%s (%dx%d)\n", path.toLocal8Bit().constData(), image.width(), image.height());
  return true;
}

bool Save(QWidget& widget, const QString& folder, const QString& name) {
  // Handles the events still waiting after show(), such as layout, before the widget is drawn.
  QApplication::processEvents();
  return SaveImage(widget.grab().toImage(), folder, name);
}

}  // namespace shots

int main(int argc, char** argv) {
  // screenshots <folder> [WIDTHxHEIGHT[@SCALE] [prefix]]
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: %s <output folder> [WIDTHxHEIGHT[@SCALE] [name prefix]]\n", argv[0]);
    return 2;
  }
  const std::string prefix = argc == 4 ? argv[3] : "";
  auto& registry = shots::Registry();
  if (argc == 2) {
    // The set drops repeats, so shots with equal width, height and scale share one child process.
    std::set<std::tuple<int, int, int>> sizes;
    for (const auto& s : registry) sizes.insert({s.width, s.height, s.scale});
    int rc = 0;
    for (const auto& [w, h, scale] : sizes) {
      const QString size = QStringLiteral("%1x%2@%3").arg(w).arg(h).arg(scale);
      QStringList args{QString::fromLocal8Bit(argv[1]), size};
      // Waits for the child. A crash or failed start also gives a nonzero value; the other sizes
      // still run.
      if (QProcess::execute(QString::fromLocal8Bit(argv[0]), args) != 0) rc = 1;
    }
    return rc;
  }
  int width = 0, height = 0, scale = 1;
  // "1024x768" reads two numbers and leaves scale at 1; "1920x1080@2" reads three.
  const int read = std::sscanf(argv[2], "%dx%d@%d", &width, &height, &scale);
  if (read < 2 || width <= 0 || height <= 0 || scale < 1 || scale > 4) {
    std::fprintf(stderr, "bad screen size %s\n", argv[2]);
    return 2;
  }
  // Qt reads these variables while QApplication is constructed, so they must be settled before it.
  unsetenv("QT_QPA_PLATFORM");
  platform::UseOffscreenScreen(width, height);
  setenv("QT_SCALE_FACTOR", std::to_string(scale).c_str(), 1);
  QApplication app(argc, argv);
  const QString folder = QString::fromLocal8Bit(argv[1]);
  int rc = 0;
  for (const auto& s : registry) {
    if (s.width != width || s.height != height || s.scale != scale) continue;
    // An empty prefix matches every name; "screen-s" takes both "screen-start" and
    // "screen-sentence".
    if (s.name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!s.fn(folder)) rc = 1;
  }
  return rc;
}
