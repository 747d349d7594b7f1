// The summary panel of a paused run and a task line with its chosen word marked.
#include <QLocale>

#include "components/InfoPanel.h"
#include "components/TCleverLabel.h"
#include "platform/Clock.h"
#include "platform/Shape.h"
#include "tools/screenshots/Shots.h"

KV_SHOT("summary", 1024, 768) {
  QWidget form;
  form.resize(1024, 768);
  InfoPanel panel(&form, QLocale(QLocale::Polish, QLocale::Poland));
  TRN_RESULTS results{};
  results.StartTime = platform::EncodeDateTime(2026, 3, 5, 10, 15);
  results.CzasPracy = (5 * 60 + 12) / platform::kSecondsPerDay;
  results.LevelStart = 3;
  results.LevelStop = 4;
  results.Correct = 2;
  results.Incorrect = 1;
  results.Corrections = 1;
  panel.ShowSummary(results, 1.0 / 24);
  form.show();
  return shots::Save(panel, folder, QStringLiteral("summary"));
}

KV_SHOT("marked-label", 1024, 768) {
  // A sentence cell of the training screen at 1024 x 768: 984 x 74, the answer put in its gap.
  QWidget cell;
  cell.resize(984, 74);
  TShape background(&cell);
  background.setGeometry(cell.rect());
  background.setBrushColor(QColor(0xFE, 0xFD, 0xF1));
  background.setPenColor(QColor(0x00, 0x80, 0x00));
  background.setPenWidth(2);
  // Inside the border: the marked line's background would cover its inner pixel.
  TCleverLabel label(&cell);
  label.setGeometry(cell.rect().adjusted(2, 2, -2, -2));
  label.setFont(QFont(QStringLiteral("Arial"), 26));
  label.setText(QStringLiteral("Kaczka kwacze, a kogut  pieje"));
  label.MarkWords(5, 1);
  label.setText(label.text() + QLatin1Char('.'));
  cell.show();
  return shots::Save(cell, folder, QStringLiteral("marked-label"));
}
