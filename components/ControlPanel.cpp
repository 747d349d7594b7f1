/*
 * Creates the parts of the control bar as real widgets from the geometry that bar::PlanLayout
 * computes, and afterwards shows, hides, recolours and relabels them. ApplyLayout deletes the old
 * parts before it builds new ones, so handlers, texts and colours set on parts are lost and have
 * to be set again after it. SetInfoMode has to come before ApplyLayout, which reads the mode when
 * it decides whether to build the info panel. ShowStatus hides the parts and centres one message
 * on the bar; ShowControls deletes that message and brings the parts back, except those marked by
 * the hiddenOnRequest property.
 */
#include "components/ControlPanel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>

#include "components/BarLayout.h"
#include "components/CClock.h"
#include "components/TempoDialog.h"
#include "platform/ImageControl.h"
#include "support/ResDatFile.h"

namespace {

const QColor kBarColour(0x85, 0xAA, 0xD3);
const QColor kInfoColour(0x83, 0xA8, 0xD1);
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kGreen(0x00, 0x80, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QColor kBlue(0x00, 0x00, 0xFF);
// Dynamic property on a part. Visibility alone could not tell a part hidden by SetButtonVisible or
// HideClock from one that ShowStatus hid for a while; ShowControls reads this to keep the first
// kind hidden.
const char* const kHiddenOnRequest = "hiddenOnRequest";
const char* const kSpeakerPicture = "std\\_głośnik.bmp";
// Every status message is fitted with this text, so that all of them share one size.
const char* const kFittingText = "PROSZĘ POPRAWIĆ";

void SetBackground(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, colour);
  widget->setPalette(palette);
  // Without this a child widget would not paint its Window colour and the parent would show
  // through.
  widget->setAutoFillBackground(true);
}

void SetTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, colour);
  widget->setPalette(palette);
}

// A label that sizes itself to its text, as the toolkit's auto-sizing labels do.
void FitToText(QLabel* label) {
  // Measures the text and font the label has now, so it has to be called again after either of
  // them changes.
  const QFontMetrics metrics(label->font(), label);
  label->resize(metrics.horizontalAdvance(label->text()), metrics.height());
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  // Texts arriving through SetInfoText are shown literally; QLabel's automatic format would
  // interpret anything that looks like markup.
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

// The click handler of one part. A child of the part, so that it goes with it; a button calls
// it on its click, the speaker picture on a left release over it.
class PartHandler : public QObject {
 public:
  explicit PartHandler(QWidget* part) : QObject(part) { setObjectName(QStringLiteral("PartHandler")); }
  std::function<void()> handler;

  void Call() {
    // A copy: the handler may replace itself or remove the part (and this object with it).
    const std::function<void()> h = handler;
    if (h) h();
  }

 protected:
  // Qt sends the release to the widget that was pressed even if the pointer has since left it, so
  // the position is checked: dragging off the part before letting go cancels the click.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      auto* part = static_cast<QWidget*>(watched);
      if (mouse->button() == Qt::LeftButton && part->rect().contains(mouse->position().toPoint())) Call();
    }
    return false;
  }
};

// Finds the part's handler object or creates it on first use. The click is wired up only on
// creation, so setting a handler a second time replaces the function and does not make one click
// call two.
PartHandler* HandlerOf(QWidget* part) {
  // PartHandler has no Q_OBJECT macro, so qobject_cast could not be used to recognise it.
  for (QObject* child : part->children())
    if (auto* h = dynamic_cast<PartHandler*>(child)) return h;
  auto* h = new PartHandler(part);
  if (auto* button = qobject_cast<TSpeedButton*>(part)) {
    QObject::connect(button, &TSpeedButton::clicked, h, [h] { h->Call(); });
  } else {
    part->installEventFilter(h);
  }
  return h;
}

// One driver for the whole process, shared by all bars. While it is empty, ChooseTempo runs the
// dialog modally.
std::function<void(QWidget&)>& TempoDriver() {
  static std::function<void(QWidget&)> driver;
  return driver;
}

// caption and value are object names, captionText is what the user reads, and valueLeft is the
// smallest left edge of the value in pixels.
struct InfoRowLabels {
  const char* caption;
  const char* captionText;
  const char* value;
  int valueLeft;
  QColor colour;
};

