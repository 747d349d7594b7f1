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
#include "engine/RunController.h"
#include "engine/RunState.h"
#include "engine/RunView.h"
#include "include/ScriptModule.h"
#include "platform/Clock.h"

class ControlPanel;
class InfoPanel;
class QFrame;
class QLabel;
class QScreen;
class QTimer;
class TKormelandistavurPanelForm;
class TShape;

// The full-screen window on which one training run takes place: the view of the run controller
// (engine/RunController.h), which owns the run's states. The one-second timer ticks the
// controller; the 200 ms delay timer locks key repeat and runs the clock down at a time-out.
// Shown once per run; closing hands the results record to the callback exactly once.
//
// The role of each file: KormelandistavurForm.cpp life cycle and closing, KormelandistavurRun.cpp
// the timers and keys, KormelandistavurGrid.cpp layout and filling of the grid,
// KormelandistavurAnswer.cpp the ways of answering, KormelandistavurFeedback.cpp what is shown
// after an answer.
class TKormelandistavurMainForm : public QWidget, public IRunView {
  Q_OBJECT
 public:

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
  RunController& run() { return *run_; }
  const RunController& run() const { return *run_; }
  // The screen the next run fills; null is the primary screen.
  void SetTargetScreen(QScreen* screen);
  // Shows the form full screen and modally; returns when it has closed and the callback ran.
  // With loadFailed it closes at once and still delivers a record.
  void ShowModal();
  // Between FormShow and the end of FormClose.
  bool running() const { return running_; }

  // Drives the handlers by hand: the timers' ticks, keys and clicks without real time or a window
  // system, for tests, soak runs, benchmarks and screenshots (screen/KormelandistavurFormSeam.h).
  class Seam;

  // --- Components (object names as the fields) ---
  static constexpr int kCells = 12;
  static int CellIndex(int col, int row) { return col * 4 + row; }
  QLabel* LInfo = nullptr;
  QLabel* LSecInfo = nullptr;
  QFrame* CenterPanel = nullptr;
  std::array<QFrame*, kCells> cells{};           // Panel1..4, Panel11..14, Panel21..24
  std::array<TShape*, kCells> cellShapes{};      // Shape1..4, Shape11..14, Shape21..24
  std::array<QPointer<TCleverLabel>, kCells> markLabels;  // the texts; exist during a run
  TShape* SDuzaRamka = nullptr;
  TShape* SKursor = nullptr;
  std::array<TShape*, 4> SRamkaOdpowiedzi{};
  std::array<TShape*, 4> answerTargets{};  // Shape101..Shape104
  QTimer* TimerSec = nullptr;
  QTimer* TimerOpoznienie = nullptr;
  QPointer<ControlPanel> controlPanel;
  QPointer<InfoPanel> infoPanel;

  QFrame* Cell(int col, int row) const { return cells[static_cast<std::size_t>(CellIndex(col, row))]; }
  TCleverLabel* MarkLabel(int col, int row) const {
    return markLabels[static_cast<std::size_t>(CellIndex(col, row))];
  }
  bool CellShown(int col, int row) const;

  // --- Form fields ---
  std::array<QString, 4> gapText;
  float clockLevel = 0;
  bool sentenceMode = true;
  int drawLevel = -1;  // the level the current task was drawn from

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
  bool IsSentenceMode() const;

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

  void MarkCorrectAnswer();

  // --- IRunView: called by the run controller only ---
  void SetInfo(const std::string& text) override;
  void SetSecInfo(const std::string& text) override;
  void HideCenterPanel() override;
  void ShowCenterPanel() override;
  void PrepareRun() override;
  void ClearTask() override;
  bool ShowTask() override;
  void ShowTaskError() override;
  void CloseRun() override;
  void ShowLevelMessage(const std::string& text) override;
  void ShowSummary(const TRN_RESULTS& summary, platform::DayTime totalTime) override;
  void HideSummary() override;
  int LevelSpinnerPosition() const override;
  bool HasControlBar() const override;
  void ControlPanelShowStatus(BarStatus status) override;
  void HideControlPanel() override;
  void ShowControls(bool all) override;
  void ShowClock() override;
  void SetClockFill(double fraction) override;
  void SetInfoRow(InfoRow row, const std::string& text) override;
  void SetAnswerButtonsVisible(bool visible) override;
  void PlaySound(const char* name, int flags) override;
  bool JudgeLines(std::array<bool, 4>& lineOK) const override;
  void ShowBigFrame(FrameMark mark) override;
  void HideCursor() override;
  void ReopenWrongLines(const std::array<bool, 4>& lineOK) override;
  void RevealCorrectAnswer() override;
  void StartTimeOut() override;
  void StopClockRunDown() override;
  void HideTaskFrames() override;

  void BuildComponents();
  void CreateMarkLabels();
  void DestroyMarkLabels();
  void SetUpControlPanel();
  void LayOutMessages();
  // FormClose, the window's end and leaving the modal loop, once per run.
  void CloseForm();
  QScreen* TargetScreen() const;

  // Keys (KormelandistavurRun.cpp).
  void AnsweringKey(int key);
  bool TakeKeyLock();
  int GapRow() const { return sentenceMode ? 0 : 1; }

  // Grid parts (KormelandistavurGrid.cpp).
  int FitFont(const QString& text, int cellWidth, int margin) const;
  // The largest size up to 40 whose full height (ascent and descent) fits the cell, at least 1.
  int FitHeight(int cellHeight) const;
  const QFontMetrics& Metrics(int size) const;  // Arial at 1..40 points (0 counts as 1)

  int FirstShownAnswer() const;
  int FirstHiddenAnswer() const;
  int AnswerRows() const;

  TKormelandistavurPanelForm& settingsForm_;
  std::unique_ptr<CKormelandistavur> engine_;
  std::unique_ptr<RunController> run_;
  QPointer<QScreen> targetScreen_;
  QPointer<QEventLoop> modalLoop_;  // empty once the loop is gone, however it ended
  bool running_ = false;
  bool closing_ = false;
  bool cursorHidden_ = false;
  mutable std::vector<QFontMetrics> fontMetrics_;  // Arial by point size, for the fitting
};
