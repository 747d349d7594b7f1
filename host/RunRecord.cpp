/*
 * Turns a module's TRN_RESULTS into a record the host owns, with string handles replaced by
 * QString copies.
 */
#include "host/RunRecord.h"

#include "platform/CodePage.h"

// A resolver that returns null gives a null QString too, just as handle 0 does.
QString ResolveResultsString(ResultsStringFn resolve, uint32_t handle) {
  if (resolve == nullptr || handle == 0) return QString();
  const char* text = resolve(handle);
  return text != nullptr ? QString::fromStdString(platform::FromCp1250(text)) : QString();
}

// Copies field by field: a field left out here would silently keep RunRecord's default.
RunRecord CopyResults(const TRN_RESULTS& r, ResultsStringFn resolve) {
  RunRecord c;
  c.StartTime = r.StartTime;
  c.CzasPracy = r.CzasPracy;
  c.PauseTime = r.PauseTime;
  c.HostParam1 = r.HostParam1;
  c.HostParam2 = r.HostParam2;
  c.LevelStart = r.LevelStart;
  c.LevelStop = r.LevelStop;
  c.Correct = r.Correct;
  c.Incorrect = r.Incorrect;
  c.Total = r.Total;
  c.TimeExp = r.TimeExp;
  c.Pauses = r.Pauses;
  c.Reserved = r.Reserved;
  c.Corrections = r.Corrections;
  c.Score = r.Score;
  c.MinTime = r.MinTime;
  c.MaxTime = r.MaxTime;
  c.AvgTime = r.AvgTime;
  c.Script = ResolveResultsString(resolve, r.Script);
  c.Props = ResolveResultsString(resolve, r.Props);
  c.Percent = r.Percent;
  // Any non-zero value counts as true.
  c.UsrBreak = r.UsrBreak != 0;
  return c;
}
