#include "host/TeacherAccess.h"

#include "host/HostContext.h"
#include "host/TeacherPassword.h"
#include "host/TeacherPasswordDialog.h"
#include "host/WindowFit.h"

namespace teacheraccess {

bool LetIn(QWidget* parent, HostContext& context) {
  if (context.teacher.Opened() || !context.store.IsOpen()) return true;
  const std::optional<QString> kept = context.store.TeacherPassword();
  if (!kept) {
    windowfit::Warning(parent, QStringLiteral("Hasło nauczyciela"),
                       QStringLiteral("Nie można sprawdzić hasła nauczyciela.\n%1").arg(context.store.Error()));
    return false;
  }
  if (kept->isEmpty()) return true;
  TeacherPasswordDialog dialog(context.teacher, *kept, parent);
  return dialog.exec() == QDialog::Accepted && context.teacher.Opened();
}

bool IsSet(HostContext& context) {
  const std::optional<QString> kept = context.store.TeacherPassword();
  return kept && !kept->isEmpty();
}

bool SetPassword(QWidget* parent, HostContext& context) {
  TeacherPasswordDialog dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  if (!context.store.SetTeacherPassword(teacherpassword::Hash(dialog.NewPassword()))) {
    windowfit::Warning(parent, QStringLiteral("Hasło nauczyciela"),
                       QStringLiteral("Hasła nie zapisano.\n%1").arg(context.store.Error()));
    return false;
  }
  context.teacher.Open();
  return true;
}

}  // namespace teacheraccess
