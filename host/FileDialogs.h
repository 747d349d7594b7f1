#pragma once
#include <QString>

class QFileDevice;
class QFileDialog;
class QMessageBox;
class QWidget;

// The host's file dialogs: Qt's own, in Polish, with dates and sizes in the program's formats
// (the C locale's would read "12/3/26" and "KiB"), and a notice of where a file went.
namespace filedialogs {

// Where a save dialog opens: the folder remembered from the last save while it still exists,
// else the user's Documents folder, else the home folder.
QString StartFolder(const QString& remembered);
// A save dialog for `suggested` (a file name) in StartFolder(remembered).
QFileDialog* MakeSaveDialog(QWidget* parent, const QString& title, const QString& suggested, const QString& filter,
                            const QString& remembered);
// Asks where to save, from the folder used last; the folder of the answer is remembered on
// this computer. Empty when the user cancelled.
QString AskSavePath(QWidget* parent, const QString& title, const QString& suggested, const QString& filter);
// The database file: an existing one to open or the name of a new one. Empty when cancelled.
QString AskDatabaseFile(QWidget* parent, const QString& current);
QFileDialog* MakeDatabaseDialog(QWidget* parent, const QString& current);
// "Zapisano …" with the file's folder, and a button that opens that folder.
void TellSaved(QWidget* parent, const QString& title, const QString& path);
QMessageBox* MakeSavedNotice(QWidget* parent, const QString& title, const QString& path);

// Why `path` could not be written, in Polish; the system's own text follows as a detail line
// ("Szczegóły: "), which a message shows behind its details button.
QString WriteFailure(const QString& path, const QFileDevice& file);

}  // namespace filedialogs
