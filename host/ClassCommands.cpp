/*
 * Carries out two class chores from the command line on a results store: adding a list of names
 * and clearing the teacher password. Both make sure the store can be written before they change
 * it, print results to `out` and reasons for failure to `err`, and return the exit status.
 */
#include "host/ClassCommands.h"

#include <QTextStream>

#include "host/NameList.h"
#include "host/ResultsStore.h"
#include "host/UserNames.h"

namespace classcommands {
namespace {

// Prints the store's own error when it has one, and the general read-only text otherwise, so a
// false result has been explained already and callers just return 2.
bool Writable(ResultsStore& store, QTextStream& err) {
  if (store.IsWritable()) return true;
  err << (store.Error().isEmpty() ? QStringLiteral("Baza wyników jest tylko do odczytu.") : store.Error()) << '\n';
  return false;
}

}  // namespace

int AddUsers(ResultsStore& store, const QString& file, const QString& group, QTextStream& out, QTextStream& err) {
  QStringList names;
  QString error;
  if (!namelist::ReadFile(file, &names, &error)) {
    err << error << '\n';
    return 2;
  }
  if (names.isEmpty()) {
    err << QStringLiteral("W pliku „%1” nie ma żadnego imienia.").arg(file) << '\n';
    return 2;
  }
  if (!Writable(store, err)) return 2;
  const ResultsStore::Added result = store.AddUsers(names, group);
  // `names` is not empty here, so two empty lists mean that the store failed as a whole rather
  // than refused single names.
  if (result.added.isEmpty() && result.refused.isEmpty()) {
    err << QStringLiteral("Nie dodano nikogo: %1").arg(store.Error()) << '\n';
    return 2;
  }
  const QString where = group.trimmed().isEmpty() ? QString() : QStringLiteral(" do grupy %1").arg(group.trimmed());
  out << QStringLiteral("Dodano%1 (%2):").arg(where).arg(result.added.size()) << '\n';
  for (const QString& name : result.added) out << "  " << usernames::Printable(name) << '\n';
  if (!result.refused.isEmpty()) {
    out << QStringLiteral("Nie dodano (%1):").arg(result.refused.size()) << '\n';
    for (const auto& [name, why] : result.refused) {
      out << QStringLiteral("  „%1”: %2").arg(usernames::Quoted(name), why) << '\n';
    }
  }
  return result.refused.isEmpty() ? 0 : 1;
}

int ResetTeacherPassword(ResultsStore& store, QTextStream& in, QTextStream& out, QTextStream& err) {
  if (!Writable(store, err)) return 2;
  const std::optional<QString> kept = store.TeacherPassword();
  // No value means the password could not be read; an empty one means that none is set.
  if (!kept) {
    err << store.Error() << '\n';
    return 2;
  }
  if (kept->isEmpty()) {
    out << QStringLiteral("W bazie %1 nie ma hasła nauczyciela.").arg(store.Path()) << '\n';
    return 0;
  }
  out << QStringLiteral("Hasło nauczyciela w bazie %1 zostanie usunięte; nowe ustawi się w „Klasa…”.\n"
                        "Wpisz „tak”, aby potwierdzić: ")
             .arg(store.Path());
  // The prompt ends without a line break, so it is pushed out before the program waits for input.
  out.flush();
  // At the end of input this gives a null string, which counts as not confirmed, as does "Tak"
  // with a capital.
  const QString answer = in.readLine().trimmed();
  if (answer != QLatin1String("tak")) {
    out << QStringLiteral("Niczego nie zmieniono.") << '\n';
    return 1;
  }
  if (!store.SetTeacherPassword(QString())) {
    err << store.Error() << '\n';
    return 2;
  }
  out << QStringLiteral("Hasło nauczyciela usunięto.") << '\n';
  return 0;
}

}  // namespace classcommands
