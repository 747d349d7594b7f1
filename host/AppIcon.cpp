#include "host/AppIcon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

QIcon AppIcon() {
  QSvgRenderer renderer(QStringLiteral(":/trening/trening.svg"));
  QIcon icon;
  if (!renderer.isValid()) return icon;
  // The sizes a panel, a task switcher and a window's title take; each is drawn at the start and
  // sent to the X server with the first window, so none larger.
  for (int size : {16, 32, 48, 64, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}
