#pragma once
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QString;
class QTableWidget;
class QWidget;

// Pieces the host's views are built of alike.
namespace viewparts {

// A line of plain text that wraps, and may be cut at the window's edge rather than widen the
// window past the screen (a name from an older database may be one long word); bold for a heading.
QLabel* Line(const QString& text, QWidget* parent, bool bold = false);
// "Od: … Do: …": two date edits with a calendar, in the user's short date format.
QHBoxLayout* PeriodRow(QWidget* parent, QDateEdit** from, QDateEdit** to);
// A table read row by row: nothing edited, one row selected whole, headers to the left, the
// last column filling the width, no row numbers.
void ReadOnlyRows(QTableWidget* table);

}  // namespace viewparts
