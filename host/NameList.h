#pragma once
#include <QString>
#include <QStringList>

// A list of learners' names as a teacher brings it: pasted, a text file with one name a line, or
// a CSV file (a spreadsheet's export) whose first column holds the names. Blank lines do not
// count; everything else is given as it stands, for the store to accept or refuse with a reason.
namespace namelist {

// `csv`: every line is a CSV row (comma or semicolon, quotes as spreadsheets write them). Without
// it a tab still ends the name, as a pasted spreadsheet column has one, and a line that opens
// with a quote is read as a CSV row.
QStringList Names(const QString& text, bool csv);
// The names of a UTF-8 file (CSV by its .csv ending); false with `error` in Polish otherwise.
bool ReadFile(const QString& path, QStringList* names, QString* error);

}  // namespace namelist
