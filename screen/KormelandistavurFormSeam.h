#pragma once
// The training form's handlers driven by hand, as its timers, the window system and the mouse
// would call them: for tests, soak runs, benchmarks and screenshots, which run without real time.
#include <QColor>
#include <Qt>

#include "screen/KormelandistavurForm.h"

class TKormelandistavurMainForm::Seam {
 public:
  explicit Seam(TKormelandistavurMainForm& form) : form_(form) {}

  void TimerSecTimer() { form_.TimerSecTimer(); }
  void TimerOpoznienieTimer() { form_.TimerOpoznienieTimer(); }
  void FormKeyDown(int key) { form_.FormKeyDown(key); }
  void FormKeyUp(int key) { form_.FormKeyUp(key); }
  void PanelClick(int cell) { form_.PanelClick(cell); }
  void ShapeMouseDown(int k) { form_.ShapeMouseDown(k); }
  void LabelMouseDown(int cell, Qt::MouseButton button) { form_.LabelMouseDown(cell, button); }
  // The cursor put on a cell, as the mouse does before TAK.
  void PlaceCursor(int col, int row) { form_.PlaceCursor(col, row, true, Qt::yellow); }
  void ShuffleAnswers() { form_.ShuffleAnswers(); }

 private:
  TKormelandistavurMainForm& form_;
};

inline TKormelandistavurMainForm::Seam Drive(TKormelandistavurMainForm& form) {
  return TKormelandistavurMainForm::Seam(form);
}
