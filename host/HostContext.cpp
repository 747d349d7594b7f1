#include "host/HostContext.h"

#include <QDebug>

#include "host/ExerciseModule.h"
#include "host/PanelProperties.h"
#include "host/UserNames.h"

void HostContext::LoadModules(const QString& folder, QApplication* application, QScreen* screen) {
  defaults.clear();
  catalog.LoadAll(folder, application, screen);
  for (const auto& m : catalog.Modules()) {
    if (m->Usable()) defaults.insert(m.get(), panelprops::Read(m->Panel()));
  }
}

bool HostContext::SetUser(const QString& name) {
  if (!usernames::Refusal(name).isEmpty()) return false;
  QString trimmed = usernames::Cleaned(name);
  if (store.IsOpen()) {
    const QString key = usernames::Folded(trimmed);
    QString same;
    for (const auto& u : store.Users()) {
      if (u.name == trimmed) {
        same = u.name;
        break;
      }
      if (same.isEmpty() && usernames::Folded(u.name) == key) same = u.name;
    }
    if (!same.isEmpty()) trimmed = same;
    const auto found = store.UserNamed(trimmed);
    if (!found) return false;
    user = RunUser{found->id, found->name};
  } else {
    user = RunUser{1, trimmed};
  }
  return true;
}

std::optional<RunRecord> HostContext::PreviousWithTasks(const ExerciseModule& module, int runNumber) {
  std::optional<RunRecord> previous;
  if (!store.IsOpen()) return previous;
  for (const auto& r : store.Runs(user.id, module.Name())) {
    if (r.runNumber < runNumber && r.record.HasTasks()) previous = r.record;
  }
  return previous;
}

RunOutcome HostContext::Run(ExerciseModule& module, const std::function<void()>& started) {
  RunOutcome outcome = RunTraining(module, store, user, defaults.value(&module), ++runsWithoutStore, started);
  // Left in the terminal, for whoever wonders why a setting did not come back.
  if (!outcome.restore.skipped.isEmpty()) {
    qWarning().noquote() << QStringLiteral("Ustawienia użytkownika %1 pominięte przy odtwarzaniu: %2")
                                .arg(user.name, outcome.restore.skipped.join(QStringLiteral(", ")));
  }
  return outcome;
}

QString HostContext::StoreNote(const RunOutcome& outcome, const ResultsStore& store) {
  if (outcome.stored) return QStringLiteral("Zapisano w bazie wyników: %1").arg(store.Path());
  if (!store.IsOpen()) {
    return QStringLiteral("Wyniki NIE zostały zapisane: %1").arg(store.Error().isEmpty() ? QStringLiteral("brak bazy wyników")
                                                                                          : store.Error());
  }
  return QStringLiteral("Wyniki NIE zostały zapisane w bazie %1: %2").arg(store.Path(), outcome.storeError);
}
