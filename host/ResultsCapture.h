#pragma once
#include <functional>
#include <optional>

#include "host/RunRecord.h"

class ResultsCapture;
void DeliverResults(TRN_RESULTS* results);

// Receives the module's results callback for one run. The record and its strings belong to the
// module and are reset as soon as the callback returns, so the callback copies everything.
// One capture is active at a time (runs are modal and the callback carries no context).
class ResultsCapture {
 public:
  // `arrived` runs with each record as soon as it is copied, while the module still waits.
  explicit ResultsCapture(ResultsStringFn resolve, std::function<void(const RunRecord&)> arrived = {});
  ~ResultsCapture();
  ResultsCapture(const ResultsCapture&) = delete;
  ResultsCapture& operator=(const ResultsCapture&) = delete;

  // The function handed to SetCallbackFunction.
  static TRN_RESULTS_CALLBACK Callback();

  int Count() const { return count_; }
  // The last record delivered, if any.
  const std::optional<RunRecord>& Last() const { return last_; }

 private:
  friend void DeliverResults(TRN_RESULTS* results);
  ResultsStringFn resolve_;
  std::function<void(const RunRecord&)> arrived_;
  std::optional<RunRecord> last_;
  int count_ = 0;
  ResultsCapture* previous_;
};
