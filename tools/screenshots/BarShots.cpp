// The control bar of the training screen as this module sets it up, a status message, the
// other layouts of the bar, and the clock's frames.
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <string>

#include "components/CClock.h"
#include "components/ControlPanel.h"
#include "support/ResDatFile.h"
#include "tools/screenshots/Shots.h"

namespace {

// The tool runs in the build folder; the archive is the one the build wrote.
const std::string kArchive = "bin/qev_Kormelandistavur.dat";

// A bar as the training form sets it up: 1024 x 96 at the bottom of a 1024 x 768 screen.
struct TrainingBar {
  explicit TrainingBar(bool withClock = true, int infoMode = 2) {
    window.resize(1024, 768);
    bar = new ControlPanel(&window, kArchive);
    bar->setGeometry(0, 768 - 96, 1024, 96);
    bar->SetInfoMode(infoMode);
    bar->ApplyLayout(10, false, withClock, withClock ? 40 : 30, true, true);
    bar->SetInfoText(InfoRow::ModuleName, "Kormelandistavur");
    bar->SetButtonsFontColor(Qt::red);
    bar->SetButtonsColor(Qt::white);
    bar->SetButtonsFrameWidth(3);
  }
  QWidget window;
  ControlPanel* bar;
};

}  // namespace

KV_SHOT("bar", 1024, 768) {
  TrainingBar t;
  t.bar->SetInfoText(InfoRow::WorkingTime, "00:04:12");
  t.bar->SetInfoText(InfoRow::TimeLeft, "00:25:48");
  t.bar->SetInfoText(InfoRow::Level, "3");
  t.bar->SetInfoText(InfoRow::Right, "7");
  t.bar->SetInfoText(InfoRow::Wrong, "2");
  t.bar->SetClockFill(0.5);
  t.window.show();
  return shots::Save(*t.bar, folder, QStringLiteral("bar"));
}

KV_SHOT("bar-status", 1024, 768) {
  TrainingBar t(true, 1);
  t.bar->SetInfoText(InfoRow::LevelNumber, "3");
  t.bar->ShowStatus(BarStatus::ProszePoprawic);
  t.window.show();
  return shots::Save(*t.bar, folder, QStringLiteral("bar-status"));
}

// Every layout with both icons, one bar under another, for a look at their balance.
KV_SHOT("bar-layouts", 1024, 768) {
  constexpr int kHeight = 96;
  QImage sheet(1024, 15 * (kHeight + 4), QImage::Format_RGB32);
  sheet.fill(Qt::white);
  QPainter painter(&sheet);
  for (int layout = 0; layout < 15; ++layout) {
    QWidget window;
    window.resize(1024, 768);
    auto* bar = new ControlPanel(&window, kArchive);
    bar->setGeometry(0, 768 - kHeight, 1024, kHeight);
    bar->SetInfoMode(1);
    bar->ApplyLayout(layout, true, true, 40, true, true);
    bar->SetInfoText(InfoRow::LevelNumber, std::to_string(layout));
    bar->SetButtonsFontColor(Qt::red);
    bar->SetButtonsColor(Qt::white);
    bar->SetButtonsFrameWidth(3);
    bar->SetClockFill(0.5);
    window.show();
    painter.drawImage(0, layout * (kHeight + 4), bar->grab().toImage());
  }
  painter.end();
  return shots::SaveImage(sheet, folder, QStringLiteral("bar-layouts"));
}

// Frames 0, 15, 30, 45 and 60 at the pictures' own size, and below each at the size of the
// bar's clock on a 1024 x 768 screen.
KV_SHOT("clock-frames", 1024, 768) {
  RESDATFILE archive(kArchive);
  const float fills[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
  constexpr int kSmall = 88, kLarge = 192, kGap = 12, kCaption = 20;
  const QColor barColour(0x85, 0xAA, 0xD3);
  QImage strip(5 * (kLarge + kGap) + kGap, kLarge + kCaption + kSmall + 3 * kGap, QImage::Format_RGB32);
  strip.fill(barColour);
  QPainter painter(&strip);
  painter.setFont(QFont(QStringLiteral("Arial"), 10));
  QWidget holder;
  holder.setAutoFillBackground(true);
  QPalette palette = holder.palette();
  palette.setColor(QPalette::Window, barColour);
  holder.setPalette(palette);
  holder.show();
  for (int i = 0; i < 5; ++i) {
    const int x = kGap + i * (kLarge + kGap);
    for (int side : {kLarge, kSmall}) {
      CClock clock(&holder, archive);
      clock.SetSize(side);
      clock.SetFill(fills[i]);
      clock.show();
      holder.resize(side, side);
      const int y = side == kLarge ? kGap : kLarge + kCaption + 2 * kGap;
      painter.drawImage(x + (kLarge - side) / 2, y, holder.grab().toImage());
      if (side == kLarge)
        painter.drawText(QRect(x, kGap + kLarge, kLarge, kCaption), Qt::AlignCenter,
                         QStringLiteral("frame %1").arg(clock.frame()));
    }
  }
  painter.end();
  return shots::SaveImage(strip, folder, QStringLiteral("clock-frames"));
}
