/*
 * Builds this exercise's settings page on a given panel and keeps its two start levels, the
 * general one and the one within the material, exclusive and in range. BuildSettingsPage has to
 * run before the handlers and level methods, which use the control pointers it fills; the level
 * maxima can be stored earlier. Clicks on the check boxes, radio buttons and spinner lead to
 * handlers that refresh the spinner ranges from levelMaxima. Each kind of analogy has its level in
 * a hidden field, written by StoreMaterialLevel and brought back by SelectAnalogyKind.
 */
#include "settings/ThisPanelCont.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "platform/Shape.h"
#include "platform/UpDown.h"
#include "settings/ControlParams.h"

namespace {
const char* const kControlPrefix = "Kormelandistavur";
const QColor kPanelColour(0x8C, 0xA9, 0xD9);
}  // namespace

CThisPanelCont::CThisPanelCont(QWidget* owner)
    : CBasePanelCont(owner, /*withReplayRow=*/false, /*withMinTasksRow=*/false, /*levelSwitchable=*/true,
                     /*trainingTimeSwitchable=*/false, /*reactionTimeSwitchable=*/true,
                     /*correctionsSwitchable=*/false, /*replaysSwitchable=*/true) {}

void CThisPanelCont::BuildSettingsPage(QWidget* panel, CBasePanelCont* form, int keepColour,
                                       const QColor& groupColour) {
  // Any other value leaves the panel's palette as the caller set it.
  if (keepColour == 0) {
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, kPanelColour);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
  }
  if (IsExactKind<QFrame>(panel)) {
    // No outer bevel: one lowered line is left.
    auto* frame = static_cast<QFrame*>(panel);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
  }
  panel->setFont(QFont(QStringLiteral("Arial"), 10));

  BuildBasicGroup(panel, groupColour, -1, -1);
  EPoziom->setEnabled(CkPoziom->isChecked());
  UDPoziom->setEnabled(CkPoziom->isChecked());
  // The connection held so far is dropped first, so that a click on CkPoziom runs SelectLevelMode
  // alone and not an earlier handler as well.
  disconnect(levelRowHandler);
  levelRowHandler = connect(CkPoziom, &QCheckBox::clicked, this, [this] { SelectLevelMode(CkPoziom); });

  BuildMaterialGroup(panel, groupColour);
  BuildThresholdGroup(panel, groupColour);
  BuildFeedbackGroup(panel, groupColour);
  BuildDevicesGroup(panel, groupColour);
  // Placed after the four groups, so their controls exist to be renamed, and before the dialog
  // buttons, which this pass therefore does not reach.
  PrefixControlNames(panel, QString::fromLatin1(kControlPrefix));
  // This exercise allows a task without corrections.
  UDLiczbaPoprawek->setMinimum(0);
  AddDialogButtons(panel, form);
  if (form != nullptr) form->setFixedSize(630, 390);
  WatchPanel(panel);
  // Needs the controls of both the basic and the material group, so it comes after them. It brings
  // the enabled states in line with the check boxes as built.
  ApplyLevelMode();
}

