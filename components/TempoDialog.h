#pragma once
#include <QDialog>
#include <array>

class QRadioButton;

// The small modal dialog "Przyspieszenie" in which the user picks the tempo of the task:
// three radio buttons (slow, normal, fast) and OK.
class TempoDialog : public QDialog {
  Q_OBJECT
 public:
  // current 1..3 checks that tempo; any other value checks none.
  TempoDialog(QWidget* owner, int current);

  // The checked tempo, 1..3, or 0 when none is checked.
  int Chosen() const;
  QRadioButton* button(int tempo) const;

 protected:
  // The arrow keys move the choice wherever the focus is, as in a radio group on Windows.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // One step down (+1) or up (-1), wrapping; from no choice down picks the first, up the last.
  void MoveChoice(int step);

  std::array<QRadioButton*, 3> buttons_{};
};
