// The training form's life cycle: construction with the engine and the material, the start of a
// run, the full-screen modal showing, the window events and the closing that delivers the results.
#include "screen/KormelandistavurForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "components/ControlPanel.h"
#include "components/InfoPanel.h"
#include "components/TCleverLabel.h"
#include "platform/HostDir.h"
#include "platform/KeyCodes.h"
#include "platform/MessageService.h"
#include "platform/Shape.h"
#include "platform/UpDown.h"
#include "platform/WavePlayer.h"
#include "screen/FormStyle.h"
#include "settings/PanelCont.h"
#include "support/Log.h"

namespace {

bool& ManualTimers() {
  static bool manual = false;
  return manual;
}

// Component names of the cells: column 0 Panel1..4, column 1 Panel11..14, column 2 Panel21..24.
QString CellName(const char* kind, int col, int row) {
  return QString::fromLatin1(kind) + QString::number(col * 10 + row + 1);
}

TShape* MakeShape(QWidget* parent, const QString& name, const QColor& pen, const QColor& brush, int penWidth) {
  auto* shape = new TShape(parent);
  shape->setObjectName(name);
  shape->setPenColor(pen);
  shape->setBrushColor(brush);
  shape->setPenWidth(penWidth);
  return shape;
}

QTimer* MakeTimer(QObject* parent, const char* name, int interval) {
  auto* timer = new QTimer(parent);
  timer->setObjectName(QString::fromLatin1(name));
  timer->setInterval(interval);
  timer->setTimerType(Qt::PreciseTimer);
  return timer;
}

}  // namespace

void TKormelandistavurMainForm::SetManualTimersForTesting(bool manual) { ManualTimers() = manual; }

std::string ModuleMessage(const std::string& text) {
  return "Moduł: " + platform::HostDirectory() + platform::kPathSeparator + kModuleName + ".so\n" + text;
}

TKormelandistavurMainForm::TKormelandistavurMainForm(TKormelandistavurPanelForm& settingsForm, QWidget* owner,
                                                     SummaryPanel summary)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), settingsForm_(settingsForm) {
  BuildComponents();

  engine_ = std::make_unique<CKormelandistavur>(settingsForm_);
  run_ = std::make_unique<RunController>(*engine_, *this);
  engine_->SeedFromClock();
  loadFailed = false;

  if (engine_->LoadMaterial()) {
    TimerSec->stop();
    if (summary == SummaryPanel::Now) BuildSummaryPanel();
  } else {
    loadFailed = true;
  }
}

void TKormelandistavurMainForm::BuildSummaryPanel() {
  // Only a form with material shows a summary.
  if (infoPanel || loadFailed) return;
  infoPanel = new InfoPanel(this);
  infoPanel->setObjectName(QStringLiteral("InfoPanel"));
  infoPanel->hide();
}

TKormelandistavurMainForm::~TKormelandistavurMainForm() {
  TimerSec->stop();
  TimerOpoznienie->stop();
  if (cursorHidden_) {
    QGuiApplication::restoreOverrideCursor();
    cursorHidden_ = false;
  }
  // The engine and the run refer to this form as their screen: they go before the widgets do.
  run_.reset();
  engine_.reset();
}

