/*
 * Carries one training from its starting settings to its stored record. RunTraining prepares the
 * run, shows the module's form and stores what came back, or withdraws the reservation when no
 * record came. The run's token joins the reservation, the entry in the pending file and the stored
 * run, so the steps recognise the same run without relying on its number. A record goes to the
 * pending file first and reaches the store by replay; it is stored directly only when that file is
 * absent or refuses it.
 */
#include "host/TrainingRun.h"

#include <QUuid>

#include "host/ExerciseModule.h"
#include "host/PendingResults.h"
#include "host/ResultsCapture.h"

namespace {

bool InStore(const ResultsStore& store, const RunUser& user) { return store.IsWritable() && user.id > 0; }

// The user goes in by name rather than id, so a run can wait even for someone whose id is still 0.
PendingResults::Entry RunEntry(const RunUser& user, const QString& module, const QString& token, int runNumber,
                               const RunRecord& record, const QList<TaskAnswer>& answers) {
  PendingResults::Entry entry;
  entry.kind = PendingResults::Entry::Kind::Run;
  entry.user = user.name;
  entry.module = module;
  entry.token = token;
  entry.runNumber = runNumber;
  entry.record = record;
  entry.answers = answers;
  return entry;
}

}  // namespace

RunStart PrepareRun(ResultsStore& store, PendingResults* pending, const RunUser& user, const QString& module,
                    const QString& defaults, int fallbackRunNumber, const QString& token) {
  RunStart start;
  // Replayed before anything is read, so that settings and runs that waited count in the settings,
  // the number and the previous run found below.
  if (pending != nullptr) pending->Replay(store);
  const QString saved = store.IsOpen() && user.id > 0 ? store.Settings(user.id, module) : QString();
  start.settings = saved.isEmpty() ? defaults : saved;
  start.token = token;
  if (InStore(store, user)) {
    if (const auto reserved = store.ReserveRun(user.id, module, token)) {
      start.runNumber = reserved->runNumber;
      start.reserved = true;
    }
  }
  const bool known = store.IsOpen() && user.id > 0;
  // The start could not be written: the run takes its number when its record is stored.
  if (!start.reserved) start.runNumber = known ? store.NextRunNumber(user.id, module) : fallbackRunNumber;
  if (known) {
    // A training without tasks is no measure: the run is compared with the last one that had some.
    for (const auto& r : store.Runs(user.id, module)) {
      // Each match replaces the one before, so the last listed wins and Runs has to list by rising
      // number. With runs 1 and 2 stored, only run 1 having tasks, run 3 gets run 1 as its
      // previous.
      if (r.runNumber < start.runNumber && r.record.HasTasks()) start.previous = r.record;
    }
  }
  return start;
}

RunOutcome TrainOnce(ExerciseModule& module, const RunUser& user, const RunStart& start,
                     const std::function<void()>& started, PendingResults* pending, const QString& storeKey) {
  RunOutcome outcome;
  outcome.runNumber = start.runNumber;
  outcome.previous = start.previous;
  outcome.restore = RestoreSettings(module.Panel(), start.settings);
  QList<TaskAnswer> reported;
  {
    ResultsCapture capture(module.StringResolver(), [&](const RunRecord& record) {
      // Every answer comes before the record: the run goes ahead with them, whole.
      outcome.answers = AnswersOfRun(reported, record);
      if (pending == nullptr) return;
      QString error;
      outcome.writtenAhead = pending->Add(
          storeKey, RunEntry(user, module.Name(), start.token, start.runNumber, record, outcome.answers), &error);
      if (!outcome.writtenAhead) outcome.storeError = error;
    });
    // Whoever listened before (the autoplayer counts them) hears every answer too.
    const ExerciseModule::AnswerHandler before = module.CurrentAnswerHandler();
    module.SetAnswerHandler([&reported, before](const TaskAnswer& answer) {
      reported << answer;
      if (before) before(answer);
    });
    module.SetCallback(ResultsCapture::Callback());
    if (started) started();
    outcome.showResult = module.ShowExerForm(user.id, start.runNumber);
    // Both hooks come off before the block ends: the answer handler refers to the local
    // `reported`, and an answer arriving after the return would write to a list that is gone.
    module.SetCallback(nullptr);
    module.SetAnswerHandler(before);
    outcome.record = capture.Last();
  }
  return outcome;
}

