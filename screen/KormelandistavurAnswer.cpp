// The ways of answering: the cursor frame, putting an answer into the gap and taking it out,
// handing in, the mouse and the bar's buttons, and the diagnostic dialog.
#include <QFrame>
#include <QTimer>

#include "components/ControlPanel.h"
#include "components/TCleverLabel.h"
#include "platform/KeyCodes.h"
#include "platform/MessageService.h"
#include "platform/Shape.h"
#include "screen/FormStyle.h"
#include "screen/KormelandistavurForm.h"

// Moves one answer between its cell in column 2 and the gap in a task line of column 0, by key,
// mouse or bar button. The state lives in engine_->task: the cursor cell, the last clicked cell,
// the filled count and the word in the gap. A hidden column 2 cell marks the answer now in the
// gap, so the two searches over AnswerRows() tell what can still be chosen and what must be put
// back; -1 means none. Mouse handlers check the mouse setting and end in InsertAnswer,
// ClearAnswer, SelectCell or HandIn.
int TKormelandistavurMainForm::FirstShownAnswer() const {
  for (int r = 0; r < AnswerRows(); ++r) {
    if (CellShown(2, r)) return r;
  }
  return -1;
}

int TKormelandistavurMainForm::FirstHiddenAnswer() const {
  for (int r = 0; r < AnswerRows(); ++r) {
    if (!CellShown(2, r)) return r;
  }
  return -1;
}

// Moves the frame and the task's cursor position together, so later checks of cursorCol match what
// is drawn. A cell outside columns 0 to 2 or rows 0 to 3 changes nothing. The frame extends 8
// pixels beyond the cell on each side.
void TKormelandistavurMainForm::PlaceCursor(int col, int row, bool visible, const QColor& colour) {
  if (col < 0 || col > 2 || row < 0 || row > 3) return;
  SKursor->setGeometry(Cell(col, row)->geometry().adjusted(-8, -8, 8, 8));
  SKursor->setVisible(visible);
  SKursor->setBrushColor(colour);
  engine_->task.cursorCol = col;
  engine_->task.cursorRow = row;
}

void TKormelandistavurMainForm::InsertAnswer() {
  CCwiczenie& t = engine_->task;
  if (!run_->TaskShown() || t.cursorCol != 2 || !CellShown(2, t.cursorRow)) return;
  const int row = t.cursorRow;
  // A hidden answer means the gap is taken. ClearAnswer acts only with the cursor in column 0,
  // hence the forced column, and it leaves the cursor on the answer it restored, hence the return
  // to the saved row. With answer 0 in the gap and the cursor on row 2, row 0 reappears and row 2
  // is then inserted.
  if (FirstHiddenAnswer() >= 0) {
    // The answer in the gap goes back to its cell first.
    t.cursorCol = 0;
    ClearAnswer();
    PlaceCursor(2, row, true, kv::kCursorYellow);
  }
  const QString answer = MarkLabel(2, row)->text();
  Cell(2, row)->hide();
  const int gap = GapRow();
  FillGap(MarkLabel(0, gap), gapText[static_cast<std::size_t>(gap)], answer, true);
  PlaceCursor(0, gap, true, kv::kCursorYellow);
  for (int r = 0; r < std::min(t.lineCount, 4); ++r) MarkLabel(1, r)->setText(answer);
  t.filledCount = t.lineCount;
  // The word is kept trimmed, while the labels show the answer's text as it stands.
  t.gapWord = answer.trimmed().toStdString();
}

void TKormelandistavurMainForm::ClearAnswer() {
  CCwiczenie& t = engine_->task;
  if (!run_->TaskShown() || t.cursorCol != 0) return;
  const int gap = GapRow();
  FillGap(MarkLabel(0, gap), gapText[static_cast<std::size_t>(gap)], QStringLiteral("......"), false);
  t.filledCount = 0;
  t.gapWord.clear();
  for (int r = 0; r < std::min(t.lineCount, 4); ++r) MarkLabel(1, r)->clear();
  // With no answer hidden, the dots are simply written again and the cursor stays in column 0.
  const int hidden = FirstHiddenAnswer();
  if (hidden >= 0) {
    Cell(2, hidden)->show();
    PlaceCursor(2, hidden, true, kv::kCursorYellow);
  }
}

// Jumps between the gap and the first answer still shown. From anywhere but rows 0 and 1 of column
// 0 it goes to the gap; with no answer shown it stays there.
void TKormelandistavurMainForm::ToggleCursor() {
  if (!TakeKeyLock()) return;
  const CCwiczenie& t = engine_->task;
  if (!run_->TaskShown()) return;
  const bool onTaskLine = t.cursorCol == 0 && (t.cursorRow == 0 || t.cursorRow == 1);
  if (!onTaskLine) {
    PlaceCursor(0, GapRow(), true, kv::kCursorYellow);
    return;
  }
  const int shown = FirstShownAnswer();
  if (shown >= 0) PlaceCursor(2, shown, true, kv::kCursorYellow);
}

void TKormelandistavurMainForm::MoveCursor(int key) {
  if (!TakeKeyLock()) return;
  const CCwiczenie& t = engine_->task;
  if (!run_->TaskShown() || t.cursorCol == 0) return;
  const int rows = AnswerRows();
  int row = t.cursorRow;
  if (rows > 0 && (key == platform::kKeyDown || key == platform::kKeyUp)) {
    // Up is a step of rows - 1 modulo rows, which avoids a negative remainder. With 3 rows, Up
    // from row 0 tries 2, then 1, then 0. The last try is the starting row, so a lone shown answer
    // keeps the cursor.
    const int step = key == platform::kKeyDown ? 1 : rows - 1;
    for (int i = 1, r = (row + step) % rows; i <= rows; ++i, r = (r + step) % rows) {
      if (CellShown(2, r)) {
        row = r;
        break;
      }
    }
  }
  PlaceCursor(t.cursorCol, row, true, kv::kCursorYellow);
}

