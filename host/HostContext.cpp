/*
 * Carries a training from choosing the user through settings, run and save, without letting a slow
 * database hold up the window for long. Queries mostly go to the worker's store and are awaited
 * for a bounded time, while `store` is the window's own connection, and its state decides whether
 * the worker is asked at all. Start prepares a run and its token, Train plays it, and Save stores
 * it under the same token; Run chains the three and waits. Jobs get copies of `user` and
 * `pending`, so the worker does not touch these members. What the database cannot take goes to
 * `pending`, which Kept and KeptRuns read and Replay hands over later.
 */
#include "host/HostContext.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUuid>

#include "host/ExerciseModule.h"
#include "host/PanelProperties.h"
#include "host/UserNames.h"

// The cache is keyed by module address, so it is emptied before loading; otherwise a new module at
// a reused address could get another one's defaults.
void HostContext::LoadModules(const QString& folder, QApplication* application, QScreen* screen) {
  defaults_.clear();
  catalog.LoadAll(folder, application, screen);
}

// Reads the panel once and remembers the result. The first call has to come before any user's
// settings are put into the panel, or those would be taken for the defaults; Start therefore calls
// it before Train. An unusable module is remembered with an empty string.
QString HostContext::Defaults(const ExerciseModule& module) {
  auto found = defaults_.constFind(&module);
  if (found != defaults_.constEnd()) return *found;
  const QString read = module.Usable() ? panelprops::Read(module.Panel()) : QString();
  defaults_.insert(&module, read);
  return read;
}