// The order is that of InfoRow: row k, counted from 1, is entry k - 1 here and entry k in
// infoCaptions and infoValues.
const InfoRowLabels kInfoRows[6] = {
    {"LabelNazwa", "Moduł:", "LabelModuleName", 60, kBlue},
    {"LabelCzasMiniony", "Czas pracy:", "LabelTimeExpired", 100, kBlue},
    {"LabelCzasPozostaly", "Czas do końca:", "LabelTimeLeft", 100, kBlue},
    {"LabelPoziomTrudn", "Poziom trudności:", "LabelLevel", 136, kBlue},
    {"LabelPoprawne", "Odp. poprawne:", "LabelCorrect", 136, kGreen},
    {"LabelBledne", "Odp. błędne:", "LabelFailed", 136, kRed},
};

}  // namespace

ControlPanel::ControlPanel(QWidget* owner, const std::string& archivePath)
    : QFrame(owner), archive_(std::make_unique<RESDATFILE>(archivePath)) {
  setObjectName(QStringLiteral("ControlPanel"));
  // A raised bevel one pixel inside the edge; the pixel around it is the spacing outer bevel.
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  // QFrame keeps this rectangle as margins, so the inset of one pixel still holds after the bar is
  // resized.
  setFrameRect(rect().adjusted(1, 1, -1, -1));
  SetBackground(this, kBarColour);
}

// The clock holds a reference to the archive. Members are destroyed before the base class deletes
// its children, so the parts have to go here, while archive_ still exists.
ControlPanel::~ControlPanel() { RemoveAllParts(); }

// Direct children only, so the labels inside the info panel are not listed. Children that are
// windows of their own, such as an open dialog, are left out and so are not hidden or deleted with
// the parts.
QList<QWidget*> ControlPanel::Parts() const {
  QList<QWidget*> parts;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isWindow()) parts.append(child);
  return parts;
}

void ControlPanel::RemoveAllParts() {
  const QList<QWidget*> parts = Parts();
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) delete *it;
  // The guarded references are empty now; the arrays are cleared for clarity.
  infoCaptions.fill(nullptr);
  infoValues.fill(nullptr);
}

// Only records the mode; the panel itself is built by the next ApplyLayout. -1 stands for 1, and 0
// means no panel.
void ControlPanel::SetInfoMode(int mode) {
  if (mode == -1) mode = 1;
  infoMode = mode;
  infoOn = mode != 0;
}

ControlButton* ControlPanel::MakeButton(const std::string& name, const QString& caption) {
  auto* button = new ControlButton(this);
  button->setObjectName(QString::fromStdString(name));
  button->setCaption(caption);
  const QFont font(QStringLiteral("Arial"));
  // Both fonts are kept equal: the button is painted and measured with paintFont, not with the
  // widget's own font.
  button->setFont(font);
  button->setPaintFont(font);
  button->setColor(kLime);
  return button;
}

// Starts the group at one point and grows it in step. Say A fits up to 20 points and B up to 15:
// after pass 15 both are at 16, in pass 16 A grows to 17 while B meets the box and ends the loop.
// The result is 17 and 16, or 16 and 15 with withinBox.
void ControlPanel::FitButtonFonts(const QList<ControlButton*>& group, const QSize& box, bool withinBox) const {
  for (ControlButton* b : group) {
    QFont font = b->paintFont();
    font.setPointSize(1);
    if (boldButtons) font.setBold(true);
    b->setFont(font);
    b->setPaintFont(font);
  }
  // Passes over the group, each growing every button that still fits by one point; the pass in
  // which any button meets the box is the last, so the sizes differ by one point at most.
  bool limit = group.isEmpty();
  while (!limit) {
    for (ControlButton* b : group) {
      QFont font = b->paintFont();
      const QFontMetrics metrics(font, b);
      // The extra dot keeps a little width in reserve beside the caption.
      const int w = metrics.horizontalAdvance(b->caption() + QLatin1Char('.'));
      if (w < box.width() && metrics.height() < box.height()) {
        font.setPointSize(font.pointSize() + 1);
        b->setFont(font);
        b->setPaintFont(font);
      } else {
        // The pass is finished rather than broken off, so the buttons after this one still get
        // their point and the result does not depend on the order of the group.
        limit = true;
      }
    }
  }
  // The button that met the box is one point past it; where the box is tight, the whole group
  // steps back one point, so every caption fits and the sizes still differ by one at most.
  if (!withinBox || group.isEmpty()) return;
  // Checked for the whole group before anything is changed: QFont rejects a size of 0, and
  // shrinking only some of the buttons would pull the sizes apart.
  for (ControlButton* b : group) {
    QFont font = b->paintFont();
    if (font.pointSize() <= 1) return;
  }
  for (ControlButton* b : group) {
    QFont font = b->paintFont();
    font.setPointSize(font.pointSize() - 1);
    b->setFont(font);
    b->setPaintFont(font);
  }
}

