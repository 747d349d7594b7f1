/*
 * Draws two stacked arrow buttons that step a bounded number, which an edit field may show and
 * change. Mouse presses, the repeat timer and the arrow keys caught from the field all end in
 * step: it takes up the typed number, adds or subtracts the increment, bounds the result, writes
 * it back and then emits clicked. Signal handlers may destroy, disable or hide the widget, so the
 * order of the steps around each emit matters.
 */
#include "platform/UpDown.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <qdrawutil.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace {

constexpr int kRepeatDelayMs = 400;
constexpr int kRepeatIntervalMs = 100;

// Clamps instead of wrapping: 40000 becomes 32767.
int To16Bit(int value) {
  if (value < std::numeric_limits<std::int16_t>::min()) return std::numeric_limits<std::int16_t>::min();
  if (value > std::numeric_limits<std::int16_t>::max()) return std::numeric_limits<std::int16_t>::max();
  return value;
}

// A whole decimal number with an optional sign, spaces allowed around it.
std::optional<int> ParseWhole(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin).unicode() <= u' ') ++begin;
  while (end > begin && text.at(end - 1).unicode() <= u' ') --end;
  bool negative = false;
  if (begin < end && (text.at(begin) == u'-' || text.at(begin) == u'+')) {
    negative = text.at(begin) == u'-';
    ++begin;
  }
  // Blank text or a lone sign is no number, rather than zero.
  if (begin == end) return std::nullopt;
  long long value = 0;
  for (qsizetype i = begin; i < end; ++i) {
    const char16_t c = text.at(i).unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c - u'0');
    // Checked after each digit, so value cannot overflow however long the text is. The sign is
    // applied later, so -2147483648 is refused as well.
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(negative ? -value : value);
}

}  // namespace

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
  // Clicking the arrows leaves the focus in the edit field, as on Windows.
  setFocusPolicy(Qt::NoFocus);
  resize(17, 24);
  connect(&repeat_, &QTimer::timeout, this, [this] {
    // The first timeout comes after the longer start delay; from then on the short interval holds.
    repeat_.setInterval(kRepeatIntervalMs);
    const QPoint at = mapFromGlobal(QCursor::pos());
    // With the cursor off the pressed arrow the timer keeps running but nothing steps; stepping
    // resumes when the cursor returns.
    if (pressed_ && rect().contains(at) && HalfAt(at.y()) == pressedHalf_) step(pressedHalf_);
  });
}

void TUpDown::setAssociate(QLineEdit* edit) {
  if (associate() == edit) return;
  if (QLineEdit* old = associate()) old->removeEventFilter(this);
  associate_ = edit;
  associateAlive_ = edit;
  if (edit != nullptr) {
    edit->installEventFilter(this);
    // The new field takes over the current position; the text it had is replaced, not read.
    WriteAssociate();
  }
}

// Accepts the limits in either order: minimum 10 and maximum 0 still bound to 0 through 10.
int TUpDown::Bounded(int value) const {
  const int low = minimum_ <= maximum_ ? minimum_ : maximum_;
  const int high = minimum_ <= maximum_ ? maximum_ : minimum_;
  return value < low ? low : value > high ? high : value;
}

void TUpDown::setMinimum(int value) { setRange(value, maximum_); }
void TUpDown::setMaximum(int value) { setRange(minimum_, value); }

void TUpDown::setRange(int minimum, int maximum) {
  minimum_ = To16Bit(minimum);
  maximum_ = To16Bit(maximum);
  // The edit field keeps its text: a narrower range does not rewrite what the user sees.
  position_ = Bounded(position_);
  update();
}

void TUpDown::setPosition(int value) {
  position_ = Bounded(To16Bit(value));
  WriteAssociate();
}

void TUpDown::setIncrement(int value) { increment_ = value; }

int TUpDown::position() const {
  TakeAssociateNumber();
  return position_;
}

// Runs before the position is read or stepped, so typed text counts without a change signal. Text
// that is no number or lies out of range is ignored and left in the field: with a range of 0 to
// 10, "12" keeps the previous position.
void TUpDown::TakeAssociateNumber() const {
  const QLineEdit* edit = associate();
  if (edit == nullptr) return;
  const std::optional<int> number = ParseWhole(edit->text());
  if (number && Bounded(*number) == *number) position_ = *number;
}