void TKormelandistavurMainForm::HandIn(bool withLock) {
  if (withLock && !TakeKeyLock()) return;
  if (!run_->TaskShown()) return;
  run_->HandIn();
}

void TKormelandistavurMainForm::SelectCell() {
  CCwiczenie& t = engine_->task;
  if (!engine_->properties.useMouse || run_->state() != RunState::Running || !run_->TaskShown()) return;
  int col = 0;
  int row = 0;
  // A click in column 0 selects the gap's row, whichever row was clicked; column 1 selects
  // nothing.
  if (t.clickedCol == 0) {
    row = GapRow();
  } else if (t.clickedCol == 2) {
    col = 2;
    row = t.clickedRow;
  } else {
    return;
  }
  if (row < 0 || row > 3) return;
  Cell(col, row)->show();
  PlaceCursor(col, row, true, kv::kCursorYellow);
}

// --- Mouse, touch and the bar's buttons ---

void TKormelandistavurMainForm::PTakClick() {
  // The mouse setting and running state are tested here because InsertAnswer checks neither.
  if (engine_->properties.useMouse && run_->state() == RunState::Running) InsertAnswer();
}

void TKormelandistavurMainForm::PNieClick() {
  if (engine_->properties.useMouse && run_->state() == RunState::Running) ClearAnswer();
}

void TKormelandistavurMainForm::sbKoniecClick() {
  if (engine_->properties.useMouse && run_->state() == RunState::Running) HandIn(false);
}

// Cells are numbered by column, four to each: cell 9 is column 2, row 1. Anything but an existing
// answer counts as a click on the gap.
void TKormelandistavurMainForm::PanelClick(int cell) {
  if (!engine_->properties.useMouse || cell < 0 || cell >= kCells) return;
  CCwiczenie& t = engine_->task;
  const int col = cell / 4;
  const int row = cell % 4;
  if (col == 2 && row < t.answerCount) {
    t.clickedCol = 2;
    t.clickedRow = row;
  } else {
    t.clickedCol = 0;
    t.clickedRow = 0;
  }
  SelectCell();
}

void TKormelandistavurMainForm::ShapeMouseDown(int k) {
  if (!engine_->properties.useMouse || k < 0 || k > 3) return;
  if (CellShown(2, k)) {
    PanelClick(CellIndex(2, k));
  } else {
    // The answer of this cell is in the gap: a click on its place takes it out.
    PNieClick();
  }
}

// On a task line, the left button inserts the answer under the cursor and the right button empties
// the gap, each only with the cursor in the matching column. Other presses record the cell, and
// any button but the right also moves the cursor.
void TKormelandistavurMainForm::LabelMouseDown(int cell, Qt::MouseButton button) {
  CCwiczenie& t = engine_->task;
  if (!engine_->properties.useMouse || run_->state() != RunState::Running || cell < 0 || cell >= kCells) return;
  const int col = cell / 4;
  const int row = cell % 4;
  if (col == 0 && row < t.lineCount) {
    if (button == Qt::LeftButton && t.cursorCol == 2) {
      PTakClick();
      return;
    }
    if (button == Qt::RightButton && t.cursorCol == 0) {
      PNieClick();
      return;
    }
  }
  if (row >= t.answerCount) return;
  t.clickedCol = col;
  t.clickedRow = row;
  if (button != Qt::RightButton) SelectCell();
}

// --- Diagnostics ---

void TKormelandistavurMainForm::ShowDiagnostics() {
  const CKormelandistavur& e = *engine_;
  const Cproperties& p = e.properties;
  const CCwiczenie& t = e.task;
  // An out-of-range level is reported as 0 / 0 with an empty drawn row.
  const bool validLevel = drawLevel >= 0 && drawLevel < e.levels.size();
  const int tasks = validLevel ? e.levels.TaskCount(drawLevel) : 0;
  const int remaining = validLevel ? e.levels.RemainingCount(drawLevel) : 0;
  std::string drawn;
  // One character per task: four tasks with the first and third drawn give "x-x-".
  for (int i = 0; i < tasks; ++i) drawn += e.levels.IsDrawn(i, drawLevel) ? 'x' : '-';
  std::string category;
  if (!p.materialPractice) {
    category = "---";
  } else if (p.category == 0) {
    category = "Analogie w zdaniu";
  } else if (p.category == 1) {
    category = "Analogie - pary";
  }
  const TCleverLabel* first = MarkLabel(0, 0);
  const std::string text =
      "Poziom abs. \t\t= \t" + std::to_string(drawLevel + 1) +
      "\nMateriał zbiorczy \t= \t" + (p.materialPractice ? "[  ]" : "[x]") +
      "\nPoziom \t\t\t= \t" + std::to_string(p.level + 1) +
      "\nMateriał ćwicz. \t\t= \t" + (p.materialPractice ? "[x]" : "[  ]") +
      "\nPoziom \t\t\t= \t" + std::to_string(p.materialLevel + 1) +
      "\nKategoria \t\t= \t" + category +
      "\nNr ćwicz. \t\t= \t" + std::to_string(t.taskIndex + 1) +
      "\nZost./Wsz. \t\t= \t" + std::to_string(remaining) + " / " + std::to_string(tasks) +
      "\nWylosowane \t\t= \t" + drawn +
      "\nPrawidłowe \t\t= \t<" + t.correctAnswer + ">" +
      "\nFontSize \t\t= \t" + std::to_string(first != nullptr ? first->font().pointSize() : 0);
  platform::Messages().Show(text, std::string(), platform::MessageIcon::Information, platform::MessageButtons::Cancel);
}
