/*
 * Stands between the windows only a teacher may open and the password hash in the results store.
 * LetIn reads the hash on the store's worker, then lets the dialog check what is typed against it
 * through the gate in the context. SetPassword hashes the new password first and stores it second,
 * and opens the gate only once the store has kept it.
 */
#include "host/TeacherAccess.h"

#include "host/HostContext.h"
#include "host/TeacherPassword.h"
#include "host/TeacherPasswordDialog.h"
#include "host/WindowFit.h"

namespace teacheraccess {

namespace {

// The kept hash, read on the store's worker within the start's bound, so that a server that
// stopped answering never holds the window; nothing (with the reason) when it cannot be read.
std::optional<QString> Kept(HostContext& context, QString* why) {
  const auto read = context.AskAndWait(
      [](ResultsStore& s) {
        const std::optional<QString> kept = s.TeacherPassword();
        return std::make_pair(kept, kept ? QString() : s.Error());
      },
      context.startWaitMs);
  // Two failures are told apart: an empty outer optional means that no answer came within the
  // wait, an empty inner one that the store answered but could not read, with its own error as the
  // reason.
  if (!read) {
    *why = QStringLiteral("Baza wyników „%1” nie odpowiada.").arg(context.store.Path());
    return std::nullopt;
  }
  *why = read->second;
  return read->first;
}

}  // namespace

bool LetIn(QWidget* parent, HostContext& context) {
  // Once the gate is open the database isn't read again; a store that isn't open lets in too.
  if (context.teacher.Opened() || !context.store.IsOpen()) return true;
  QString why;
  const std::optional<QString> kept = Kept(context, &why);
  if (!kept) {
    windowfit::Warning(parent, QStringLiteral("Hasło nauczyciela"),
                       QStringLiteral("Nie można sprawdzić hasła nauczyciela.\n%1").arg(why));
    return false;
  }
  // An empty text means that no password is set, unlike the missing value above, which is a failed
  // read and refuses.
  if (kept->isEmpty()) return true;
  // Checked before asking, because Matches gives a plain false when the hash cannot be computed,
  // and a right password would then count as a wrong try.
  if (!teacherpassword::Available(&why)) {
    windowfit::Warning(parent, QStringLiteral("Hasło nauczyciela"),
                       QStringLiteral("Nie można sprawdzić hasła nauczyciela.\n%1").arg(why));
    return false;
  }
  TeacherPasswordDialog dialog(context.teacher, *kept, parent);
  return dialog.exec() == QDialog::Accepted && context.teacher.Opened();
}

// False also when the hash could not be read, so false alone does not prove that no password is
// set.
bool IsSet(HostContext& context) {
  QString why;
  const std::optional<QString> kept = Kept(context, &why);
  return kept && !kept->isEmpty();
}

bool SetPassword(QWidget* parent, HostContext& context) {
  TeacherPasswordDialog dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  QString why;
  const QString hash = teacherpassword::Hash(dialog.NewPassword(), &why);
  if (hash.isEmpty()) {
    windowfit::Warning(parent, QStringLiteral("Hasło nauczyciela"), QStringLiteral("Hasła nie zapisano.\n%1").arg(why));
    return false;
  }
  // Kept on the worker within the start's bound, as it is read.
  const auto kept = context.AskAndWait(
      [hash](ResultsStore& s) {
        const bool done = s.SetTeacherPassword(hash);
        return std::make_pair(done, done ? QString() : s.Error());
      },
      context.startWaitMs);
  if (!kept || !kept->first) {
    const QString failure = kept ? kept->second
                                 : QStringLiteral("Baza wyników „%1” nie odpowiada.").arg(context.store.Path());
    windowfit::Warning(parent, QStringLiteral("Hasło nauczyciela"), QStringLiteral("Hasła nie zapisano.\n%1").arg(failure));
    return false;
  }
  context.teacher.Open();
  return true;
}

}  // namespace teacheraccess