void TKormelandistavurMainForm::BuildComponents() {
  setObjectName(QStringLiteral("KormelandistavurMainForm"));
  setWindowTitle(QStringLiteral("Kormelandistavur"));
  setFont(QFont(QStringLiteral("Arial")));
  QPalette formPalette = palette();
  formPalette.setColor(QPalette::Window, kv::kFormColour);
  setPalette(formPalette);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::StrongFocus);

  for (QLabel** label : {&LInfo, &LSecInfo}) {
    *label = new QLabel(this);
    (*label)->setAlignment(Qt::AlignCenter);
    (*label)->setAttribute(Qt::WA_TranslucentBackground);
    (*label)->setFont(QFont(QStringLiteral("Arial")));
  }
  LInfo->setObjectName(QStringLiteral("LInfo"));
  LSecInfo->setObjectName(QStringLiteral("LSecInfo"));

  CenterPanel = new QFrame(this);
  CenterPanel->setObjectName(QStringLiteral("CenterPanel"));
  CenterPanel->setFrameShape(QFrame::NoFrame);
  QPalette centerPalette = CenterPanel->palette();
  centerPalette.setColor(QPalette::Window, kv::kFormColour);
  CenterPanel->setPalette(centerPalette);
  CenterPanel->setAutoFillBackground(true);

  // Back to front: the big frame, the cursor frame, the answer frames, the click targets of
  // emptied answers, then the cells (the task lines are raised over column 1 per task).
  SDuzaRamka = MakeShape(CenterPanel, QStringLiteral("SDuzaRamka"), kv::kFrameYellow, kv::kCellColour, kv::kFramePen);
  SKursor = MakeShape(CenterPanel, QStringLiteral("SKursor"), kv::kFrameYellow, kv::kCursorYellow, kv::kFramePen);
  SKursor->hide();
  for (int k = 0; k < 4; ++k) {
    SRamkaOdpowiedzi[k] = MakeShape(CenterPanel, QStringLiteral("SRamkaOdpowiedzi%1").arg(k + 1), kv::kRightGreen,
                                    kv::kRightGreen, kv::kFramePen);
    SRamkaOdpowiedzi[k]->hide();
  }
  for (int k = 0; k < 4; ++k) {
    answerTargets[k] = MakeShape(CenterPanel, QStringLiteral("Shape%1").arg(101 + k), kv::kFormColour,
                                 kv::kFormColour, 1);
    answerTargets[k]->installEventFilter(this);
  }
  for (int col : {1, 0, 2}) {
    for (int row = 0; row < 4; ++row) {
      const std::size_t i = static_cast<std::size_t>(CellIndex(col, row));
      auto* panel = new QFrame(CenterPanel);
      panel->setObjectName(CellName("Panel", col, row));
      panel->setFrameShape(QFrame::NoFrame);
      cells[i] = panel;
      cellShapes[i] = MakeShape(panel, CellName("Shape", col, row), kv::kCellBorder, kv::kCellColour, 2);
      // The cell's own label is a named part of the form that shows nothing: the texts are
      // the marking labels of a run.
      auto* label = new QLabel(panel);
      label->setObjectName(CellName("Label", col, row));
      label->setAttribute(Qt::WA_TranslucentBackground);
      label->clear();
      panel->installEventFilter(this);
    }
  }

  TimerSec = MakeTimer(this, "TimerSec", 1000);
  TimerOpoznienie = MakeTimer(this, "TimerOpoznienie", 200);
  // Named parts of the form that nothing starts.
  MakeTimer(this, "TimerTics", 10);
  MakeTimer(this, "TimerSignal", 100);
  connect(TimerSec, &QTimer::timeout, this, [this] {
    if (!ManualTimers()) TimerSecTimer();
  });
  connect(TimerOpoznienie, &QTimer::timeout, this, [this] {
    if (!ManualTimers()) TimerOpoznienieTimer();
  });
}

void TKormelandistavurMainForm::CreateMarkLabels() {
  for (std::size_t i = 0; i < markLabels.size(); ++i) {
    QFrame* panel = cells[i];
    auto* label = new TCleverLabel(panel);
    label->setObjectName(panel->objectName() + QStringLiteral("Text"));
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setFont(QFont(QStringLiteral("Arial"), 10));
    label->setGeometry(panel->rect());
    label->installEventFilter(this);
    label->show();
    markLabels[i] = label;
  }
}

void TKormelandistavurMainForm::DestroyMarkLabels() {
  for (QPointer<TCleverLabel>& label : markLabels) {
    delete label.data();
    label = nullptr;
  }
}

QScreen* TKormelandistavurMainForm::TargetScreen() const {
  if (targetScreen_) return targetScreen_;
  return QGuiApplication::primaryScreen();
}

void TKormelandistavurMainForm::SetTargetScreen(QScreen* screen) { targetScreen_ = screen; }