void TUpDown::WriteAssociate() {
  if (QLineEdit* edit = associate()) edit->setText(QString::number(position_));
}

void TUpDown::step(Direction direction) {
  TakeAssociateNumber();
  // Widened before the addition, since a large increment could carry the sum past int. At 95 with
  // increment 10 and range 0 to 100, Up gives 105, which Bounded cuts to 100.
  const long long next = static_cast<long long>(position_) + (direction == Up ? increment_ : -increment_);
  const long long clamped = next < std::numeric_limits<std::int16_t>::min()   ? std::numeric_limits<std::int16_t>::min()
                            : next > std::numeric_limits<std::int16_t>::max() ? std::numeric_limits<std::int16_t>::max()
                                                                              : next;
  position_ = Bounded(static_cast<int>(clamped));
  WriteAssociate();
  // Emitted even if the bound kept the position unchanged. It stays last because a handler may
  // destroy the widget; position and field are already up to date for it.
  emit clicked(direction);
}

// Must split the height as paintEvent does: at height 25, rows 0 to 11 are Up and 12 to 24 are
// Down.
TUpDown::Direction TUpDown::HalfAt(int y) const { return y < height() / 2 ? Up : Down; }

void TUpDown::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPointer<TUpDown> alive(this);
  // Set before the signal, so that a handler that hides the widget clears it through StopRepeat
  // and the check before the timer start sees that.
  pressed_ = true;
  pressedHalf_ = HalfAt(event->position().toPoint().y());
  update();
  emit mouseDown(pressedHalf_);
  if (!alive || !isEnabled()) return;
  step(pressedHalf_);
  if (!alive) return;
  // A mouse-down handler may have shown a box that took the release away.
  if (pressed_) repeat_.start(kRepeatDelayMs);
}

void TUpDown::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) StopRepeat();
  QWidget::mouseReleaseEvent(event);
}

// Shared by release, disabling and hiding; without it the timer would go on after a release that
// never arrived. Harmless when nothing is pressed.
void TUpDown::StopRepeat() {
  repeat_.stop();
  if (pressed_) {
    pressed_ = false;
    update();
  }
}

void TUpDown::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && !isEnabled()) StopRepeat();
  QWidget::changeEvent(event);
}

void TUpDown::hideEvent(QHideEvent* event) {
  StopRepeat();
  QWidget::hideEvent(event);
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched == associateAlive_.data() && arrowKeys_ && isEnabled()) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Arrow keys on the numeric pad carry this flag and should step too; with Shift, Ctrl or Alt
    // the key is left to the field.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
      step(key->key() == Qt::Key_Up ? Up : Down);
      // Consumes the key, so the edit field does not act on it as well.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TUpDown::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  const int half = height() / 2;
  const QRect halves[2] = {QRect(0, 0, width(), half), QRect(0, half, width(), height() - half)};
  const QColor arrow = isEnabled() ? pal.color(QPalette::ButtonText)
                                   : pal.color(QPalette::Disabled, QPalette::ButtonText);
  for (int i = 0; i < 2; ++i) {
    const QRect& r = halves[i];
    const bool sunken = pressed_ && pressedHalf_ == (i == 0 ? Up : Down);
    const QBrush face = pal.button();
    qDrawWinButton(&painter, r, pal, sunken, &face);
    // A small triangle in the middle of the half, pointing away from the other half.
    const int cx = r.left() + (r.width() - 1) / 2 + (sunken ? 1 : 0);
    const int cy = r.top() + (r.height() - 1) / 2 + (sunken ? 1 : 0);
    const int w = r.width() >= 13 ? 3 : 2;  // half width of the base
    QPolygon tip;
    if (i == 0) {
      // In an upper half 17 wide and 12 high, unpressed, cx is 8, cy is 5 and w is 3: the base
      // runs from (5,6) to (11,6) and the tip is at (8,3).
      tip << QPoint(cx - w, cy + 1) << QPoint(cx + w, cy + 1) << QPoint(cx, cy + 1 - w);
    } else {
      tip << QPoint(cx - w, cy - 1) << QPoint(cx + w, cy - 1) << QPoint(cx, cy - 1 + w);
    }
    painter.setPen(arrow);
    painter.setBrush(arrow);
    painter.drawPolygon(tip);
  }
}
