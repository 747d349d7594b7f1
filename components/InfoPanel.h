#pragma once
#include <QFrame>
#include <QLocale>
#include <QPointer>
#include <vector>

#include "include/ScriptModule.h"
#include "platform/Clock.h"
#include "platform/RegionalFormats.h"

class QGroupBox;
class QLabel;

// The box "Trening - podsumowanie" shown over the task while a run is paused. Display only.
// Dates, times and shares are written in the given locale (by default the learner's regional
// format: the system's, Polish where the system has none).
class InfoPanel : public QFrame {
  Q_OBJECT
 public:
  explicit InfoPanel(QWidget* owner, const QLocale& locale = platform::RegionalLocale());

  // Fills every value label from the record and the total training time (a time of day),
  // places the box by the screen's size and shows it.
  void ShowSummary(const TRN_RESULTS& results, platform::DayTime totalTime);

  // The value labels.
  QPointer<QLabel> date, workingTime, timeLeft, replays;
  QPointer<QLabel> startLevel, currentLevel;
  QPointer<QLabel> correct, wrong, timedOut, correctShare, wrongShare, timedOutShare, corrections;
  QPointer<QGroupBox> levelBox, answersBox;

 private:
  // Centred on the screen, its bottom edge 13 % of the screen height above the screen's bottom.
  void Place();
  // Labels that stand side by side keep their places unless the one before reaches them.
  void Flow();

  struct Placed {
    QPointer<QLabel> label;
    int left;     // as designed
    int gap = 3;  // at least this much after the text before it
  };
  std::vector<std::vector<Placed>> rows_;
  QLocale locale_;
};
