#pragma once
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "host/ResultsStore.h"
#include "host/RunRecord.h"
#include "host/SettingsRestore.h"
#include "host/TaskAnswer.h"

class ExerciseModule;
class PendingResults;

// Who runs: the user's number is the first value handed to the module. A user not (yet) in the
// database, whose name waits with its results, has number 0.
struct RunUser {
  int id = 0;
  QString name;
};

// What one training run gave.
struct RunOutcome {
  int runNumber = 0;
  int showResult = -1;                 // what ShowExerForm returned
  std::optional<RunRecord> record;     // the results the module delivered
  std::optional<RunRecord> previous;   // the same user's run before it
  QList<TaskAnswer> answers;           // the run's tasks, in their order; none from a module without them
  bool stored = false;
  bool pending = false;                // kept aside, to be written when the database takes it
  bool writtenAhead = false;           // in the pending file since the record arrived
  QString storeError;                  // why it was not stored, when there is a store
  RestoreReport restore;
};

// What a run starts from, read from the store before the form shows.
struct RunStart {
  QString settings;                    // the user's settings text, or the module's defaults
  int runNumber = 0;                   // 0 while the store has not numbered it
  QString token;                       // the run's own, reserved or not
  bool reserved = false;               // the start is marked in the database under the token
  std::optional<RunRecord> previous;   // the user's last run with tasks
};

// Writes what waits, reads the user's settings and previous run and reserves the run's number
// under `token`. A store that cannot reserve leaves the number to the save (today's departure);
// `fallbackRunNumber` numbers runs while there is no database.
RunStart PrepareRun(ResultsStore& store, PendingResults* pending, const RunUser& user, const QString& module,
                    const QString& defaults, int fallbackRunNumber, const QString& token);

// Runs the training form from `start`; the record the module delivers is written to `pending`
// for the database of `storeKey` at once, before the form has closed, so that nothing after the
// training's end can lose it.
RunOutcome TrainOnce(ExerciseModule& module, const RunUser& user, const RunStart& start,
                     const std::function<void()>& started, PendingResults* pending, const QString& storeKey);

// One run of a module for a user: the page is restored from the user's settings (or, for a
// user without any, from `defaults`), the run takes its number in the store, the module runs
// its training form modally with the user's number and the run's number, and the delivered
// record is written ahead to `pending` (when there is one), then stored. `started` runs just
// before the form is shown (the autoplayer hooks in there). What waits in `pending` is written
// first. The store may be closed: the results are then only returned, or kept aside.
RunOutcome RunTraining(ExerciseModule& module, ResultsStore& store, const RunUser& user, const QString& defaults,
                       int fallbackRunNumber, const std::function<void()>& started = {},
                       PendingResults* pending = nullptr);

// Stores a delivered record, with the answers of `outcome`, under its run's token through
// `pending` (when there is one): written there first unless `outcome` was written ahead, then
// replayed with what waits before it, and left there when the store cannot take it. Sets stored, pending, runNumber (the stored number)
// and storeError of `outcome`.
void StoreResult(ResultsStore& store, PendingResults* pending, const RunUser& user, const QString& module,
                 const QString& token, const RunRecord& record, RunOutcome& outcome);

// Keeps a user's settings text in `pending` for the database of `key`; true once it is on disk.
bool KeepSettings(PendingResults& pending, const QString& key, const RunUser& user, const QString& module,
                  const QString& props, QString* error);

// Saves a user's settings text, or keeps it aside when the store cannot take it. False (with
// the reason) only when it is neither written nor kept; `keptAside` says which of the two.
bool SaveUserSettings(ResultsStore& store, PendingResults* pending, const RunUser& user, const QString& module,
                      const QString& props, bool* keptAside, QString* error);
