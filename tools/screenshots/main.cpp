// Renders the settings form as built, with the level counts of a loaded module, to
// <folder>/settings.png. Runs on Qt's offscreen platform with one 1024 x 768 screen at 96 DPI.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/OffscreenScreen.h"
#include "settings/PanelCont.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  platform::UseOffscreenScreen();
  QApplication app(argc, argv);

  TKormelandistavurPanelForm form;
  // As after loading material with 13 sentence and 7 pair levels.
  form.SetLevelMaximum(1, 13);
  form.SetLevelMaximum(2, 7);
  form.SetLevelMaximum(0, 20);
  form.SetMaximum("UDPoziom", 20);
  form.show();
  QApplication::processEvents();

  const QString path = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("settings.png"));
  const QPixmap shot = form.grab();
  if (!shot.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", path.toLocal8Bit().constData());
    return 1;
  }
  std::printf("%s (%dx%d)\n", path.toLocal8Bit().constData(), shot.width(), shot.height());
  return 0;
}
