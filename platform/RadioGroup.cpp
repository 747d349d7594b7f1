/*
 * Keeps one radio button per item, in item order, so an item's index is also its button's index.
 * The checked state lives in the buttons alone and is searched for when asked. Geometry is set by
 * hand, so it is computed again whenever the items, the size or the font change.
 */
#include "platform/RadioGroup.h"

#include <QEvent>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {}

void TRadioGroup::setItems(const QStringList& items) {
  qDeleteAll(buttons_);
  buttons_.clear();
  items_ = items;
  for (const QString& text : items_) {
    auto* button = new QRadioButton(text, this);
    // QRadioButton does not emit clicked from setChecked, so setItemIndex stays silent and only a
    // click is passed on.
    connect(button, &QRadioButton::clicked, this, [this] { emit clicked(); });
    button->show();
    buttons_.append(button);
  }
  ArrangeButtons();
}

int TRadioGroup::itemIndex() const {
  for (int i = 0; i < buttons_.size(); ++i) {
    if (buttons_.at(i)->isChecked()) return i;
  }
  return -1;
}

void TRadioGroup::setItemIndex(int index) {
  if (index >= 0 && index < buttons_.size()) {
    // The buttons share a parent and are auto-exclusive, so checking one unchecks the other.
    buttons_.at(index)->setChecked(true);
    return;
  }
  // Qt will not uncheck the checked button of an exclusive set; lift that for a moment.
  for (QRadioButton* button : buttons_) {
    if (!button->isChecked()) continue;
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
  }
}

QRadioButton* TRadioGroup::button(int index) const {
  return index >= 0 && index < buttons_.size() ? buttons_.at(index) : nullptr;
}

void TRadioGroup::ArrangeButtons() {
  if (buttons_.isEmpty()) return;
  // Below the title, the buttons share the height evenly; the remainder is split above and below.
  const int textHeight = fontMetrics().height();
  const int room = height() - textHeight - 5;
  const int count = static_cast<int>(buttons_.size());
  // Height 100, text height 15 and 3 buttons: room is 80, each button gets 26, and the remainder 2
  // moves top from 16 to 17.
  const int buttonHeight = room > 0 ? room / count : 0;
  const int top = textHeight + 1 + (room > 0 ? room % count : 0) / 2;
  const int width = this->width() - 10 > 0 ? this->width() - 10 : 0;
  for (int i = 0; i < count; ++i) buttons_.at(i)->setGeometry(8, top + i * buttonHeight, width, buttonHeight);
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeButtons();
}

void TRadioGroup::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange) ArrangeButtons();
}
