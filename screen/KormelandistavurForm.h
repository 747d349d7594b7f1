#pragma once
#include <QFontMetrics>
#include <QEventLoop>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "components/TCleverLabel.h"
#include "engine/Kormelandistavur.h"
#include "engine/TrainingScreen.h"
#include "module/ScriptModule.h"
#include "platform/Clock.h"

class ControlPanel;
class InfoPanel;
class QFrame;
class QLabel;
class QScreen;
class QTimer;
class TKormelandistavurPanelForm;
class TShape;

// The full-screen window on which one training run takes place. One one-second run tick drives
// the run's states (task, evaluation, feedback, corrections, correct answer, level messages,
// the ends of a run); the 200 ms delay timer locks key repeat and runs the clock down at a
// time-out. Shown once per run; closing hands the results record to the callback exactly once.
//
// The event handlers are public so that tests and soak runs drive a run without real time.
// The role of each file: KormelandistavurForm.cpp life cycle and closing, KormelandistavurRun.cpp
// the run tick, pausing and keys, KormelandistavurGrid.cpp layout and filling of the grid,
// KormelandistavurAnswer.cpp the ways of answering, KormelandistavurFeedback.cpp what follows
// an answer.
class TKormelandistavurMainForm : public QWidget, public ITrainingScreen {
  Q_OBJECT
 public:
  // Run states held in the task record's state.
  enum State {
    kRunning = 0,
    kPaused = 1,
    kFeedback = 2,
    kFeedbackNoFrame = 3,
    kBetweenTasks = 4,
    kEvaluating = 5,
    kShowingAnswer = 6,
    kTimedOut = 7,
    kEnding = 8,
    kCorrecting = 9,
    kAnswerPrompt = 10,
    kStarting = 11,
    kTimeOver = 12,
    kLevelMessage = 15,
  };

  // Builds the form and its engine (on the settings form as its settings page) and loads the
  // material; loadFailed tells whether it is usable. The settings form must outlive this form.
  // With SummaryPanel::WhenNeeded the end-of-run summary panel, the costliest of the form's
  // widgets, is built by BuildSummaryPanel or when a run starts instead.
  enum class SummaryPanel { Now, WhenNeeded };
  explicit TKormelandistavurMainForm(TKormelandistavurPanelForm& settingsForm, QWidget* owner = nullptr,
                                     SummaryPanel summary = SummaryPanel::Now);
  void BuildSummaryPanel();
  ~TKormelandistavurMainForm() override;

  // --- The module's side ---
  bool loadFailed = false;
  TRN_RESULTS_CALLBACK resultsCallback = nullptr;
  CKormelandistavur& engine() { return *engine_; }
  const CKormelandistavur& engine() const { return *engine_; }
  // The screen the next run fills; null is the primary screen.
  void SetTargetScreen(QScreen* screen);
  // Shows the form full screen and modally; returns when it has closed and the callback ran.
  // With loadFailed it closes at once and still delivers a record.
  void ShowModal();
  // Between FormShow and the end of FormClose.
  bool running() const { return running_; }

  // --- Handlers ---
  void FormShow();
  void FormClose();
  void FormResize();
  void TimerSecTimer();
  void TimerOpoznienieTimer();
  void FormKeyDown(int key);
  void FormKeyUp(int key);
  void PTakClick();
  void PNieClick();
  void sbKoniecClick();
  // A click on a cell's panel (cell index column * 4 + row).
  void PanelClick(int cell);
  // A press on Shape101..Shape104 (k = 0..3).
  void ShapeMouseDown(int k);
  // A press on a cell's marking label (cell index column * 4 + row).
  void LabelMouseDown(int cell, Qt::MouseButton button);

  // --- Operations ---
  void ShowNextTask();
  void FinishTask();
  void EndTask(const QString& message, int delay);
  bool IsSentenceMode() const;
  platform::DayTime TrainingTimeBudget() const;

  void ResetGrid();
  void FillGrid();
  void ShuffleAnswers();
  void PlaceCursor(int col, int row, bool visible, const QColor& colour);
  void InsertAnswer();
  void ClearAnswer();
  void ToggleCursor();
  void MoveCursor(int key);
  void HandIn(bool withLock = true);
  void SelectCell();
  void FillGap(TCleverLabel* label, const QString& lineText, const QString& word, bool mark);
  void ShowDiagnostics();

  void Evaluate();
  void ShowCorrectAnswer(int delay);
  void MarkCorrectAnswer();
  void StartTimeOut();
  void ResetWrongLines();
  void AddAnswerRecord();

