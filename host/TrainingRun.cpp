#include "host/TrainingRun.h"

#include "host/ExerciseModule.h"
#include "host/ResultsCapture.h"

QString UserSettings(ResultsStore& store, const ExerciseModule& module, const RunUser& user, const QString& defaults) {
  const QString saved = store.IsOpen() ? store.Settings(user.id, module.Name()) : QString();
  return saved.isEmpty() ? defaults : saved;
}

RunOutcome RunTraining(ExerciseModule& module, ResultsStore& store, const RunUser& user, const QString& defaults,
                       int fallbackRunNumber, const std::function<void()>& started) {
  RunOutcome outcome;
  outcome.restore = RestoreSettings(module.Panel(), UserSettings(store, module, user, defaults));
  outcome.runNumber = store.IsOpen() ? store.NextRunNumber(user.id, module.Name()) : fallbackRunNumber;
  {
    ResultsCapture capture(module.StringResolver());
    module.SetCallback(ResultsCapture::Callback());
    if (started) started();
    outcome.showResult = module.ShowExerForm(user.id, outcome.runNumber);
    module.SetCallback(nullptr);
    outcome.record = capture.Last();
  }
  if (!outcome.record) return outcome;
  if (!store.IsOpen()) {
    outcome.storeError = store.Error();
    return outcome;
  }
  if (auto before = store.RunBefore(user.id, module.Name(), outcome.runNumber)) outcome.previous = before->record;
  outcome.stored = store.AddRun(user.id, module.Name(), outcome.runNumber, *outcome.record);
  if (!outcome.stored) outcome.storeError = store.Error();
  return outcome;
}
