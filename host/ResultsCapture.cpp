/*
 * Routes the module's context-free callback to the newest living ResultsCapture through one global
 * pointer. Each capture restores the one before it when destroyed, so captures must end in reverse
 * order of creation.
 */
#include "host/ResultsCapture.h"

namespace {
ResultsCapture* g_active = nullptr;
}  // namespace

void DeliverResults(TRN_RESULTS* results) {
  if (g_active == nullptr || results == nullptr) return;
  g_active->last_ = CopyResults(*results, g_active->resolve_);
  ++g_active->count_;
  // Runs last, so that it already finds Count() and Last() updated.
  if (g_active->arrived_) g_active->arrived_(*g_active->last_);
}

extern "C" {
static void HostResultsCallback(TRN_RESULTS* results) { DeliverResults(results); }
}

ResultsCapture::ResultsCapture(ResultsStringFn resolve, std::function<void(const RunRecord&)> arrived)
    : resolve_(resolve), arrived_(std::move(arrived)), previous_(g_active) {
  g_active = this;
}

ResultsCapture::~ResultsCapture() { g_active = previous_; }

TRN_RESULTS_CALLBACK ResultsCapture::Callback() { return &HostResultsCallback; }
