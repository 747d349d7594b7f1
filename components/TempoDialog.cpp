#include "components/TempoDialog.h"

#include <QGroupBox>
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
    button->setGeometry(28, 18 + 20 * i, group->width() - 28 - 8, 17);
    buttons_[static_cast<std::size_t>(i)] = button;
  }
  if (current >= 1 && current <= 3) buttons_[static_cast<std::size_t>(current - 1)]->setChecked(true);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("BOK"));
  ok->setGeometry(100, 120, 82, 30);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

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
