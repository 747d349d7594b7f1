// What the screen shows after an answer or a time-out, as the run controller asks for it: the
// judgement read off the grid, the frames, the reopened lines of a correction, the correct
// answer, the clock running down and the level messages.
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "components/ControlPanel.h"
#include "components/TCleverLabel.h"
#include "platform/Shape.h"
#include "screen/FormStyle.h"
#include "screen/KormelandistavurForm.h"

// Turns the outcome of a task into colours, frames and cell visibility. JudgeLines compares the
// words in column 1 with the correct answer and marks the failed lines in an array of the kind
// ReopenWrongLines takes to decide what to empty. RevealCorrectAnswer writes the solution into the
// grid itself and leaves the framing of the matching offer to MarkCorrectAnswer. The time-out
// borrows the delay timer, so StartTimeOut needs StopClockRunDown after it to restore the usual
// pace.
void TKormelandistavurMainForm::PlaySound(const char* name, int flags) { engine_->archive.PlayWave(name, flags, false); }

void TKormelandistavurMainForm::SetAnswerButtonsVisible(bool visible) {
  if (!controlPanel) return;
  for (bar::Slot slot : {bar::Tak, bar::Nie, bar::Gotowe}) controlPanel->SetButtonVisible(visible, slot);
}

// Only ever writes false into lineOK, so the caller must hand it over filled with true. Outer
// spaces are ignored, but case counts. With no lines the result is true.
bool TKormelandistavurMainForm::JudgeLines(std::array<bool, 4>& lineOK) const {
  const CCwiczenie& t = engine_->task;
  bool right = true;
  const QString correct = QString::fromStdString(t.correctAnswer).trimmed();
  for (int r = 0; r < std::min(t.lineCount, 4); ++r) {
    if (MarkLabel(1, r)->text().trimmed() != correct) {
      right = false;
      lineOK[static_cast<std::size_t>(r)] = false;
    }
  }
  return right;
}

void TKormelandistavurMainForm::ShowBigFrame(FrameMark mark) {
  switch (mark) {
    case FrameMark::Right: SDuzaRamka->setPenColor(kv::kRightGreen); break;
    case FrameMark::Wrong: SDuzaRamka->setPenColor(kv::kWrongRed); break;
    case FrameMark::Correction: SDuzaRamka->setPenColor(kv::kFrameYellow); break;
  }
  SDuzaRamka->show();
}

void TKormelandistavurMainForm::HideCursor() { SKursor->hide(); }

void TKormelandistavurMainForm::ReopenWrongLines(const std::array<bool, 4>& lineOK) {
  const CCwiczenie& t = engine_->task;
  for (int r = 0; r < std::min(t.lineCount, 4); ++r) SRamkaOdpowiedzi[static_cast<std::size_t>(r)]->hide();
  SetAnswerButtonsVisible(true);
  if (controlPanel) {
    controlPanel->ShowClock();
    controlPanel->ShowControls(true);
  }
  for (int r = 0; r < std::min(t.lineCount, 4); ++r) {
    if (lineOK[static_cast<std::size_t>(r)]) continue;
    if (MarkLabel(1, r)->text() == QStringLiteral("???")) {
      Cell(1, r)->hide();
    } else {
      PlaceCursor(0, r, true, kv::kCursorYellow);
      ClearAnswer();
    }
  }
  // ClearAnswer may have left the cursor on a task line, so it ends on an offered answer if one is
  // visible.
  const int shown = FirstShownAnswer();
  if (shown >= 0) PlaceCursor(2, shown, true, kv::kCursorYellow);
}

void TKormelandistavurMainForm::RevealCorrectAnswer() {
  const CCwiczenie& t = engine_->task;
  PlaceCursor(0, 0, false, kv::kCellBorder);
  const int gap = GapRow();
  const QString correct = QString::fromStdString(t.correctAnswer);
  // Written directly, not through InsertAnswer, so the task's filledCount keeps its value.
  MarkLabel(1, gap)->setText(correct);
  FillGap(MarkLabel(0, gap), gapText[static_cast<std::size_t>(gap)], correct, true);
  Cell(1, gap)->show();
  Cell(2, gap)->hide();
  MarkCorrectAnswer();
  SDuzaRamka->setPenColor(kv::kRightGreen);
  SetAnswerButtonsVisible(false);
}

// Brings back all offered answers, the one used in the gap too, and frames each whose trimmed text
// matches; equal words would all be framed.
void TKormelandistavurMainForm::MarkCorrectAnswer() {
  const QString correct = QString::fromStdString(engine_->task.correctAnswer).trimmed();
  SDuzaRamka->setPenColor(kv::kRightGreen);
  for (int r = 0; r < AnswerRows(); ++r) {
    Cell(2, r)->show();
    if (MarkLabel(2, r)->text().trimmed() == correct) {
      TShape* frame = SRamkaOdpowiedzi[static_cast<std::size_t>(r)];
      frame->setPenColor(kv::kRightGreen);
      frame->show();
    }
  }
  if (engine_->properties.bigFrame) SDuzaRamka->show();
}

void TKormelandistavurMainForm::StartTimeOut() {
  clockLevel = 1.0f;
  LInfo->clear();
  // The delay timer runs the bar's clock down in 51 steps.
  TimerOpoznienie->setInterval(15);
  // At 15 ms a tick, 51 ticks come to 765 ms.
  TimerOpoznienie->start();
  PlaceCursor(0, 0, false, kv::kCellBorder);
  SetAnswerButtonsVisible(false);
}

void TKormelandistavurMainForm::StopClockRunDown() {
  TimerOpoznienie->stop();
  // Left at 15 ms, the next delay on this timer would run about 13 times too fast.
  TimerOpoznienie->setInterval(200);
}

void TKormelandistavurMainForm::HideTaskFrames() {
  for (TShape* frame : SRamkaOdpowiedzi) frame->hide();
  SDuzaRamka->hide();
}

void TKormelandistavurMainForm::ShowLevelMessage(const std::string& text) {
  LInfo->move(LInfo->x(), height() / 3);
  QFont font = LInfo->font();
  // On a 1920 by 1080 form this is min(45, 60) = 45 points; the lower bound of 1 is there because
  // Qt accepts only sizes above zero.
  font.setPointSize(std::max(1, std::min(height() / 24, width() / 32)));
  LInfo->setFont(font);
  LInfo->setText(QString::fromStdString(text));
}