void TKormelandistavurMainForm::ShowModal() {
  if (running_) return;
  if (loadFailed) {
    // Nothing to run; the host still gets its record.
    running_ = true;
    CloseForm();
    return;
  }
  QScreen* screen = TargetScreen();
  setWindowModality(Qt::ApplicationModal);
  if (screen != nullptr) {
    setScreen(screen);
    setGeometry(screen->geometry());
  }
  showFullScreen();
  raise();
  activateWindow();
  setFocus(Qt::ActiveWindowFocusReason);
  if (!running_) return;  // closed while showing
  QEventLoop loop;
  modalLoop_ = &loop;
  loop.exec(QEventLoop::DialogExec);
}

void TKormelandistavurMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (running_) return;  // shown again after being minimised: the run goes on
  FormShow();
}

void TKormelandistavurMainForm::FormShow() {
  BuildSummaryPanel();
  running_ = true;
  closing_ = false;
  if (loadFailed) {
    // Not from inside the show itself: the window finishes showing, then closes.
    QMetaObject::invokeMethod(this, [this] { CloseForm(); }, Qt::QueuedConnection);
    return;
  }

  delete controlPanel.data();
  controlPanel = new ControlPanel(this, platform::HostDirectory() + platform::kPathSeparator + kArchiveFile);
  if (controlPanel->objectName().isEmpty()) controlPanel->setObjectName(QStringLiteral("ControlPanel"));

  try {
    DestroyMarkLabels();
    CreateMarkLabels();
  } catch (const std::exception&) {
    platform::ShowMessage(ModuleMessage("Błąd funkcji TworzenieTablicDynamicznych()."));
    QMetaObject::invokeMethod(this, [this] { CloseForm(); }, Qt::QueuedConnection);
    return;
  }

  run_->Start();
  TimerSec->start();
  setFocus(Qt::OtherFocusReason);
}

void TKormelandistavurMainForm::PrepareRun() {
  const Cproperties& p = engine_->properties;
  // Full screen on the target screen, even where no window manager acts on the request.
  if (QScreen* screen = TargetScreen(); screen != nullptr && geometry() != screen->geometry()) {
    setGeometry(screen->geometry());
  }
  // Laid out once, in the mode of the level the first task comes from.
  sentenceMode = IsSentenceMode();
  FormResize();
  CenterPanel->hide();
  controlPanel->hide();

  controlPanel->SetInfoMode(p.infoPanelMode);
  const bool clock = settingsForm_.Checked("CkCzasReakcji");
  controlPanel->ApplyLayout(10, false, clock, clock ? 40 : 30, true, true);
  controlPanel->SetControlsCursor(cursor());
  controlPanel->SetInfoText(InfoRow::ModuleName, "Kormelandistavur");

  if (p.useTouchScreen && !cursorHidden_) {
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    cursorHidden_ = true;
  }

  controlPanel->SetButtonsFontColor(kv::kWrongRed);
  controlPanel->SetButtonsColor(Qt::white);
  controlPanel->SetButtonsFrameWidth(3);
  controlPanel->SetButtonHandler(bar::Handler::Tak, [this] { PTakClick(); });
  controlPanel->SetButtonHandler(bar::Handler::Nie, [this] { PNieClick(); });
  controlPanel->SetButtonHandler(bar::Handler::Gotowe, [this] { sbKoniecClick(); });
  controlPanel->ShowStatus(BarStatus::None);
  controlPanel->show();
  controlPanel->raise();

  TimerOpoznienie->stop();
  TimerOpoznienie->setInterval(200);

  ResetGrid();
  LayOutMessages();
}

void TKormelandistavurMainForm::LayOutMessages() {
  const int ch = height();
  const int cw = width();
  const int size = std::max(1, std::min(ch / 24, cw / 32));
  for (QLabel* label : {LInfo, LSecInfo}) {
    QFont font = label->font();
    font.setPointSize(size);
    label->setFont(font);
  }
  const int m = ch / 24;
  LInfo->setGeometry(0, height() / 3 - m, cw, ch / 12);
  LSecInfo->setGeometry(0, m + height() / 3, cw, ch / 12);
}

void TKormelandistavurMainForm::FormClose() {
  engine_->DeliverRun(run_->userBreak(), resultsCallback);
  TimerSec->stop();
  DestroyMarkLabels();
}

