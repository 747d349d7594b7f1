/*
 * Takes one training from the user's saved settings to a stored result, and saves settings by the
 * same rules. RunTraining replays what waits, restores the panel, settles a run number and a
 * token, shows the form and hands the delivered record to StoreResult. Writing needs a writable
 * store and a user number above 0; what cannot be written goes to PendingResults, when there is
 * one, under the user's name instead of the number.
 */
#include "host/TrainingRun.h"

#include <QUuid>

#include "host/ExerciseModule.h"
#include "host/PendingResults.h"
#include "host/ResultsCapture.h"

QString UserSettings(ResultsStore& store, const ExerciseModule& module, const RunUser& user, const QString& defaults) {
  // A user numbered 0 is not looked up, and an empty saved text counts as none; both end with the
  // defaults.
  const QString saved = store.IsOpen() && user.id > 0 ? store.Settings(user.id, module.Name()) : QString();
  return saved.isEmpty() ? defaults : saved;
}

namespace {

bool InStore(const ResultsStore& store, const RunUser& user) { return store.IsWritable() && user.id > 0; }

}  // namespace

RunOutcome RunTraining(ExerciseModule& module, ResultsStore& store, const RunUser& user, const QString& defaults,
                       int fallbackRunNumber, const std::function<void()>& started, PendingResults* pending) {
  RunOutcome outcome;
  // Must come before the settings are read and a number is taken: both settings and runs can be
  // waiting.
  if (pending != nullptr) pending->Replay(store);
  outcome.restore = RestoreSettings(module.Panel(), UserSettings(store, module, user, defaults));
  QString token;
  std::optional<ResultsStore::Reservation> reserved;
  if (InStore(store, user)) reserved = store.ReserveRun(user.id, module.Name());
  if (reserved) {
    outcome.runNumber = reserved->runNumber;
    token = reserved->token;
  } else {
    // The start could not be written: the run takes its number when its record is stored.
    outcome.runNumber = store.IsOpen() && user.id > 0 ? store.NextRunNumber(user.id, module.Name()) : fallbackRunNumber;
    token = QUuid::createUuid().toString(QUuid::WithoutBraces);
  }
  {
    ResultsCapture capture(module.StringResolver());
    module.SetCallback(ResultsCapture::Callback());
    if (started) started();
    outcome.showResult = module.ShowExerForm(user.id, outcome.runNumber);
    // Withdrawn while capture still exists, so the module holds no callback once the block has
    // destroyed it.
    module.SetCallback(nullptr);
    outcome.record = capture.Last();
  }
  // A run without a record gives its reservation back and leaves stored, pending and storeError at
  // their defaults.
  if (!outcome.record) {
    if (reserved) store.CancelRun(token);
    return outcome;
  }
  if (store.IsOpen() && user.id > 0) {
    if (auto before = store.RunBefore(user.id, module.Name(), outcome.runNumber)) outcome.previous = before->record;
  }
  StoreResult(store, pending, user, module.Name(), token, *outcome.record, outcome);
  return outcome;
}

void StoreResult(ResultsStore& store, PendingResults* pending, const RunUser& user, const QString& module,
                 const QString& token, const RunRecord& record, RunOutcome& outcome) {
  // What waits goes first, so that runs land in the order they were trained.
  if (pending != nullptr) pending->Replay(store);
  // Skipped when InStore is false, and stored then keeps its incoming value, so outcome must
  // arrive with stored false. The store may replace runNumber.
  if (InStore(store, user)) outcome.stored = store.StoreRun(user.id, module, token, record, &outcome.runNumber);
  if (outcome.stored) return;
  outcome.storeError = store.Error();
  if (pending == nullptr) return;
  PendingResults::Entry entry;
  entry.kind = PendingResults::Entry::Kind::Run;
  entry.user = user.name;
  entry.module = module;
  entry.token = token;
  entry.runNumber = outcome.runNumber;
  entry.record = record;
  QString error;
  outcome.pending = pending->Add(store.Target().Key(), entry, &error);
  // When keeping fails too, storeError holds both reasons, the store's first.
  if (!outcome.pending) outcome.storeError += QStringLiteral("\n") + error;
}

// keptAside and error are written through unchecked, so neither may be null. error is also filled
// when the text was kept and the result is true.
bool SaveUserSettings(ResultsStore& store, PendingResults* pending, const RunUser& user, const QString& module,
                      const QString& props, bool* keptAside, QString* error) {
  *keptAside = false;
  if (pending != nullptr) pending->Replay(store);
  if (InStore(store, user) && store.SaveSettings(user.id, module, props)) return true;
  *error = store.Error();
  if (pending == nullptr) return false;
  PendingResults::Entry entry;
  entry.kind = PendingResults::Entry::Kind::Settings;
  entry.user = user.name;
  entry.module = module;
  entry.props = props;
  QString why;
  *keptAside = pending->Add(store.Target().Key(), entry, &why);
  if (!*keptAside) *error += QStringLiteral("\n") + why;
  return *keptAside;
}