void CThisPanelCont::BuildMaterialGroup(QWidget* panel, const QColor& groupColour) {
  const int W = 185;
  const GroupFrame frame =
      MakeGroupFrame(panel, QRect(225, 15, W, 140), groupColour, QStringLiteral("Materiał ćwiczeniowy"));
  materialGroup = frame.container;
  materialBackground = frame.background;
  materialTitle = frame.title;

  // With W = 185 the integer divisions give a left edge of 23 and a width of 148, so the radio
  // buttons end at 171, where the hidden fields begin.
  const int radioLeft = W / 8;
  const int radioWidth = 4 * W / 5;
  const int hiddenLeft = radioWidth + W / 8;
  auto makeRadio = [&](const char* name, const char* caption, int top, bool checked) {
    auto* radio = new QRadioButton(QString::fromUtf8(caption), materialGroup);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setGeometry(radioLeft, top, radioWidth, kCheckHeight);
    radio->setChecked(checked);
    QPalette palette = radio->palette();
    palette.setColor(radio->backgroundRole(), groupColour);
    radio->setPalette(palette);
    radio->setAutoFillBackground(true);
    return radio;
  };
  // These fields are storage rather than input: each holds the level last chosen for its kind,
  // starting at 1.
  auto makeHidden = [&](const char* name, int top) {
    QLineEdit* edit = MakeEdit(materialGroup, QString::fromLatin1(name), QStringLiteral("1"),
                               QRect(hiddenLeft, top, 25, kEditHeight));
    edit->setReadOnly(true);
    edit->hide();
    return edit;
  };
  RBAnalogieWZdaniu = makeRadio("RBAnalogieWZdaniu", "analogie w zdaniu", 35, true);
  EAnalogieWZdaniu = makeHidden("EAnalogieWZdaniu", 35);
  RBAnalogie = makeRadio("RBAnalogie", "analogie - pary", 55, false);
  EAnalogie = makeHidden("EAnalogie", 55);

  // In numbers: the check box starts at 11 and is 123 wide, the edit field starts at 135 and the
  // spinner at 160.
  const int checkLeft = (W / 8) / 2;
  const int checkWidth = 4 * W / 6;
  const int checkTop = 95;
  CkPoziomMaterial = MakeCheckBox(materialGroup, QStringLiteral("CkPoziomMaterial"), QStringLiteral("Poziom trudności"),
                                  QRect(checkLeft, checkTop, checkWidth, kCheckHeight), false, groupColour);
  const int editLeft = checkLeft + checkWidth + 1;
  EPoziomMaterial = MakeEdit(materialGroup, QStringLiteral("EPoziomMaterial"), QStringLiteral("1"),
                             QRect(editLeft, checkTop - 2, 25, kEditHeight));
  UDPoziomMaterial = MakeUpDown(materialGroup, QStringLiteral("UDPoziomMaterial"), editLeft + 25, checkTop - 2, 1,
                                100, 1);
  UDPoziomMaterial->setAssociate(EPoziomMaterial);

  // Only a button that becomes checked selects a kind; a click on the checked one changes nothing.
  for (QRadioButton* radio : {RBAnalogieWZdaniu, RBAnalogie}) {
    // Connected only after the whole group exists. The setChecked in makeRadio already emits
    // toggled, and a handler attached there would reach level controls that are still null.
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (on) SelectAnalogyKind();
    });
  }
  connect(CkPoziomMaterial, &QCheckBox::clicked, this, [this] { SelectLevelMode(CkPoziomMaterial); });
  connect(UDPoziomMaterial, &TUpDown::mouseDown, this, [this] { MaterialSpinnerTouched(); });
  connect(UDPoziomMaterial, &TUpDown::clicked, this, [this] { MaterialSpinnerTouched(); });
  AddFieldChecks(EPoziomMaterial, UDPoziomMaterial, &savedMaterialText, [this](int value) { StoreMaterialLevel(value); });
}

// One side is enabled exactly when the other is disabled. The two check boxes stay out of it, so
// the user can still switch modes.
void CThisPanelCont::SetGeneralMode(bool general) {
  EPoziom->setEnabled(general);
  UDPoziom->setEnabled(general);
  EPoziomMaterial->setEnabled(!general);
  UDPoziomMaterial->setEnabled(!general);
  RBAnalogieWZdaniu->setEnabled(!general);
  RBAnalogie->setEnabled(!general);
}