void ControlPanel::ApplyLayout(int layout, bool withSpeaker, bool withClock, int percent, bool boldStatusText,
                               bool boldButtonText) {
  // Comes first because it also empties the guarded references; a part absent from the new layout
  // then reads as null in the other methods.
  RemoveAllParts();
  areaPercent = std::max(10, percent);
  boldStatus = boldStatusText;
  boldButtons = boldButtonText;

  // Uses the size the bar has at this moment, so the bar must be resized before the call.
  // areaPercent has already been raised to the minimum of 10 that the plan expects.
  const bar::Plan plan =
      bar::PlanLayout(layout, width(), height(), withSpeaker, withClock, areaPercent, marginFactor);
  // An unknown layout leaves the bar empty, without an info panel even if infoOn is set.
  if (!plan.valid) return;

  if (plan.clock) {
    clock = new CClock(this, *archive_);
    clock->setObjectName(QStringLiteral("Clock"));
    clock->SetSize(plan.clock->width());
    clock->move(plan.clock->topLeft());
    // A child added to a parent that is already visible stays hidden until it is shown explicitly;
    // the same goes for the speaker, the buttons and the info panel.
    clock->show();
  }
  if (plan.speaker) {
    speaker = new TImage(this);
    speaker->setObjectName(QStringLiteral("Speaker"));
    speaker->setStretch(true);
    speaker->setGeometry(*plan.speaker);
    archive_->LoadPicture(kSpeakerPicture, *speaker);  // a missing picture leaves it blank
    speaker->show();
  }

  // Indexed by bar::Slot, so the order must match that enum. The entries point at the members
  // themselves, and storing a button through them fills PTak and the rest.
  QPointer<ControlButton>* buttonRefs[bar::kSlots] = {&PTak, &PNie, &PGotowe, &PDobrze, &PZle, &PMinalCzas, &PDalej, &PNext};
  for (const bar::PlacedButton& placed : plan.buttons) {
    ControlButton* button = MakeButton(bar::Kind(placed.slot).name, placed.caption);
    button->setGeometry(placed.rect);
    if (plan.mouseFeedback) {
      connect(button, &TSpeedButton::mouseDown, button, [button] { button->setColor(QColor(0xFF, 0xFF, 0x00)); });
      connect(button, &TSpeedButton::mouseUp, button, [button] { button->setColor(QColor(0xFF, 0xFF, 0xFF)); });
    }
    button->show();
    *buttonRefs[placed.slot] = button;
  }
  // Fitting waits until all buttons exist, since it works on the group as a whole. Each slot in
  // fitOrder must also be among plan.buttons, because FitButtonFonts dereferences the pointers
  // unchecked.
  QList<ControlButton*> group;
  for (bar::Slot slot : plan.fitOrder) group.append(*buttonRefs[slot]);
  FitButtonFonts(group, plan.fontBox, plan.withinBox);

  if (infoOn) {
    BuildInfoPanel();
    ApplyInfoMode();
  }
}

