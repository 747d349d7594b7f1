/*
 * Gives the engine access to the settings page by control name, whether or not the page has been
 * built. Reads go through Find, which builds the page first; writes go through Write, which runs
 * them at once or queues them until BuildPage replays them. The guarded panel pointer turns null
 * when the panel is destroyed, and lookups then fall back to an empty text, false or -1, while
 * writes do nothing.
 */
#include "settings/PanelCont.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "platform/UpDown.h"
#include "settings/ControlParams.h"

namespace {
const char* const kControlPrefix = "Kormelandistavur";
const QColor kGroupColour(0xA6, 0xCA, 0xF0);
const QColor kPanelColour(0x8C, 0xA9, 0xD9);
const QColor kDisabledText(0x6D, 0x6D, 0x6D);
}  // namespace

TKormelandistavurPanelForm::TKormelandistavurPanelForm(QWidget* owner, Page page) : CThisPanelCont(owner) {
  // The form as designed: borderless, 608 x 312, button face, "MS Sans Serif" 8.
  setWindowTitle(QStringLiteral("Kormelandistavur: Ustawienia"));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  QPalette formPalette = palette();
  formPalette.setColor(QPalette::Window, formPalette.color(QPalette::Button));
  setPalette(formPalette);
  resize(608, 312);
  if (page == Page::Now) BuildPage();
}

QFrame* TKormelandistavurPanelForm::Panel() {
  BuildPage();
  return Panel_Kormelandistavur.data();
}

void TKormelandistavurPanelForm::BuildPage() {
  if (pageBuilt_) return;
  // Set before the building, not after it: the queued writes below call Find, which calls
  // BuildPage again, and that inner call has to return at once.
  pageBuilt_ = true;
  auto* panel = new QFrame(ClientArea());
  panel->setObjectName(QStringLiteral("Panel_Kormelandistavur"));
  panel->setGeometry(0, 0, 608, 312);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setLineWidth(2);
  QPalette panelPalette = panel->palette();
  panelPalette.setColor(QPalette::Window, kPanelColour);
  // Disabled captions in the Windows grey: Qt's default is too pale on the page's blue.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    panelPalette.setColor(QPalette::Disabled, role, kDisabledText);
  }
  panel->setPalette(panelPalette);
  panel->setAutoFillBackground(true);
  panel->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  Panel_Kormelandistavur = panel;

  // This call sets the panel's window colour, line width and font anew (one line, Arial 10), so
  // those values win over the ones above. The disabled text colours survive, since it changes a
  // copy of the panel's current palette.
  BuildSettingsPage(panel, this, 0, kGroupColour);
  // The writes can run only now: Find looks controls up by their prefixed names, which exist once
  // the page is built.
  for (const auto& write : pendingWrites_) write();
  pendingWrites_.clear();
}

void TKormelandistavurPanelForm::Write(std::function<void()> write) {
  if (pageBuilt_) {
    write();
  } else {
    pendingWrites_.push_back(std::move(write));
  }
}

TKormelandistavurPanelForm::~TKormelandistavurPanelForm() {
  // The panel may live in the host's window by now; it is ours all the same.
  BeginTeardown();
  // If the panel has already been destroyed along with another parent, the pointer is null and the
  // delete does nothing.
  delete Panel_Kormelandistavur.data();
}

template <class T>
T* TKormelandistavurPanelForm::Find(const std::string& name) const {
  // Reading the page is a need of it: the form is the same to its user either way.
  const_cast<TKormelandistavurPanelForm*>(this)->BuildPage();
  if (!Panel_Kormelandistavur) return nullptr;
  // The name "EPoziom" is looked up as "KormelandistavurEPoziom". findChild searches all depths,
  // so controls inside the group boxes are found too; a control of that name but of another class
  // gives null.
  return Panel_Kormelandistavur->findChild<T*>(QString::fromLatin1(kControlPrefix) + QString::fromStdString(name));
}

bool TKormelandistavurPanelForm::HasControl(const std::string& name) const { return Find<QWidget>(name) != nullptr; }

std::string TKormelandistavurPanelForm::Text(const std::string& edit) const {
  const QLineEdit* field = Find<QLineEdit>(edit);
  return field != nullptr ? field->text().toStdString() : std::string();
}

void TKormelandistavurPanelForm::SetText(const std::string& edit, const std::string& text) {
  // The captures are copies because a queued write may run long after the caller's strings are
  // gone.
  Write([this, edit, text] {
    if (QLineEdit* field = Find<QLineEdit>(edit)) field->setText(QString::fromStdString(text));
  });
}

bool TKormelandistavurPanelForm::Checked(const std::string& box) const {
  // The common base class lets one lookup serve both check boxes and radio buttons.
  const QAbstractButton* button = Find<QAbstractButton>(box);
  return button != nullptr && button->isChecked();
}

int TKormelandistavurPanelForm::ItemIndex(const std::string& combo) const {
  const QComboBox* list = Find<QComboBox>(combo);
  return list != nullptr ? list->currentIndex() : -1;
}

void TKormelandistavurPanelForm::SetItemIndex(const std::string& combo, int index) {
  Write([this, combo, index] {
    if (QComboBox* list = Find<QComboBox>(combo)) list->setCurrentIndex(index);
  });
}

void TKormelandistavurPanelForm::SetPosition(const std::string& spinner, int position) {
  Write([this, spinner, position] {
    if (TUpDown* updown = Find<TUpDown>(spinner)) updown->setPosition(position);
  });
}

void TKormelandistavurPanelForm::SetMaximum(const std::string& spinner, int maximum) {
  // The loader's level counts take the page's own rule: material without levels must not
  // leave a range that rejects every level.
  Write([this, spinner, maximum] {
    if (TUpDown* updown = Find<TUpDown>(spinner)) SetLevelRange(updown, maximum);
  });
}

std::string TKormelandistavurPanelForm::PropertiesText() {
  BuildPage();
  LPAR list;
  // The entries carry the full object names, prefix included, unlike the names the other methods
  // take.
  CollectControlParams(Panel_Kormelandistavur, list);
  return ParamListToText(list);
}
