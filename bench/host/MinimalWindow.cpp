// The baseline of the start-up figure: the least a Qt Widgets program does to put a window on
// the screen. Ends on SIGTERM, as the system's default does.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(640, 420);
  window.show();
  return app.exec();
}
