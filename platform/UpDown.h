#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <QLineEdit>

// The toolkit's up-down spinner: two arrow halves beside an edit field (its associate).
// Setting the position writes the number into the edit field; a click on a half first takes
// the edit's number (when it is a whole number within the range, as the Windows control reads
// its buddy), steps it by the increment within [minimum, maximum] and writes it back. The
// position always stays within the range. Values are 16-bit, like the Windows control's.
class TUpDown : public QWidget {
  Q_OBJECT
  // For a host that holds the page only as widgets found by name.
  Q_PROPERTY(int position READ position WRITE setPosition)
  Q_PROPERTY(int minimum READ minimum)
  Q_PROPERTY(int maximum READ maximum)
  Q_PROPERTY(QLineEdit* associate READ associate)
 public:
  enum Direction { Up, Down };
  Q_ENUM(Direction)

  explicit TUpDown(QWidget* parent = nullptr);

  void setAssociate(QLineEdit* edit);
  QLineEdit* associate() const { return associateAlive_ ? associate_ : nullptr; }

  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }
  // Like the Windows control, reading the position first takes the edit's number.
  int position() const;
  int increment() const { return increment_; }
  void setMinimum(int value);
  void setMaximum(int value);
  void setRange(int minimum, int maximum);
  void setPosition(int value);
  void setIncrement(int value);

  // Up and Down in the edit field step like a click on the halves (on by default).
  bool arrowKeys() const { return arrowKeys_; }
  void setArrowKeys(bool on) { arrowKeys_ = on; }

  // What a click on one half does after the mouse-down: read, step, write, then clicked().
  void step(Direction direction);

  QSize sizeHint() const override { return QSize(17, 24); }

 signals:
  // A press on one half, before the number is stepped.
  void mouseDown(TUpDown::Direction direction);
  // After each step, also at the ends of the range.
  void clicked(TUpDown::Direction direction);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int Bounded(int value) const;
  void TakeAssociateNumber() const;
  void WriteAssociate();
  void StopRepeat();
  Direction HalfAt(int y) const;

  // The edit, and a guard that clears when it is destroyed (compared as a plain QObject, so an
  // edit in the middle of its destruction is never cast).
  QLineEdit* associate_ = nullptr;
  QPointer<QObject> associateAlive_;
  int minimum_ = 0;
  int maximum_ = 100;
  mutable int position_ = 0;
  int increment_ = 1;
  bool arrowKeys_ = true;
  bool pressed_ = false;
  Direction pressedHalf_ = Up;
  QTimer repeat_;
};
