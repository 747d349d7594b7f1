#pragma once
// Plays a training run by hand, as a user at the keyboard would, without real time: each step
// answers the task when one is waiting and then gives the form one run tick with the clock
// moved on by a second. For soak tests and benchmarks that go through the whole form.
#include <QCoreApplication>
#include <QString>
#include <functional>

#include "components/TCleverLabel.h"
#include "platform/Clock.h"
#include "screen/KormelandistavurForm.h"
#include "screen/KormelandistavurFormSeam.h"

class TrainingDriver {
 public:
  explicit TrainingDriver(TKormelandistavurMainForm& form) : form_(form) {}

  // Whether the next answer is to be right; by default always.
  std::function<bool(const CKormelandistavur&)> answerRight = [](const CKormelandistavur&) { return true; };

  // One tick, after answering a waiting task.
  void Step() {
    if (form_.run().state() == RunState::Running) Answer(answerRight(form_.engine()));
    Drive(form_).TimerSecTimer();
    platform::AdvanceSeconds(1);
    // Repaints and layout requests would pile up while the driver holds the event loop.
    QCoreApplication::processEvents();
  }

  // Tasks recorded in this run: those of the closed segments and of the open one.
  std::size_t Recorded() const {
    const CKormelandistavur& e = form_.engine();
    std::size_t n = e.answerRecords.size();
    for (const TRN_RESULTS& segment : e.segments) n += static_cast<std::size_t>(segment.Total);
    return n;
  }

  // Steps until the form has closed or `records` tasks are recorded.
  void PlayUntil(std::size_t records, int maxSteps = 1000000) {
    for (int i = 0; i < maxSteps && form_.running() && Recorded() < records; ++i) Step();
  }

  // Esc twice: the first shows "KONIEC TRENINGU", the second closes the form at once.
  void Stop() {
    Drive(form_).FormKeyDown(27);
    if (form_.running()) Drive(form_).FormKeyDown(27);
  }

  // Moves the cursor to the right (or a wrong) answer, puts it into the gap and hands it in.
  void Answer(bool right) {
    const QString correct = QString::fromStdString(form_.engine().task.correctAnswer).trimmed();
    int target = -1;
    for (int row = 0; row < 4 && target < 0; ++row) {
      TCleverLabel* label = form_.MarkLabel(2, row);
      if (label == nullptr || !form_.CellShown(2, row)) continue;
      if ((label->text().trimmed() == correct) == right) target = row;
    }
    if (target < 0) return;
    for (int i = 0; i < 4 && form_.engine().task.cursorRow != target; ++i) Key(40);
    Key(45);
    Key(13);
  }

 private:
  void Key(int code) {
    Drive(form_).FormKeyDown(code);
    Drive(form_).FormKeyUp(code);
    Drive(form_).TimerOpoznienieTimer();  // the 200 ms key lock has passed
  }

  TKormelandistavurMainForm& form_;
};