// Returns when `done` holds or the time is up, without saying which, so callers check their own
// result. User input is processed too, so other window code can run during the wait and change
// members such as `user`. The timers belong to `waker` and go away with it on return.
void HostContext::WaitFor(const std::function<bool()>& done, int ms) const {
  QElapsedTimer clock;
  clock.start();
  QObject waker;
  // Wakes the wait at its end; an answer wakes it as any event does.
  QTimer::singleShot(ms, &waker, [] {});
  bool cut = false;
  while (!done()) {
    // Read anew on each pass, so a wait already under way is shortened once `ending` is set.
    const int bound = ending ? std::min(ms, kEndingWaitMs) : ms;
    if (clock.elapsed() >= bound) return;
    // The first timer may fire long after the shorter bound, and without another event the loop
    // would sleep until then. One extra timer wakes it at the new end; `cut` keeps later passes
    // from adding more.
    if (ending && !cut) {
      cut = true;
      QTimer::singleShot(static_cast<int>(bound - clock.elapsed()), &waker, [] {});
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

// Posted ahead of a caller's own job so that the job finds the worker on the same database as the
// window. An invalid target leaves the worker as it is.
void HostContext::FollowStore() {
  const StoreTarget where = store.Target();  // with this session's password
  if (!where.Valid()) return;
  const int wait = lockWaitMs;
  worker.Post([where, wait](ResultsStore& s) {
    // The password is compared separately, so a changed password reopens the store even when the
    // target's text is the same.
    if (s.IsOpen() && s.Target().Text() == where.Text() && s.Target().password == where.password) return;
    s.SetLockWait(wait);
    s.Open(where);
  });
}

// A second call replaces the watch; the new one is constructed before the old one is destroyed.
void HostContext::WatchWindowStore(int boundMs) { watch_ = std::make_unique<StoreWatch>(store, boundMs); }

void HostContext::OpenWindowStore(const StoreTarget& target) {
  // This connection is used from the window's side, so its lock wait is capped at
  // kWindowLockWaitMs even when the worker may wait longer.
  store.SetLockWait(std::min(lockWaitMs, kWindowLockWaitMs));
  store.Open(target);
}

namespace {

// Who the name is in the database; nobody, with the reason, for a removed learner or a name the
// database refused.
struct Chosen {
  std::optional<RunUser> user;
  QString why;
};

// Runs on the worker. A closed store or a fault during the lookup still yields a user, with id 0,
// so training can go on. Only a removed learner, or a failure without a store fault, leaves `user`
// unset and gives the reason in `why`.
Chosen ChooseUser(ResultsStore& s, const QString& name) {
  Chosen chosen;
  if (!s.IsOpen()) {
    // The name waits with its results.
    chosen.user = RunUser{0, name};
    return chosen;
  }
  if (const auto found = s.UserNamed(name)) {
    if (found->removed) {
      chosen.why = QStringLiteral("„%1” usunięto z listy uczniów; nauczyciel może go przywrócić w „Klasa…” (Usunięci).")
                       .arg(usernames::Printable(found->name));
    } else {
      chosen.user = RunUser{found->id, found->name};
    }
  } else if (s.Fault() != StoreFault::None) {
    chosen.user = RunUser{0, name};
  } else {
    chosen.why = s.Error();
  }
  return chosen;
}

}  // namespace

// False leaves the current user unchanged. A name that breaks the naming rules is reported only
// through `why`, while one turned down by the database also sets `error`. A closed or slow
// database does not turn a name down.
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
  const auto chosen = AskAndWait([trimmed](ResultsStore& s) { return ChooseUser(s, trimmed); }, startWaitMs);
  if (!chosen) {
    // The database is slow to answer: the name waits with its results.
    user = RunUser{0, trimmed};
    return true;
  }
  if (!chosen->user) {
    error = chosen->why;
    if (why != nullptr) *why = chosen->why;
    return false;
  }
  user = *chosen->user;
  return true;
}

// Each match overwrites the last, so the result is the final match in the order Runs returns. With
// runs 3, 5 without tasks, and 7 in that order, asking for 7 gives run 3. This reads the window's
// connection directly, without the worker.
std::optional<RunRecord> HostContext::PreviousWithTasks(const ExerciseModule& module, int runNumber) {
  std::optional<RunRecord> previous;
  if (!store.IsOpen()) return previous;
  for (const auto& r : store.Runs(user.id, module.Name())) {
    if (r.runNumber < runNumber && r.record.HasTasks()) previous = r.record;
  }
  return previous;
}

// Searches from the back, so the last matching entry wins, whether it is a run or saved settings.
// It matches on the user's name because a waiting user may have no database id yet. Null when
// nothing matches.
QString HostContext::Kept(const QString& module) const {
  const QList<PendingResults::Entry> entries = pending.Entries(store.Target().Key());
  for (auto e = entries.crbegin(); e != entries.crend(); ++e) {
    if (e->user != user.name || e->module != module) continue;
    return e->kind == PendingResults::Entry::Kind::Run ? e->record.Props : e->props;
  }
  return QString();
}

// Tries the database first, then what waits on this computer, then the module's defaults. An empty
// answer counts as no settings, and a user with id 0 is not asked about in the database.
QString HostContext::UserSettingsOf(const ExerciseModule& module) {
  const QString defaults = Defaults(module);
  std::optional<QString> saved;
  if (store.IsOpen() && user.id > 0) {
    const int id = user.id;
    const QString name = module.Name();
    saved = AskAndWait([id, name](ResultsStore& s) { return s.Settings(id, name); }, startWaitMs);
  }
  if (!saved || saved->isEmpty()) saved = Kept(module.Name());
  return saved->isEmpty() ? defaults : *saved;
}

// Both output pointers must be valid. True means the settings were stored or at least kept on this
// computer. After a timeout `error` is set even when the result is true, so callers should go by
// the return value and `keptAside`.
bool HostContext::SaveSettings(const QString& module, const QString& props, bool* keptAside, QString* error) {
  if (!store.IsOpen()) return SaveUserSettings(store, &pending, user, module, props, keptAside, error);
  struct Saved {
    bool done = false;
    bool kept = false;
    QString error;
  };
  // The worker changes its own copy, so the window can go on using `pending` during the wait.
  PendingResults kept = pending;
  const RunUser who = user;
  const auto saved = AskAndWait(
      [kept, who, module, props](ResultsStore& s) mutable {
        Saved r;
        r.done = SaveUserSettings(s, &kept, who, module, props, &r.kept, &r.error);
        return r;
      },
      startWaitMs);
  if (saved) {
    *keptAside = saved->kept;
    *error = saved->error;
    return saved->done;
  }
  QString why;
  *keptAside = KeepSettings(pending, store.Target().Key(), user, module, props, &why);
  *error = QStringLiteral("Baza wyników „%1” nie odpowiada.").arg(store.Path());
  if (!*keptAside) *error += QStringLiteral("\n") + why;
  return *keptAside;
}

// The token is made before the database is asked, so a run started after a timeout still has the
// one its reservation may carry. The counter goes up on every call, even with the store open, so
// no two calls pass the same fallback number.
RunStart HostContext::Start(ExerciseModule& module) {
  const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const QString defaults = Defaults(module);
  const int fallback = ++runsWithoutStore;
  if (!store.IsOpen()) return PrepareRun(store, &pending, user, module.Name(), defaults, fallback, token);
  PendingResults kept = pending;
  const RunUser who = user;
  const QString name = module.Name();
  auto start = AskAndWait(
      [kept, who, name, defaults, fallback, token](ResultsStore& s) mutable {
        return PrepareRun(s, &kept, who, name, defaults, fallback, token);
      },
      startWaitMs);
  if (start) return *start;
  // The database is slow to answer: the run goes on without its number. Should the reservation
  // land later, the save completes it under the same token.
  RunStart unnumbered;
  unnumbered.token = token;
  const QString last = Kept(name);
  unnumbered.settings = last.isEmpty() ? defaults : last;
  return unnumbered;
}

RunOutcome HostContext::Train(ExerciseModule& module, const RunStart& start, const std::function<void()>& started) {
  RunOutcome outcome = TrainOnce(module, user, start, started, &pending, store.Target().Key());
  // Left in the terminal, for whoever wonders why a setting did not come back.
  if (!outcome.restore.skipped.isEmpty()) {
    qWarning().noquote() << QStringLiteral("Ustawienia użytkownika %1 pominięte przy odtwarzaniu: %2")
                                .arg(user.name, outcome.restore.skipped.join(QStringLiteral(", ")));
  }
  // A training that ended without a record has its reservation cancelled by token. The job is only
  // posted, so the window does not wait for it.
  if (!outcome.record && start.reserved) {
    const QString token = start.token;
    worker.Post([token](ResultsStore& s) { s.CancelRun(token); });
  }
  return outcome;
}

// Whole seconds only: a wait of 2500 ms is reported as 2 s.
QString HostContext::Unanswered() const {
  return QStringLiteral("Baza wyników „%1” nie odpowiedziała w ciągu %2 s.").arg(store.Path()).arg(saveWaitMs / 1000);
}

// Blocks until the save is answered or saveWaitMs has passed. With a closed store Save calls back
// before it returns, so the wait ends at once. The check for a record must come first, because
// Save dereferences it.
RunOutcome HostContext::Run(ExerciseModule& module, const std::function<void()>& started) {
  const RunStart start = Start(module);
  RunOutcome outcome = Train(module, start, started);
  if (!outcome.record) return outcome;
  std::optional<std::pair<RunOutcome, QString>> saved;
  QObject receiver;
  Save(&receiver, module.Name(), start.token, outcome,
       [&](const RunOutcome& o, const QString& note) { saved.emplace(o, note); });
  WaitFor([&] { return saved.has_value(); }, saveWaitMs);
  if (saved) return saved->first;
  // Given up: the worker is interrupted, and the result counts as pending only if it was written
  // ahead on this computer during the training.
  worker.Interrupt();
  outcome.pending = outcome.writtenAhead;
  outcome.storeError = Unanswered();
  return outcome;
}

// `outcome.record` must be set. `done` can run before this returns, when the store is closed, or
// later with the worker's answer, so callers must cope with both. The user is copied first, so
// switching users meanwhile does not move the result to someone else.
void HostContext::Save(QObject* receiver, const QString& module, const QString& token, RunOutcome outcome,
                       const std::function<void(const RunOutcome&, const QString& note)>& done) {
  const RunUser who = user;
  if (!store.IsOpen()) {
    StoreResult(store, &pending, who, module, token, *outcome.record, outcome);
    done(outcome, StoreNote(outcome, store));
    return;
  }
  FollowStore();
  PendingResults kept = pending;
  worker.Ask(
      receiver,
      [kept, who, module, token, outcome](ResultsStore& s) mutable {
        StoreResult(s, &kept, who, module, token, *outcome.record, outcome);
        return std::make_pair(outcome, StoreNote(outcome, s));
      },
      [done](const std::pair<RunOutcome, QString>& answer) { done(answer.first, answer.second); });
}

// Looks the user up by name rather than by `user.id`, which can still be 0 for a name chosen while
// the database was slow.
void HostContext::ReadHistory(QObject* receiver, const QString& module,
                              const std::function<void(const History&)>& done) {
  FollowStore();
  const QString name = user.name;
  worker.Ask(
      receiver,
      [name, module](ResultsStore& s) {
        History history;
        bool looked = false;
        const auto found = s.FindUser(name, &looked);
        if (!found) {
          // A name the database never took has no runs there; one it cannot look up is unknown.
          history.read = looked;
          return history;
        }
        bool runsRead = false;
        bool interruptedRead = false;
        for (const auto& r : s.Runs(found->id, module, &runsRead)) history.runs << r.record;
        history.interrupted = s.Interrupted(found->id, module, &interruptedRead);
        // Both lists must have been read; if either failed, the runs may be incomplete and `read`
        // stays false.
        history.read = runsRead && interruptedRead;
        return history;
      },
      done);
}

// `done` is called whether or not the store is open, so it cannot be taken as a sign that the
// waiting results were stored.
void HostContext::Replay(QObject* receiver, const std::function<void()>& done) {
  FollowStore();
  PendingResults kept = pending;
  worker.Ask(
      receiver, [kept](ResultsStore& s) mutable {
        kept.Replay(s);
        return s.IsOpen();
      },
      [this, done](bool open) {
        // The database answers again: the window's connection follows.
        if (open && !store.IsOpen()) OpenWindowStore(store.Target());
        done();
      });
}

// Matches by name and module as Kept does, but skips entries that hold only settings.
QList<RunRecord> HostContext::KeptRuns(const QString& module) const {
  QList<RunRecord> runs;
  for (const auto& e : pending.Entries(store.Target().Key())) {
    if (e.kind == PendingResults::Entry::Kind::Run && e.user == user.name && e.module == module) runs << e.record;
  }
  return runs;
}

// The worker tries the database first, and the window's connection is opened only if that worked,
// so an unreachable server costs one bounded wait. Otherwise the window's store is given the
// reason through Refuse.
bool HostContext::OpenStore(const StoreTarget& target) {
  struct Opened {
    bool open = false;
    StoreFault fault = StoreFault::None;
    QString error;
    PendingResults kept;  // with the notice of what it set aside
  };
  PendingResults kept = pending;
  const int wait = lockWaitMs;
  // ConnectTimeout is in seconds and the bound in milliseconds: a timeout of 5 gives 5000 plus
  // kStatementWaitMs. Other backends use the lock wait in its place.
  const int bound = (target.backend == StoreTarget::Backend::PostgreSQL ? target.ConnectTimeout() * 1000 : wait) +
                    ResultsStore::kStatementWaitMs;
  const auto opened = AskAndWait(
      [target, wait, kept](ResultsStore& s) mutable {
        s.SetLockWait(wait);
        // A braced list is evaluated from left to right, so Fault and Error are read after Open
        // and describe this attempt. Reordering the fields of Opened would break that.
        Opened o{s.Open(target), s.Fault(), s.Error(), kept};
        const PendingResults::Replayed replayed = o.kept.Replay(s);
        if (!replayed.error.isEmpty()) qWarning().noquote() << QStringLiteral("Odłożone wyniki: %1").arg(replayed.error);
        if (replayed.setAside > 0) qWarning().noquote() << o.kept.Notice();
        return o;
      },
      bound, false);
  // The replay worked on a copy, so its notice has to be brought back into the member.
  if (opened) pending.TakeNotice(opened->kept);
  if (opened && opened->open) {
    OpenWindowStore(target);
  } else if (opened) {
    store.Refuse(target, opened->fault, opened->error);
  } else {
    store.Refuse(target, StoreFault::Unreachable,
                 QStringLiteral("Baza wyników „%1” nie odpowiedziała w ciągu %2 s.").arg(target.Text()).arg(bound / 1000));
  }
  // Reports the window's connection, which can fail to open even after the worker's succeeded.
  return store.IsOpen();
}

// The order of the checks matters: stored wins over pending, and only a result that is neither is
// reported as lost. The store is a parameter because Save also calls this on the worker with the
// worker's own store.
QString HostContext::StoreNote(const RunOutcome& outcome, const ResultsStore& store) {
  if (outcome.stored) return QStringLiteral("Zapisano w bazie wyników: %1").arg(store.Path());
  if (outcome.pending) {
    return QStringLiteral("Wynik zachowano na tym komputerze i zostanie zapisany w bazie, gdy tylko będzie dostępna.\n%1")
        .arg(outcome.storeError);
  }
  if (!store.IsOpen()) {
    return QStringLiteral("Wyniki NIE zostały zapisane: %1").arg(store.Error().isEmpty() ? QStringLiteral("brak bazy wyników")
                                                                                          : store.Error());
  }
  return QStringLiteral("Wyniki NIE zostały zapisane w bazie %1: %2").arg(store.Path(), outcome.storeError);
}
