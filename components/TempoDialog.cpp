/*
 * Builds a fixed-size dialog with three radio buttons and OK, and reports the checked button as a
 * number from 1 to 3. The constructor creates the controls, checks the given tempo and then
 * filters the events of the dialog and its descendants, so an arrow key reaches MoveChoice before
 * the focused control sees it. The choice is stored only in the buttons' checked state, which
 * Chosen reads for both the constructor and MoveChoice.
 */
#include "components/TempoDialog.h"

#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

namespace {

// The dialog measures 200 x 185 with its border and caption on Windows; this is its client area.
constexpr int kClientWidth = 194;
constexpr int kClientHeight = 160;
constexpr int kOuterWidth = 200;

}  // namespace

TempoDialog::TempoDialog(QWidget* owner, int current)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("TempoDialog"));
  setWindowTitle(QStringLiteral("Przyspieszenie"));
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  setFixedSize(kClientWidth, kClientHeight);

  auto* label = new QLabel(QStringLiteral("Określ tempo zadania:"), this);
  label->setObjectName(QStringLiteral("LTempo"));
  label->setGeometry(8, 8, 177, 20);

  auto* group = new QGroupBox(QStringLiteral("Tempo"), this);
  group->setObjectName(QStringLiteral("GBTempo"));
  group->setGeometry(8, 28, kOuterWidth - 3 * 8, 85);
  const char* const names[3] = {"RBWolne", "RBNormalne", "RBSzybkie"};
  const char* const texts[3] = {"wolne (domyślne)", "normalne", "szybkie"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QRadioButton(QString::fromUtf8(texts[i]), group);
    button->setObjectName(QString::fromLatin1(names[i]));
    // The group is 200 - 24 = 176 wide, so each button gets 140; the tops are 18, 38 and 58.
    button->setGeometry(28, 18 + 20 * i, group->width() - 28 - 8, 17);
    buttons_[static_cast<std::size_t>(i)] = button;
  }
  if (current >= 1 && current <= 3) buttons_[static_cast<std::size_t>(current - 1)]->setChecked(true);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("BOK"));
  ok->setGeometry(100, 120, 82, 30);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  // The keyboard starts on the choice, and the arrows move it from any control of the dialog.
  const int chosen = Chosen();
  // With nothing checked the first button gets the focus but stays unchecked, so Chosen still
  // returns 0.
  buttons_[static_cast<std::size_t>(chosen > 0 ? chosen - 1 : 0)]->setFocus();
  // Runs after the last control is created, because findChildren sees only those that exist by
  // now.
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  installEventFilter(this);

  // Centred on the screen the owner is on.
  QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    const QRect area = screen->geometry();
    move(area.center().x() - width() / 2, area.center().y() - height() / 2);
  }
}

int TempoDialog::Chosen() const {
  for (int i = 0; i < 3; ++i)
    if (buttons_[static_cast<std::size_t>(i)]->isChecked()) return i + 1;
  return 0;
}

QRadioButton* TempoDialog::button(int tempo) const {
  return tempo >= 1 && tempo <= 3 ? buttons_[static_cast<std::size_t>(tempo - 1)] : nullptr;
}

bool TempoDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Down:
      case Qt::Key_Right:
        MoveChoice(1);
        // Consuming the key keeps the focused radio button from moving the choice a second time.
        return true;
      case Qt::Key_Up:
      case Qt::Key_Left:
        MoveChoice(-1);
        return true;
      default:
        break;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TempoDialog::MoveChoice(int step) {
  const int chosen = Chosen();
  // Works from 0 and adds 3 so that the remainder is never negative: from 3 down, (2 + 1 + 3) % 3
  // + 1 = 1; from 1 up, (0 - 1 + 3) % 3 + 1 = 3.
  const int next = chosen == 0 ? (step > 0 ? 1 : 3) : (chosen - 1 + step + 3) % 3 + 1;
  QRadioButton* target = buttons_[static_cast<std::size_t>(next - 1)];
  // Radio buttons with the same parent exclude each other, so this also unchecks the previous
  // choice.
  target->setChecked(true);
  target->setFocus();
}
