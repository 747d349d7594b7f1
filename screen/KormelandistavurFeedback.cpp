// What follows an answer or a time-out: the evaluation, right/wrong feedback, the correction
// prompt, the correct answer, the record of the task, level messages and the time-over end.
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <algorithm>

#include "components/ControlPanel.h"
#include "components/TCleverLabel.h"
#include "platform/Shape.h"
#include "platform/WavePlayer.h"
#include "screen/FormStyle.h"
#include "screen/KormelandistavurForm.h"

namespace {

constexpr platform::DayTime kMinute = 60.0 / platform::kSecondsPerDay;

}  // namespace

void TKormelandistavurMainForm::PlaySound(const char* name, int flags) { engine_->archive.PlayWave(name, flags, false); }

void TKormelandistavurMainForm::SetButtonsVisible(bool visible) {
  if (!controlPanel) return;
  for (const char* name : {"PTak", "PNie", "PGotowe"}) controlPanel->SetButtonVisible(visible, name);
}

void TKormelandistavurMainForm::Evaluate() {
  CCwiczenie& t = engine_->task;
  const Cproperties& p = engine_->properties;
  t.state = p.bigFrame ? RunState::Feedback : RunState::FeedbackNoFrame;
  t.countdown = DelayTicks(Delay::Feedback, tempo);
  t.soundPending = true;
  lineOK.fill(true);
  bool right = true;
  const QString correct = QString::fromStdString(t.correctAnswer).trimmed();
  for (int r = 0; r < std::min(t.lineCount, 4); ++r) {
    if (MarkLabel(1, r)->text().trimmed() != correct) {
      right = false;
      lineOK[static_cast<std::size_t>(r)] = false;
    }
  }
  if (p.bigFrame) {
    // The column-1 labels hold the correct answer until something is put into the gap.
    if (t.filledCount < t.lineCount) right = false;
    SDuzaRamka->setPenColor(right ? kv::kRightGreen : kv::kWrongRed);
    SDuzaRamka->show();
  }
  t.answerCorrect = right;
  if (p.visualFeedback) {
    SetButtonsVisible(false);
    ControlPanelShowStatus(right ? ControlPanel::Dobrze : ControlPanel::Zle);
  }
  if (p.soundFeedback) PlaySound(right ? "_ping_dobrze.wav" : "_ping_zle.wav", platform::kSoundSync);
}

void TKormelandistavurMainForm::AfterFeedback() {
  CCwiczenie& t = engine_->task;
  const RunState feedbackState = t.state;
  t.state = RunState::Running;
  if (t.answerCorrect) {
    EndTask();
    return;
  }
  t.correctionCount += 1;
  if (t.correctionCount > engine_->properties.corrections) {
    t.state = RunState::AnswerPrompt;
    return;
  }
  t.state = RunState::Correcting;
  if (feedbackState == RunState::Feedback) {
    SDuzaRamka->setPenColor(kv::kFrameYellow);
    SDuzaRamka->show();
  }
  SetButtonsVisible(false);
  t.countdown = DelayTicks(Delay::Correction, tempo);
  t.soundPending = true;
  ControlPanelShowStatus(ControlPanel::ProszePoprawic);
  // The reaction time starts anew for the correction.
  t.taskStartTime = platform::Now() - t.taskPauseTime;
  if (controlPanel) controlPanel->SetClockFill(1.0);
}

void TKormelandistavurMainForm::CorrectingTick() {
  CCwiczenie& t = engine_->task;
  const bool out = CountDown();
  if (engine_->properties.soundFeedback && t.soundPending) PlaySound("proszę poprawić.wav", platform::kSoundSync);
  t.soundPending = false;
  if (!out) return;
  for (int r = 0; r < std::min(t.lineCount, 4); ++r) SRamkaOdpowiedzi[static_cast<std::size_t>(r)]->hide();
  ControlPanelShowStatus(ControlPanel::NoStatus);
  SetButtonsVisible(true);
  if (controlPanel) {
    controlPanel->ShowClock();
    controlPanel->ShowControls(true);
  }
  t.state = RunState::Running;
  ResetWrongLines();
}

void TKormelandistavurMainForm::ResetWrongLines() {
  const CCwiczenie& t = engine_->task;
  for (int r = 0; r < std::min(t.lineCount, 4); ++r) {
    if (lineOK[static_cast<std::size_t>(r)]) continue;
    if (MarkLabel(1, r)->text() == QStringLiteral("???")) {
      Cell(1, r)->hide();
    } else {
      PlaceCursor(0, r, true, kv::kCursorYellow);
      ClearAnswer();
    }
  }
  const int shown = FirstShownAnswer();
  if (shown >= 0) PlaceCursor(2, shown, true, kv::kCursorYellow);
}

void TKormelandistavurMainForm::AnswerPromptTick() {
  CCwiczenie& t = engine_->task;
  const bool out = CountDown();
  if (engine_->properties.soundFeedback && t.soundPending) PlaySound("prawidłowe wykonanie.wav", platform::kSoundSync);
  t.soundPending = false;
  if (!out) return;
  ControlPanelShowStatus(ControlPanel::PrawidloweWykonanie);
  ShowCorrectAnswer();
}

