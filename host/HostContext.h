#pragma once
#include <QHash>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "host/ClassView.h"
#include "host/DatabaseChoice.h"
#include "host/ModuleCatalog.h"
#include "host/PendingResults.h"
#include "host/ResultsStore.h"
#include "host/StoreWatch.h"
#include "host/StoreWorker.h"
#include "host/TeacherGate.h"
#include "host/TrainingRun.h"

// What the host holds for a session: the modules, the results database (which may have failed
// to open), each module's page as it was built (the settings of a user without any), and who
// is practising. What may wait on the database (choosing the user, a run's start and its save)
// goes through `worker`, on a connection of its own, and is waited for only within a bound.
struct HostContext {
  // How long a run's start waits for its number and settings, and choosing a user for the
  // database's answer; past it the run starts without a number, the user's name waits with
  // the results.
  static constexpr int kStartWaitMs = 3000;
  // How long a save is waited for before its result is told as kept aside.
  static constexpr int kSaveWaitMs = 30000;
  // How long a view shows "Wczytywanie…" before it tells that the database does not answer.
  static constexpr int kReadWaitMs = ClassView::kReadWaitMs;
  // What any wait is cut to while the program ends, so that it ends within seconds.
  static constexpr int kEndingWaitMs = 2500;
  static constexpr int kWindowLockWaitMs = 1000;
  // How long the window thread may stand still on its own server connection.
  static constexpr int kWindowWaitMs = 5000;

  ModuleCatalog catalog;
  ResultsStore store;
  PendingResults pending;  // what the store could not take yet
  StoreWorker worker;
  RunUser user;
  TeacherGate teacher;  // let in as the teacher in this program run
  int runsWithoutStore = 0;  // run numbers while there is no database
  QString localSettings;     // this computer's settings file (who trained last); empty: none kept
  DatabaseChoice databaseChoice;  // which database this start chose, and why
  // How long the worker's connection waits for another program's lock; the window's own
  // connection waits at most kWindowLockWaitMs.
  int lockWaitMs = ResultsStore::kDefaultLockWaitMs;
  int startWaitMs = kStartWaitMs;
  int saveWaitMs = kSaveWaitMs;
  int readWaitMs = kReadWaitMs;
  QString error;             // why the last request the worker answered failed
  bool ending = false;       // the program is asked to end: waits are cut short

  // Loads the modules of the folder.
  void LoadModules(const QString& folder, QApplication* application, QScreen* screen);
  // The module's page as it was built: the settings of a user without any. Read when first
  // asked for, before anything is restored into the page, so that a module's settings page is
  // not built for the first window.
  QString Defaults(const ExerciseModule& module);
  // Picks (or creates) the user of that name; without a database the user lives for the session.
  // A name that cannot be a user's (usernames::Refusal) or a removed learner's is refused, with
  // the reason in `why`. A new name that folds to the same letters as a known one picks that
  // user; look-alikes kept from before stay apart, the one typed exactly first.
  // A new name that a database cannot take now waits with its results (number 0).
  bool SetUser(const QString& name, QString* why = nullptr);
  // The settings text the current user's next run of the module starts from, within
  // startWaitMs; without an answer the one this computer kept last, or the defaults.
  QString UserSettingsOf(const ExerciseModule& module);
  // Saves the current user's settings text on the worker within startWaitMs, else keeps it on
  // this computer. False (with the reason) only when it is neither written nor kept;
  // `keptAside` says which of the two.
  bool SaveSettings(const QString& module, const QString& props, bool* keptAside, QString* error);
  // The user's last run of the module before `runNumber` that had tasks: what a run is
  // compared with.
  std::optional<RunRecord> PreviousWithTasks(const ExerciseModule& module, int runNumber);
  // What the current user's next run of the module starts from, within startWaitMs; without an
  // answer the run starts unnumbered from the settings the computer kept last, or the defaults.
  RunStart Start(ExerciseModule& module);
  // The training itself, from `start`: its record is written ahead as it arrives.
  RunOutcome Train(ExerciseModule& module, const RunStart& start, const std::function<void()>& started = {});
  // Why a save was given up on.
  QString Unanswered() const;
  // One run of the module for the current user: started, trained, written ahead, and stored
  // within saveWaitMs (else told as kept aside while the worker goes on).
  RunOutcome Run(ExerciseModule& module, const std::function<void()>& started = {});
  // Stores a run's record written ahead, on the worker; `done` gets the outcome and the line
  // for the user on the window thread (not at all once `receiver` is gone).
  void Save(QObject* receiver, const QString& module, const QString& token, RunOutcome outcome,
            const std::function<void(const RunOutcome&, const QString& note)>& done);
  // A user's runs of a module as the worker read them; `read` false when the database could not
  // be read (then `runs` holds what waits on this computer for it).
  struct History {
    bool read = false;
    QList<RunRecord> runs;
    QList<ResultsStore::InterruptedRun> interrupted;
  };
  // Reads the current user's history of the module on the worker; `done` runs on the window
  // thread, not at all once `receiver` is gone.
  void ReadHistory(QObject* receiver, const QString& module, const std::function<void(const History&)>& done);
  // Writes what waits on this computer for the database, on the worker; `done` follows on the
  // window thread.
  void Replay(QObject* receiver, const std::function<void()>& done);
  // The current user's runs of the module that wait on this computer.
  QList<RunRecord> KeptRuns(const QString& module) const;
  // Opens the database on the worker, within the bound of its connection or lock wait, and
  // writes what waits for it there; then the window's own connection, which only reads and
  // never waits long. The pending file's trouble, if any, goes to the terminal.
  bool OpenStore(const StoreTarget& target);
  bool OpenStore(const QString& target) { return OpenStore(StoreTarget::Parse(target)); }
  // A line for the user about where the run went.
  static QString StoreNote(const RunOutcome& outcome, const ResultsStore& store);

  // Runs `work` on the worker with its connection (opened on this context's database first,
  // unless `follow` is false) and waits for its answer at most `ms`, the window's events going
  // on meanwhile; nothing when it did not answer in time, and the request is then cut where it
  // waits on a server.
  template <typename Work>
  auto AskAndWait(Work work, int ms, bool follow = true)
      -> std::optional<std::decay_t<std::invoke_result_t<Work&, ResultsStore&>>> {
    using Result = std::decay_t<std::invoke_result_t<Work&, ResultsStore&>>;
    if (follow) FollowStore();
    std::optional<Result> answer;
    QObject receiver;  // answers that come after the wait go nowhere
    worker.Ask(&receiver, std::move(work), [&](const Result& r) { answer = r; });
    WaitFor([&] { return answer.has_value(); }, ms);
    if (!answer) worker.Interrupt();
    return answer;
  }
  // Lets the window's events go on until `done` or `ms` have passed, or a moment only once the
  // program is ending.
  void WaitFor(const std::function<bool()>& done, int ms) const;

  // Guards the window's own connection from here on (see StoreWatch).
  void WatchWindowStore(int boundMs = kWindowWaitMs);
  // The worker's connection goes to the database the window's store names; one that could not
  // be opened is tried again there.
  void FollowStore();

 private:
  // The window's connection, once the worker's opened.
  void OpenWindowStore(const StoreTarget& target);
  QString Kept(const QString& module) const;

  QHash<const ExerciseModule*, QString> defaults_;
  std::unique_ptr<StoreWatch> watch_;
};