void CThisPanelCont::SelectLevelMode(QObject* sender) {
  EPoziom->setEnabled(CkPoziom->isChecked());
  UDPoziom->setEnabled(CkPoziom->isChecked());
  // Programmatic setChecked does not emit clicked, so neither call runs this handler again.
  if (sender == CkPoziom || CkPoziom->isChecked()) {
    SetGeneralMode(true);
    CkPoziom->setChecked(true);
    CkPoziomMaterial->setChecked(false);
  }
  if (sender == CkPoziomMaterial || CkPoziomMaterial->isChecked()) {
    SetGeneralMode(false);
    CkPoziomMaterial->setChecked(true);
    CkPoziom->setChecked(false);
  }
  RefreshLevelRanges();
}

void CThisPanelCont::ApplyLevelMode() { SetGeneralMode(CkPoziom->isChecked()); }

int CThisPanelCont::SelectedKindMaximum() const {
  return RBAnalogieWZdaniu->isChecked() ? levelMaxima[1] : levelMaxima[2];
}

// With a minimum of 1, a count of 12 gives the range 1 to 12, and a count of 0 gives 1 to 1.
void CThisPanelCont::SetLevelRange(TUpDown* spinner, int count) {
  // Before the material is loaded, or for a kind without levels, the count is 0; a range of
  // 1 to 0 would reject every level and let a 0 be written as the start level.
  spinner->setMaximum(count < spinner->minimum() ? spinner->minimum() : count);
}

void CThisPanelCont::RefreshLevelRanges() {
  SetLevelRange(UDPoziom, levelMaxima[0]);
  SetLevelRange(UDPoziomMaterial, SelectedKindMaximum());
}

void CThisPanelCont::SelectAnalogyKind() {
  SetLevelRange(UDPoziom, levelMaxima[0]);
  // A field that holds no number yields no value and is left as it is.
  const std::optional<int> level = NumberIn(EPoziom);
  if (level && *level > UDPoziom->maximum()) EPoziom->setText(QString::number(UDPoziom->maximum()));

  SetLevelRange(UDPoziomMaterial, SelectedKindMaximum());
  // Read back from the spinner rather than from levelMaxima, so it is already raised to the
  // minimum when the kind has no levels.
  const int m = UDPoziomMaterial->maximum();
  const std::optional<int> materialLevel = NumberIn(EPoziomMaterial);
  if (materialLevel && *materialLevel > m) {
    EPoziomMaterial->setText(QString::number(m));
    UDPoziomMaterial->setPosition(m);
  }
  // Each kind remembers its own level.
  QLineEdit* remembered = RBAnalogieWZdaniu->isChecked() ? EAnalogieWZdaniu : EAnalogie;
  // Comes last so that the new kind's own level replaces the cut one. Going from pairs at 20 to
  // sentences with a maximum of 12, the field first becomes 12 and then shows the sentence level,
  // say 5.
  EPoziomMaterial->setText(remembered->text());
}

void CThisPanelCont::StoreMaterialLevel(int n) {
  // The same floor as in SetLevelRange, applied to the limit: with a maximum of 12, n = 15 is
  // stored as 12; with a maximum of 0 the limit becomes 1, and 15 is stored as 1.
  int m = SelectedKindMaximum();
  if (m < UDPoziomMaterial->minimum()) m = UDPoziomMaterial->minimum();
  if (n > m) n = m;
  if (RBAnalogie->isChecked()) {
    EAnalogie->setText(QString::number(n));
  } else if (RBAnalogieWZdaniu->isChecked()) {
    EAnalogieWZdaniu->setText(QString::number(n));
  }
}

void CThisPanelCont::SetLevelMaximum(int index, int value) {
  // The value is only stored here. The spinners take it over at the next RefreshLevelRanges or
  // SelectAnalogyKind.
  if (index >= 0 && index < 3) levelMaxima[index] = value;
}

void CThisPanelCont::MaterialSpinnerTouched() {
  // On the mouse-down this refreshes the range before the click steps the number.
  RefreshLevelRanges();
  // Runs for both signals, so the level stored on the mouse-down is replaced by the spinner's
  // position at the click.
  StoreMaterialLevel(UDPoziomMaterial->position());
}
