#include "host/HostContext.h"

#include <QDebug>

#include "host/PanelProperties.h"

void HostContext::LoadModules(const QString& folder, QApplication* application, QScreen* screen) {
  defaults.clear();
  catalog.LoadAll(folder, application, screen);
  for (const auto& m : catalog.Modules()) {
    if (m->Usable()) defaults.insert(m.get(), panelprops::Read(m->Panel()));
  }
}

bool HostContext::SetUser(const QString& name) {
  const QString trimmed = name.trimmed();
  if (trimmed.isEmpty()) return false;
  if (store.IsOpen()) {
    const auto found = store.UserNamed(trimmed);
    if (!found) return false;
    user = RunUser{found->id, found->name};
  } else {
    user = RunUser{1, trimmed};
  }
  return true;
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
