/*
 * Asks for file paths and reports how saving went. The Make functions build a dialog without
 * running it; the Ask and Tell functions own that dialog, run it modally and delete it on return.
 * A save starts in the folder of the last accepted save, kept in the settings, while the database
 * chooser starts beside the current file. WriteFailure() stands apart and words the reason for a
 * failed write from the state of the disk.
 */
#include "host/FileDialogs.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <memory>

#include "host/WindowFit.h"

namespace filedialogs {
namespace {

const char* const kFolderKey = "pliki/folder";

// Both names are given here, so the place does not depend on what the application object is
// called. QSettings cannot be copied; returned like this, it is built directly in the caller's
// variable.
QSettings ComputerSettings() { return QSettings(QStringLiteral("trening"), QStringLiteral("trening")); }

// Qt's file model writes dates and sizes in the system's locale, English under C.
class LocalFormats : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // Only the displayed text of the date (column 3) and the size (column 1) is replaced. Other
  // roles, other columns and a folder's size cell come from the model unchanged.
  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role == Qt::DisplayRole && files != nullptr && index.isValid()) {
      // The file model understands only its own indexes, so the proxy's index is translated before
      // it is asked.
      const QModelIndex source = mapToSource(index);
      if (index.column() == 3) return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
      if (index.column() == 1 && !files->isDir(source)) return QLocale().formattedDataSize(files->size(source));
    }
    return QIdentityProxyModel::data(index, role);
  }
};

// The proxy is the dialog's child and goes with it. The size asked for is Qt's hint raised to at
// least 640 by 420 before it is fitted to the screen: a hint of 600 by 500 becomes 640 by 500.
void Prepare(QFileDialog& dialog, const QString& folder) {
  dialog.setProxyModel(new LocalFormats(&dialog));
  dialog.setDirectory(folder);
  // Qt's dialog asks for more room than a small screen at a large scale has.
  windowfit::FitToScreen(&dialog, dialog.sizeHint().expandedTo(QSize(640, 420)));
}

}  // namespace

// A remembered folder may have been deleted or be on a disk no longer attached, so it is checked
// each time. The home folder is the last resort and is returned unchecked.
QString StartFolder(const QString& remembered) {
  if (!remembered.isEmpty() && QFileInfo(remembered).isDir()) return remembered;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

QFileDialog* MakeSaveDialog(QWidget* parent, const QString& title, const QString& suggested, const QString& filter,
                            const QString& remembered) {
  auto* dialog = new QFileDialog(parent, title);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(filter);
  // A name typed without an extension gets the suggested one: with "wyniki.csv" suggested, "maj"
  // is saved as "maj.csv".
  dialog->setDefaultSuffix(QFileInfo(suggested).suffix());
  Prepare(*dialog, StartFolder(remembered));
  // Comes after Prepare(), so that a bare suggested name belongs to the starting folder.
  dialog->selectFile(suggested);
  return dialog;
}

QString AskSavePath(QWidget* parent, const QString& title, const QString& suggested, const QString& filter) {
  QSettings settings = ComputerSettings();
  // Deleted on return; otherwise each save would leave one more dialog hanging on the parent until
  // that goes.
  std::unique_ptr<QFileDialog> dialog(
      MakeSaveDialog(parent, title, suggested, filter, settings.value(QLatin1String(kFolderKey)).toString()));
  // An empty path is the sign of a cancelled choice, and the remembered folder is then left alone.
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return QString();
  const QString path = dialog->selectedFiles().front();
  settings.setValue(QLatin1String(kFolderKey), QFileInfo(path).absolutePath());
  return path;
}

QFileDialog* MakeDatabaseDialog(QWidget* parent, const QString& current) {
  // An Open dialog that takes a name not yet there too: a new database is made on first use.
  auto* dialog = new QFileDialog(parent, QStringLiteral("Plik bazy wyników"));
  // In save mode Qt would ask about overwriting whenever an existing database is picked.
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters({QStringLiteral("Baza wyników (*.sqlite)"), QStringLiteral("Wszystkie pliki (*)")});
  dialog->setLabelText(QFileDialog::Accept, QStringLiteral("&Wybierz"));
  const QFileInfo file(current);
  // "/srv/baza/w.sqlite" starts in /srv/baza. If that folder is gone, the usual start folder is
  // used, without the one remembered for saved files, and the file's name is still proposed.
  Prepare(*dialog, current.isEmpty() || !QFileInfo(file.absolutePath()).isDir() ? StartFolder(QString()) : file.absolutePath());
  if (!current.isEmpty()) dialog->selectFile(file.fileName());
  return dialog;
}

QString AskDatabaseFile(QWidget* parent, const QString& current) {
  std::unique_ptr<QFileDialog> dialog(MakeDatabaseDialog(parent, current));
  if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return QString();
  return dialog->selectedFiles().front();
}

QMessageBox* MakeSavedNotice(QWidget* parent, const QString& title, const QString& path) {
  const QFileInfo file(path);
  auto* box = new QMessageBox(QMessageBox::Information, title,
                              QStringLiteral("Zapisano plik „%1” w folderze %2.")
                                  .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())),
                              QMessageBox::NoButton, parent);
  box->setTextFormat(Qt::PlainText);  // the name may hold a user's name
  // Any button of a message box closes it, so opening the folder ends the notice too.
  QPushButton* open = box->addButton(QStringLiteral("&Otwórz folder"), QMessageBox::ActionRole);
  QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  // Enter and Escape both mean OK, so no key pressed in haste opens a file manager.
  box->setDefaultButton(ok);
  box->setEscapeButton(ok);
  const QString folder = file.absolutePath();
  // The folder is captured by value: the click comes after this function has returned and its
  // locals are gone.
  QObject::connect(open, &QPushButton::clicked, box,
                   [folder] { QDesktopServices::openUrl(QUrl::fromLocalFile(folder)); });
  return box;
}

void TellSaved(QWidget* parent, const QString& title, const QString& path) {
  std::unique_ptr<QMessageBox> box(MakeSavedNotice(parent, title, path));
  box->exec();
}

// The order of the tests matters, as the first match gives the reason. `file` must still carry the
// error of the failed write; the folder and the disk are examined only now, so the last branch
// covers a cause that no longer shows.
QString WriteFailure(const QString& path, const QFileDevice& file) {
  const QFileInfo info(path);
  const QFileInfo folder(info.absolutePath());
  const QStorageInfo disk(folder.absoluteFilePath());
  QString why;
  // Tested first, because the tests below say nothing useful about a folder that is not there.
  if (!folder.isDir()) {
    why = QStringLiteral("nie ma folderu %1").arg(folder.absoluteFilePath());
  } else if (file.error() == QFileDevice::ResourceError || (disk.isValid() && disk.bytesAvailable() == 0)) {
    why = QStringLiteral("na dysku zabrakło miejsca");
  } else if (info.exists() && !info.isWritable()) {
    why = QStringLiteral("plik jest tylko do odczytu");
  } else if (!folder.isWritable()) {
    why = QStringLiteral("w folderze %1 nie można zapisywać").arg(folder.absoluteFilePath());
  } else {
    why = QStringLiteral("system nie pozwolił go zapisać");
  }
  // The device's own words follow on a separate line, since the reason above is only deduced.
  if (!file.errorString().isEmpty()) why += QStringLiteral("\nSzczegóły: ") + file.errorString();
  return why;
}

}  // namespace filedialogs
