#include "host/HostContext.h"

#include <QDebug>

#include "host/ExerciseModule.h"
#include "host/PanelProperties.h"
#include "host/UserNames.h"

void HostContext::LoadModules(const QString& folder, QApplication* application, QScreen* screen) {
  defaults_.clear();
  catalog.LoadAll(folder, application, screen);
}

QString HostContext::Defaults(const ExerciseModule& module) {
  auto found = defaults_.constFind(&module);
  if (found != defaults_.constEnd()) return *found;
  const QString read = module.Usable() ? panelprops::Read(module.Panel()) : QString();
  defaults_.insert(&module, read);
  return read;
}

bool HostContext::SetUser(const QString& name, QString* why) {
  const QString refusal = usernames::Refusal(name);
  if (!refusal.isEmpty()) {
    if (why != nullptr) *why = refusal;
    return false;
  }
  const QString trimmed = usernames::Cleaned(name);
  if (!store.IsOpen()) {
    user = RunUser{1, trimmed};
    return true;
  }
  if (const auto found = store.UserNamed(trimmed)) {
    if (found->removed) {
      if (why != nullptr) {
        *why = QStringLiteral("„%1” usunięto z listy uczniów; nauczyciel może go przywrócić w „Klasa…” (Usunięci).")
                   .arg(usernames::Printable(found->name));
      }
      return false;
    }
    user = RunUser{found->id, found->name};
  } else if (store.IsOpen() && store.Fault() != StoreFault::None) {
    user = RunUser{0, trimmed};
  } else {
    if (why != nullptr) *why = store.Error();
    return false;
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
  RunOutcome outcome = RunTraining(module, store, user, Defaults(module), ++runsWithoutStore, started, &pending);
  // Left in the terminal, for whoever wonders why a setting did not come back.
  if (!outcome.restore.skipped.isEmpty()) {
    qWarning().noquote() << QStringLiteral("Ustawienia użytkownika %1 pominięte przy odtwarzaniu: %2")
                                .arg(user.name, outcome.restore.skipped.join(QStringLiteral(", ")));
  }
  return outcome;
}

bool HostContext::OpenStore(const StoreTarget& target) {
  const bool opened = store.Open(target);
  const PendingResults::Replayed replayed = pending.Replay(store);
  if (!replayed.error.isEmpty()) {
    qWarning().noquote() << QStringLiteral("Odłożone wyniki: %1").arg(replayed.error);
  }
  if (replayed.setAside > 0) qWarning().noquote() << pending.Notice();
  return opened;
}

QString HostContext::StoreNote(const RunOutcome& outcome, const ResultsStore& store) {
  if (outcome.stored) return QStringLiteral("Zapisano w bazie wyników: %1").arg(store.Path());
  if (outcome.pending) {
    return QStringLiteral("Wynik zachowano i zostanie zapisany w bazie przy następnym uruchomieniu.\n%1")
        .arg(outcome.storeError);
  }
  if (!store.IsOpen()) {
    return QStringLiteral("Wyniki NIE zostały zapisane: %1").arg(store.Error().isEmpty() ? QStringLiteral("brak bazy wyników")
                                                                                          : store.Error());
  }
  return QStringLiteral("Wyniki NIE zostały zapisane w bazie %1: %2").arg(store.Path(), outcome.storeError);
}