void ControlPanel::BuildInfoPanel() {
  const int W = width();
  const int CH = height();
  infoPanel = new QFrame(this);
  infoPanel->setObjectName(QStringLiteral("PanelInfo"));
  infoPanel->setFont(QFont(QStringLiteral("Arial")));
  infoPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  infoPanel->setLineWidth(1);
  SetBackground(infoPanel, kInfoColour);
  // The share shrinks in steps, so a wider bar can have a narrower panel: 1024 pixels give 1024 /
  // 6 = 170, 1025 give 1025 / 7 = 146.
  const int panelWidth = W <= 800 ? W / 5 : W <= 1024 ? W / 6 : W <= 1280 ? W / 7 : W / 8;
  infoPanel->setGeometry(8, 8, panelWidth, std::max(0, CH - 16));
  const int PH = infoPanel->height();

  // Rows, font and weight follow the height of the window the bar is in.
  const int windowHeight = window()->height();
  const int band = windowHeight <= 600 ? 0 : windowHeight <= 768 ? 1 : 2;
  QFont rowFont = band == 0 ? QFont(QStringLiteral("Arial"), 7) : QFont(QStringLiteral("MS Sans Serif"), 8);
  rowFont.setBold(band == 2);
  const int lineHeight = QFontMetrics(rowFont, infoPanel).height();

  for (int k = 1; k <= 6; ++k) {
    const InfoRowLabels& row = kInfoRows[k - 1];
    // With CH = 120 and PH = 104, row 3 lands at 3 + 15 * 2 = 33 in band 1 and at 7 + 208 / 7 = 36
    // in band 2. Band 2 multiplies before dividing, so the rounding does not add up from row to
    // row.
    const int top = band == 0   ? CH / 64 + (PH / 7 + 1) * (k - 1)
                    : band == 1 ? CH / 32 + (PH / 7 + 1) * (k - 1)
                                : CH / 16 + ((k - 1) * PH) / 7;
    QLabel* caption = MakeLabel(infoPanel, QString::fromLatin1(row.caption), QString::fromUtf8(row.captionText), rowFont);
    caption->move(8, top);
    FitToText(caption);
    QLabel* value = MakeLabel(infoPanel, QString::fromLatin1(row.value), QString(), rowFont);
    // The substitute fonts run wider than the originals (bold above all): a value never starts
    // inside its caption.
    const int valueLeft = std::max(row.valueLeft, caption->geometry().right() + 4);
    // The value is still empty, so it gets the rest of the panel's width instead of being fitted.
    // SetInfoText does not resize it, and a longer text is cut off at the edge.
    value->setGeometry(valueLeft, top, std::max(0, panelWidth - valueLeft - 2), lineHeight);
    SetTextColour(value, row.colour);
    infoCaptions[static_cast<std::size_t>(k)] = caption;
    infoValues[static_cast<std::size_t>(k)] = value;
  }

  // Four times the row size, so 28 or 32 points. The number is centred over the same area as the
  // rows, which works because ApplyInfoMode shows either the rows or the number.
  QFont numberFont(QStringLiteral("Arial"), rowFont.pointSize() * 4);
  numberFont.setBold(true);
  levelNumber = MakeLabel(infoPanel, QStringLiteral("LabelLevelNumber"), QString(), numberFont);
  levelNumber->setAlignment(Qt::AlignCenter);
  SetTextColour(levelNumber, kBlue);
  const int numberHeight = QFontMetrics(numberFont, levelNumber).height();
  levelNumber->setGeometry(4, (PH - numberHeight) / 2, std::max(0, panelWidth - 8), numberHeight);

  infoPanel->raise();
  infoPanel->show();
}

// Mode 2 shows the six rows, mode 1 the large number, mode 0 neither. If any label is missing or
// the mode is another value, nothing is changed.
void ControlPanel::ApplyInfoMode() {
  for (std::size_t k = 1; k <= 6; ++k)
    if (!infoCaptions[k] || !infoValues[k]) return;
  if (!levelNumber) return;
  if (infoMode != 0 && infoMode != 1 && infoMode != 2) return;
  for (std::size_t k = 1; k <= 6; ++k) {
    infoCaptions[k]->setVisible(infoMode == 2);
    infoValues[k]->setVisible(infoMode == 2);
  }
  levelNumber->setVisible(infoMode == 1);
}