  // --- ITrainingScreen ---
  void SetInfo(const std::string& text) override;
  void SetSecInfo(const std::string& text) override;
  void HideCenterPanel() override;
  void ControlPanelShowStatus(int status) override;
  void HideControlPanel() override;
  int StartLevel() const override { return startLevel; }

  // --- Components (object names as the fields) ---
  static constexpr int kCells = 12;
  static int CellIndex(int col, int row) { return col * 4 + row; }
  QLabel* LInfo = nullptr;
  QLabel* LSecInfo = nullptr;
  QFrame* CenterPanel = nullptr;
  std::array<QFrame*, kCells> cells{};           // Panel1..4, Panel11..14, Panel21..24
  std::array<TShape*, kCells> cellShapes{};      // Shape1..4, Shape11..14, Shape21..24
  std::array<QLabel*, kCells> cellLabels{};      // Label1..4, Label11..14, Label21..24 (unused)
  std::array<QPointer<TCleverLabel>, kCells> markLabels;  // the texts; exist during a run
  TShape* SDuzaRamka = nullptr;
  TShape* SKursor = nullptr;
  std::array<TShape*, 4> SRamkaOdpowiedzi{};
  std::array<TShape*, 4> answerTargets{};  // Shape101..Shape104
  QTimer* TimerSec = nullptr;
  QTimer* TimerOpoznienie = nullptr;
  QTimer* TimerTics = nullptr;
  QTimer* TimerSignal = nullptr;
  QPointer<ControlPanel> controlPanel;
  QPointer<InfoPanel> infoPanel;

  QFrame* Cell(int col, int row) const { return cells[static_cast<std::size_t>(CellIndex(col, row))]; }
  TCleverLabel* MarkLabel(int col, int row) const {
    return markLabels[static_cast<std::size_t>(CellIndex(col, row))];
  }
  bool CellShown(int col, int row) const;

  // --- Form fields ---
  int tempo = 1;
  platform::DayTime showTime = 0;  // a full date-time, so the working time survives midnight
  bool userBreak = false;
  bool finished = false;
  int startLevel = 0;
  std::array<QString, 4> gapText;
  std::array<bool, 4> lineOK{};
  float clockLevel = 0;
  bool sentenceMode = true;
  int drawLevel = -1;  // the level the current task was drawn from
  bool taskShown = false;  // false after drawing or showing a task failed

  // The real timers call the handlers unless tests drive them by hand.
  static void SetManualTimersForTesting(bool manual);

  // The separator of a pair task's two words.
  static const QString& PairSeparator();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildComponents();
  void CreateMarkLabels();
  void DestroyMarkLabels();
  void SetUpControlPanel();
  void LayOutMessages();
  // FormClose, the window's end and leaving the modal loop, once per run.
  void CloseForm();
  QScreen* TargetScreen() const;

  // Run tick parts (KormelandistavurRun.cpp).
  void RunningTick();
  void PauseSecond();
  bool CountDown();  // true when the countdown has run out
  void TogglePause();
  void StopRun();  // Esc
  void AnsweringKey(int key);
  bool TakeKeyLock();
  int CurrentLevelNumber() const;  // from 1
  // Position of the settings page's spinner of the level the run moves (the material level's in
  // material practice).
  int LevelSpinnerPosition() const;
  int GapRow() const { return sentenceMode ? 0 : 1; }

  // Feedback parts (KormelandistavurFeedback.cpp).
  void AfterFeedback();
  void CorrectingTick();
  void AnswerPromptTick();
  void TimedOutTick();
  void BetweenTasks();
  void ShowLevelMessage();
  void PlaySound(const char* name, int flags);
  void SetButtonsVisible(bool visible);

  // Grid parts (KormelandistavurGrid.cpp).
  int FitFont(const QString& text, int cellWidth, int margin) const;
  void ShowTaskError();
  void SnapshotSummary();

  int FirstShownAnswer() const;
  int FirstHiddenAnswer() const;
  int AnswerRows() const;

  TKormelandistavurPanelForm& settingsForm_;
  std::unique_ptr<CKormelandistavur> engine_;
  QPointer<QScreen> targetScreen_;
  QPointer<QEventLoop> modalLoop_;  // empty once the loop is gone, however it ended
  bool running_ = false;
  bool closing_ = false;
  bool cursorHidden_ = false;
  mutable std::vector<QFontMetrics> fontMetrics_;  // Arial by point size, for the fitting
};