RunOutcome RunTraining(ExerciseModule& module, ResultsStore& store, const RunUser& user, const QString& defaults,
                       int fallbackRunNumber, const std::function<void()>& started, PendingResults* pending) {
  const RunStart start = PrepareRun(store, pending, user, module.Name(), defaults, fallbackRunNumber,
                                    QUuid::createUuid().toString(QUuid::WithoutBraces));
  RunOutcome outcome = TrainOnce(module, user, start, started, pending, store.Target().Key());
  if (!outcome.record) {
    if (start.reserved) store.CancelRun(start.token);
    return outcome;
  }
  StoreResult(store, pending, user, module.Name(), start.token, *outcome.record, outcome);
  return outcome;
}

void StoreResult(ResultsStore& store, PendingResults* pending, const RunUser& user, const QString& module,
                 const QString& token, const RunRecord& record, RunOutcome& outcome) {
  QString aheadError;
  // A write-ahead that failed during the training gets a second try here, with the answers already
  // in the outcome.
  if (pending != nullptr && !outcome.writtenAhead) {
    outcome.writtenAhead =
        pending->Add(store.Target().Key(), RunEntry(user, module, token, outcome.runNumber, record, outcome.answers),
                     &aheadError);
  }
  if (outcome.writtenAhead) {
    // The record waits in the file with whatever came before it, and lands in that order.
    const PendingResults::Replayed replayed = pending->Replay(store);
    // Replay reports the numbers of what it stored by token. If this run began as 4 and the store
    // gave it 5, the outcome now says 5; a token not among them means the record is still waiting.
    const auto number = replayed.numbers.constFind(token);
    outcome.stored = number != replayed.numbers.constEnd();
    if (outcome.stored) {
      outcome.runNumber = *number;
      outcome.storeError.clear();
    } else {
      outcome.pending = true;
      outcome.storeError = replayed.error.isEmpty() ? store.Error() : replayed.error;
    }
    return;
  }
  // The pending file cannot be written: straight to the store, what waits going first.
  if (pending != nullptr) pending->Replay(store);
  // Reached only when the record did not get into the pending file, so no later replay brings it a
  // second time.
  if (InStore(store, user)) outcome.stored = store.StoreRun(user.id, module, token, record, outcome.answers, &outcome.runNumber);
  if (outcome.stored) return;
  outcome.storeError = store.Error();
  if (!aheadError.isEmpty()) outcome.storeError += QStringLiteral("\n") + aheadError;
}

bool KeepSettings(PendingResults& pending, const QString& key, const RunUser& user, const QString& module,
                  const QString& props, QString* error) {
  PendingResults::Entry entry;
  entry.kind = PendingResults::Entry::Kind::Settings;
  entry.user = user.name;
  entry.module = module;
  entry.props = props;
  return pending.Add(key, entry, error);
}

bool SaveUserSettings(ResultsStore& store, PendingResults* pending, const RunUser& user, const QString& module,
                      const QString& props, bool* keptAside, QString* error) {
  *keptAside = false;
  // What waits goes first: older settings replayed after this save could replace the newer ones.
  if (pending != nullptr) pending->Replay(store);
  if (InStore(store, user) && store.SaveSettings(user.id, module, props)) return true;
  *error = store.Error();
  if (pending == nullptr) return false;
  QString why;
  *keptAside = KeepSettings(*pending, store.Target().Key(), user, module, props, &why);
  // Settings kept aside count as success, yet *error still holds why the store refused them; the
  // second reason is added only when both ways failed.
  if (!*keptAside) *error += QStringLiteral("\n") + why;
  return *keptAside;
}