// Rows 1 to 6 are the value labels and 7 is the large number. Without an info panel the text is
// dropped, not kept for a later one, so call this after ApplyLayout.
void ControlPanel::SetInfoText(InfoRow which, const std::string& text) {
  const int row = static_cast<int>(which);
  QLabel* label = row >= 1 && row <= 6 ? infoValues[static_cast<std::size_t>(row)].data()
                  : row == 7           ? levelNumber.data()
                                       : nullptr;
  if (label != nullptr) label->setText(QString::fromStdString(text));
}

// The function is stored with the part and disappears with it. An id whose part is not in the
// current layout is ignored, and an empty function makes the click do nothing.
void ControlPanel::SetButtonHandler(bar::Handler id, std::function<void()> handler) {
  QWidget* part = nullptr;
  switch (id) {
    case bar::Handler::Dobrze: part = PDobrze; break;
    case bar::Handler::Zle: part = PZle; break;
    case bar::Handler::MinalCzas: part = PMinalCzas; break;
    case bar::Handler::Speaker: part = speaker; break;
    case bar::Handler::Dalej: part = PDalej; break;
    case bar::Handler::Tak: part = PTak; break;
    case bar::Handler::Nie: part = PNie; break;
    case bar::Handler::Gotowe: part = PGotowe; break;
    case bar::Handler::Next: part = PNext; break;
  }
  if (part != nullptr) HandlerOf(part)->handler = std::move(handler);
}

void ControlPanel::SetButtonVisible(bool visible, const std::string& name) {
  const QString wanted = QString::fromStdString(name);
  for (ControlButton* b : findChildren<ControlButton*>(Qt::FindDirectChildrenOnly)) {
    if (b->objectName() != wanted) continue;
    b->setVisible(visible);
    // Remembered so that ShowControls(false) leaves the button hidden after a status message.
    b->setProperty(kHiddenOnRequest, !visible);
  }
}

void ControlPanel::SetButtonVisible(bool visible, bar::Slot slot) {
  if (slot >= 0 && slot < bar::kSlots) SetButtonVisible(visible, bar::Kind(slot).name);
}

void ControlPanel::SetButtonsColor(const QColor& colour) {
  for (ControlButton* b : findChildren<ControlButton*>(Qt::FindDirectChildrenOnly)) b->setColor(colour);
  update();
}

// A button named after a slot gets that slot's own fontColour from bar::Kind; the argument reaches
// only buttons with other names.
void ControlPanel::SetButtonsFontColor(const QColor& colour) {
  for (ControlButton* b : findChildren<ControlButton*>(Qt::FindDirectChildrenOnly)) {
    QColor fixed = colour;
    for (int s = 0; s < bar::kSlots; ++s) {
      const bar::ButtonKind& kind = bar::Kind(static_cast<bar::Slot>(s));
      if (b->objectName() == QLatin1String(kind.name)) fixed = QColor::fromRgb(kind.fontColour);
    }
    b->setFontColor(fixed);
  }
  update();
}

void ControlPanel::SetButtonsFrameWidth(int frameWidth) {
  for (ControlButton* b : findChildren<ControlButton*>(Qt::FindDirectChildrenOnly)) {
    b->FrameWidth = frameWidth;
    // FrameWidth is a plain field, so the repaint has to be requested here. Widths below 1 are
    // still painted as one pixel.
    b->update();
  }
  update();
}

// Parts created later inherit the bar's cursor; the loop also overrides a cursor that an existing
// part has set for itself.
void ControlPanel::SetControlsCursor(const QCursor& cursor) {
  setCursor(cursor);
  for (QWidget* part : Parts()) part->setCursor(cursor);
}

