#pragma once
#include <QColor>
#include <QCursor>
#include <QFrame>
#include <QList>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "components/BarLayout.h"
#include "engine/BarStatus.h"
#include "platform/SpeedButton.h"

class CClock;
class QLabel;
class RESDATFILE;
class TImage;

// A button of the control bar: a speed button with a frame line of its own width and colour,
// painted as the bar's buttons look (background inset by 3, centred caption, frame).
class ControlButton : public TSpeedButton {
  Q_OBJECT
 public:
  explicit ControlButton(QWidget* parent = nullptr);  // 100 x 20, button-face background

  int FrameWidth = 1;
  QColor FrameColor = Qt::black;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// The control bar along the bottom of the training screen: answer buttons, the status message
// in large letters, the clock and the speaker picture at the right, the info panel at the left,
// and the tempo dialog. All parts are built at run time by ApplyLayout. Texts are UTF-8.
class ControlPanel : public QFrame {
  Q_OBJECT
 public:
  ControlPanel(QWidget* owner, const std::string& archivePath);
  ~ControlPanel() override;

  // Before ApplyLayout: -1 is taken as 1; 0 builds no info panel.
  void SetInfoMode(int mode);
  // Removes every part and builds layout 0..14 (another number leaves the bar empty).
  void ApplyLayout(int layout, bool speaker, bool clock, int areaPercent, bool boldStatus, bool boldButtons);

  // A handler whose part the layout lacks does nothing.
  void SetButtonHandler(bar::Handler id, std::function<void()> handler);
  // By component name ("PTak"; exact, case and all) or by slot.
  void SetButtonVisible(bool visible, const std::string& name);
  void SetButtonVisible(bool visible, bar::Slot slot);
  void SetButtonsColor(const QColor& colour);
  void SetButtonsFontColor(const QColor& colour);
  void SetButtonsFrameWidth(int width);
  void SetControlsCursor(const QCursor& cursor);

  void ShowStatus(BarStatus kind);
  void ShowControls(bool all);

  void HideClock();
  void ShowClock();
  void SetClockFill(double fraction);

  // The value of an info row; the large number is LevelNumber.
  void SetInfoText(InfoRow row, const std::string& text);

  // Modal tempo dialog: 1, 2 or 3 as checked when it closes, 0 when none is.
  int ChooseTempo(int current);
  // Tests drive the dialog without blocking: called with the open dialog instead of its
  // event loop; it may check a radio button and must return (the dialog then closes).
  static void SetTempoDialogDriverForTesting(std::function<void(QWidget& dialog)> driver);

  // The parts, empty when the current layout has none.
  QPointer<ControlButton> PTak, PNie, PGotowe, PDobrze, PZle, PMinalCzas, PDalej, PNext;
  QPointer<TImage> speaker;
  QPointer<CClock> clock;
  QPointer<QLabel> status;
  QPointer<QFrame> infoPanel;
  // Rows 1..6: caption and value labels; [0] unused. levelNumber is row 7.
  std::array<QPointer<QLabel>, 7> infoCaptions, infoValues;
  QPointer<QLabel> levelNumber;

  bool boldStatus = false;
  bool boldButtons = false;
  float marginFactor = 0.06f;
  int areaPercent = 10;
  bool infoOn = true;
  int infoMode = 1;

  RESDATFILE& archive() { return *archive_; }

 private:
  // The bar's parts: its child widgets that are not windows of their own (the tempo dialog is).
  QList<QWidget*> Parts() const;
  void RemoveAllParts();
  ControlButton* MakeButton(const std::string& name, const QString& caption);
  void FitButtonFonts(const QList<ControlButton*>& group, const QSize& box, bool withinBox) const;
  void BuildInfoPanel();
  void ApplyInfoMode();

  std::unique_ptr<RESDATFILE> archive_;
  // The status font's size as last fitted, for the bar's size and weight it was fitted at: the
  // run's ticks show statuses again and again on a bar that does not change.
  struct FittedStatus {
    int width = -1, height = -1;
    bool bold = false;
    int points = 1;
  } fittedStatus_;
};