void TKormelandistavurMainForm::ShowCorrectAnswer() {
  CCwiczenie& t = engine_->task;
  t.countdown = DelayTicks(Delay::CorrectAnswer, tempo);
  t.state = RunState::ShowingAnswer;
  PlaceCursor(0, 0, false, kv::kCellBorder);
  const int gap = GapRow();
  const QString correct = QString::fromStdString(t.correctAnswer);
  MarkLabel(1, gap)->setText(correct);
  FillGap(MarkLabel(0, gap), gapText[static_cast<std::size_t>(gap)], correct, true);
  Cell(1, gap)->show();
  Cell(2, gap)->hide();
  MarkCorrectAnswer();
  SDuzaRamka->setPenColor(kv::kRightGreen);
  SetButtonsVisible(false);
}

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
  CCwiczenie& t = engine_->task;
  t.state = RunState::TimedOut;
  t.countdown = DelayTicks(Delay::TimeOut, tempo);
  t.soundPending = true;
  clockLevel = 1.0f;
  LInfo->clear();
  // The delay timer runs the bar's clock down in 51 steps.
  TimerOpoznienie->setInterval(15);
  TimerOpoznienie->start();
  PlaceCursor(0, 0, false, kv::kCellBorder);
  SetButtonsVisible(false);
}

void TKormelandistavurMainForm::TimedOutTick() {
  CCwiczenie& t = engine_->task;
  if (!CountDown()) {
    ControlPanelShowStatus(ControlPanel::MinalCzas);
    if (engine_->properties.soundFeedback && t.soundPending) PlaySound("minął czas.wav", platform::kSoundSync);
    t.soundPending = false;
    return;
  }
  TimerOpoznienie->stop();
  TimerOpoznienie->setInterval(200);
  t.state = RunState::AnswerPrompt;
  t.soundPending = true;
}

void TKormelandistavurMainForm::EndTask() {
  CCwiczenie& t = engine_->task;
  ControlPanelShowStatus(ControlPanel::NoStatus);
  LInfo->clear();
  LSecInfo->clear();
  t.state = RunState::BetweenTasks;
  t.countdown = DelayTicks(Delay::NextTask, tempo);
  for (TShape* frame : SRamkaOdpowiedzi) frame->hide();
  SDuzaRamka->hide();
}

void TKormelandistavurMainForm::BetweenTasks() {
  CKormelandistavur& e = *engine_;
  CCwiczenie& t = e.task;
  if (TrainingTimeOver()) {
    // The task just ended is not recorded.
    ShowTimeOver();
    return;
  }
  if (e.properties.levelChangeInfo && e.levelChange != 0) {
    ShowLevelMessage();
    return;
  }
  t.state = RunState::Running;
  FinishTask();
}

bool TKormelandistavurMainForm::TrainingTimeOver() const {
  const CKormelandistavur& e = *engine_;
  return e.runStart + e.properties.trainingTime * kMinute + e.pauseTimeTotal < platform::Now();
}

void TKormelandistavurMainForm::ShowTimeOver() {
  CCwiczenie& t = engine_->task;
  t.countdown = DelayTicks(Delay::TimeOver, tempo);
  t.state = RunState::TimeOver;
  LInfo->setText(QStringLiteral("MINĄŁ CZAS TRENINGU"));
  LSecInfo->clear();
  CenterPanel->hide();
  ControlPanelShowStatus(ControlPanel::NoStatus);
  finished = true;
}

void TKormelandistavurMainForm::ShowLevelMessage() {
  CKormelandistavur& e = *engine_;
  CCwiczenie& t = e.task;
  CenterPanel->hide();
  t.countdown = DelayTicks(Delay::LevelMessage, tempo);
  t.state = RunState::LevelMessage;
  LInfo->move(LInfo->x(), height() / 3);
  QFont font = LInfo->font();
  font.setPointSize(std::max(1, std::min(height() / 24, width() / 32)));
  LInfo->setFont(font);
  switch (e.levelChange) {
    case 'C': LInfo->setText(QStringLiteral("Proszę poćwiczyć podobne zadania.")); break;
    case 'N': LInfo->setText(QStringLiteral("Następne zadania będą trudniejsze.")); break;
    case 'P': LInfo->setText(QStringLiteral("Następne zadania będą łatwiejsze.")); break;
    default: LInfo->clear(); break;
  }
  e.levelChange = 0;
}

void TKormelandistavurMainForm::FinishTask() {
  AddAnswerRecord();
  ShowNextTask();
}

void TKormelandistavurMainForm::AddAnswerRecord() {
  CKormelandistavur& e = *engine_;
  const CCwiczenie& t = e.task;
  CWyniki r;
  r.pauseCount = t.pauseCount;
  r.correctionsUsed = std::min(t.correctionCount, e.properties.corrections);
  r.taskPauseTime = t.taskPauseTime;
  // A duration: the task start is a full date-time, so a task across midnight counts right.
  r.answerTime = platform::Now() - t.taskStartTime - t.taskPauseTime;
  r.isCorrect = t.answerCorrect;
  r.timedOut = t.timedOut;
  r.levelShown = CurrentLevelNumber();
  e.answerRecords.push_back(r);
}