void ControlPanel::ShowStatus(BarStatus which) {
  const int kind = static_cast<int>(which);
  // The previous message goes before the new label is made, so at most one exists at a time.
  if (status) {
    status->hide();
    delete status.data();
  }
  for (QWidget* part : Parts()) part->hide();

  QFont font(QStringLiteral("Arial"), 1);
  font.setBold(boldStatus);
  QLabel* label = MakeLabel(this, QStringLiteral("LabelStatus"), QString::fromUtf8(kFittingText), font);
  label->hide();
  status = label;
  FitToText(label);
  const int W = width(), H = height();
  FittedStatus& fitted = fittedStatus_;
  // The search for the size is repeated only when the bar's size or the weight has changed;
  // otherwise the stored point size is reused.
  if (fitted.width != W || fitted.height != H || fitted.bold != boldStatus) {
    const double f = marginFactor;
    // The margins take 7 * f of each dimension: with f = 0.015625, a bar of 640 by 128 leaves 570
    // by 114.
    const int widthLimit = static_cast<int>(W - 7 * f * W);
    const int heightLimit = static_cast<int>(H - 7 * f * H);
    while (label->width() < widthLimit && label->height() < heightLimit) {
      font.setPointSize(font.pointSize() + 1);
      label->setFont(font);
      FitToText(label);
    }
    // The loop stops at the first size that meets a limit, so the one before it is the last that
    // fits. If even one point is too big, the loop never runs and 1 is stored.
    fitted = {W, H, boldStatus, std::max(1, font.pointSize() - 1)};  // a point size is at least 1
  }
  // Needed on both paths: the loop leaves the font one point too large, and with a stored size it
  // is still at 1.
  font.setPointSize(fitted.points);
  label->setFont(font);
  label->show();

  struct Message {
    const char* text;
    QColor colour;
  };
  // Indexed by the numeric value of BarStatus, so the order must follow that enum.
  static const Message kMessages[5] = {
      {"DOBRZE", kGreen}, {"ŹLE", kRed}, {"MINĄŁ CZAS", Qt::black}, {"PROSZĘ POPRAWIĆ", Qt::black},
      {"PRAWIDŁOWE WYKONANIE", Qt::black}};
  if (kind >= 0 && kind < 5) {
    label->setText(QString::fromUtf8(kMessages[kind].text));
    SetTextColour(label, kMessages[kind].colour);
  } else {
    // Kind 5, and any kind without a message: the background only.
    label->setText(QStringLiteral(" "));
    // The hidden label stays in status and the other parts stay hidden, so the bar is blank until
    // ShowControls.
    label->hide();
  }
  FitToText(label);
  label->move((W - label->width()) / 2, (H - label->height()) / 2);
}

// After HideClock and ShowStatus, ShowControls(false) leaves the clock hidden, while
// ShowControls(true) clears the mark and shows it. A part that was never marked reads as false and
// is shown.
void ControlPanel::ShowControls(bool all) {
  // Has to precede Parts(), which would otherwise list the message label among the parts to show.
  if (status) delete status.data();
  for (QWidget* part : Parts()) {
    if (all) part->setProperty(kHiddenOnRequest, false);
    if (!part->property(kHiddenOnRequest).toBool()) part->show();
  }
}

void ControlPanel::HideClock() {
  if (!clock) return;
  clock->hide();
  clock->setProperty(kHiddenOnRequest, true);
}

void ControlPanel::ShowClock() {
  if (!clock) return;
  clock->show();
  clock->setProperty(kHiddenOnRequest, false);
}

// Without a clock the value is dropped, and a clock built later starts full. A NaN fails the
// comparison and counts as empty; 0.5 gives 60 * 0.5 + 0.49 = 30.49, so frame 30.
void ControlPanel::SetClockFill(double fraction) {
  if (!clock) return;
  // Clamped before the narrowing: a double beyond a float's range has no float value.
  const double x = fraction >= 0.0 ? std::min(fraction, 1.0) : 0.0;
  clock->SetFill(static_cast<float>(x));
}

int ControlPanel::ChooseTempo(int current) {
  // On the heap and guarded: should the bar go while the dialog is open, the dialog goes too.
  QPointer<TempoDialog> dialog = new TempoDialog(this, current);
  if (TempoDriver()) {
    TempoDriver()(*dialog);
  } else {
    dialog->exec();
  }
  // The bar may have been destroyed together with the dialog, so from here on only the local
  // pointer is used and no member is touched. 0 tells the caller that nothing was chosen.
  if (!dialog) return 0;
  const int chosen = dialog->Chosen();
  delete dialog.data();
  return chosen;
}

// The driver is given the dialog in place of exec(), and the choice is read as soon as it returns.
// Passing an empty function restores the modal dialog.
void ControlPanel::SetTempoDialogDriverForTesting(std::function<void(QWidget& dialog)> driver) {
  TempoDriver() = std::move(driver);
}