void TKormelandistavurMainForm::CloseForm() {
  if (!running_ || closing_) return;
  closing_ = true;
  TimerOpoznienie->stop();
  TimerOpoznienie->setInterval(200);
  if (infoPanel) infoPanel->hide();
  // The run ends and the modal loop is left even when the results or the host's callback
  // raise: otherwise the form would stay "running" and refuse every later run.
  struct EndOfRun {
    TKormelandistavurMainForm& form;
    ~EndOfRun() {
      if (form.cursorHidden_) {
        QGuiApplication::restoreOverrideCursor();
        form.cursorHidden_ = false;
      }
      form.running_ = false;
      form.hide();
      form.closing_ = false;
      if (form.modalLoop_) form.modalLoop_->quit();
    }
  } endOfRun{*this};
  FormClose();
}

void TKormelandistavurMainForm::closeEvent(QCloseEvent* event) {
  // Closed by the window system or the host: the run ends as any run does, with its record.
  CloseForm();
  event->accept();
}

void TKormelandistavurMainForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TKormelandistavurMainForm::keyPressEvent(QKeyEvent* event) {
  const int key = platform::KeyCodeOf(*event);
  if (key != 0) FormKeyDown(key);
  event->accept();
}

void TKormelandistavurMainForm::keyReleaseEvent(QKeyEvent* event) {
  // A held key repeats its press only; its release comes once.
  if (event->isAutoRepeat()) return;
  const int key = platform::KeyCodeOf(*event);
  if (key != 0) FormKeyUp(key);
  event->accept();
}

bool TKormelandistavurMainForm::focusNextPrevChild(bool) {
  // Tab is a key of the exercise, not focus navigation.
  return false;
}

bool TKormelandistavurMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    // Shapes and labels fill their cell.
    for (QFrame* panel : cells) {
      if (watched != panel) continue;
      for (QObject* child : panel->children()) {
        if (auto* w = qobject_cast<QWidget*>(child)) w->setGeometry(panel->rect());
      }
    }
    return false;
  }
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonRelease) return false;
  const bool press = event->type() == QEvent::MouseButtonPress;
  const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
  for (std::size_t i = 0; i < markLabels.size(); ++i) {
    if (watched == markLabels[i].data()) {
      if (press) LabelMouseDown(static_cast<int>(i), button);
      return true;
    }
  }
  for (int k = 0; k < 4; ++k) {
    if (watched == answerTargets[static_cast<std::size_t>(k)]) {
      if (press) ShapeMouseDown(k);
      return true;
    }
  }
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (watched == cells[i]) {
      // A click: the release over the panel that was pressed.
      if (!press && cells[i]->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
        PanelClick(static_cast<int>(i));
      }
      return true;
    }
  }
  return false;
}

// --- The run controller's view of the screen ---

void TKormelandistavurMainForm::SetInfo(const std::string& text) { LInfo->setText(QString::fromStdString(text)); }

void TKormelandistavurMainForm::SetSecInfo(const std::string& text) {
  LSecInfo->setText(QString::fromStdString(text));
}

void TKormelandistavurMainForm::HideCenterPanel() { CenterPanel->hide(); }

void TKormelandistavurMainForm::ShowCenterPanel() { CenterPanel->show(); }

void TKormelandistavurMainForm::ControlPanelShowStatus(BarStatus status) {
  if (controlPanel) controlPanel->ShowStatus(status);
}

bool TKormelandistavurMainForm::HasControlBar() const { return !controlPanel.isNull(); }

void TKormelandistavurMainForm::ShowControls(bool all) {
  if (controlPanel) controlPanel->ShowControls(all);
}

void TKormelandistavurMainForm::ShowClock() {
  if (controlPanel) controlPanel->ShowClock();
}

void TKormelandistavurMainForm::SetClockFill(double fraction) {
  if (controlPanel) controlPanel->SetClockFill(fraction);
}

void TKormelandistavurMainForm::SetInfoRow(InfoRow row, const std::string& text) {
  if (controlPanel) controlPanel->SetInfoText(row, text);
}

void TKormelandistavurMainForm::CloseRun() { CloseForm(); }

void TKormelandistavurMainForm::HideControlPanel() {
  if (controlPanel) controlPanel->hide();
}
