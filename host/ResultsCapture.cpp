/*
 * Copies each results record the module reports into the capture created last, found through
 * g_active. Captures nest through previous_, so they must be destroyed in reverse order of
 * creation.
 */
#include "host/ResultsCapture.h"

namespace {
ResultsCapture* g_active = nullptr;
}  // namespace

void DeliverResults(TRN_RESULTS* results) {
  // A record arriving while no capture is alive is dropped.
  if (g_active == nullptr || results == nullptr) return;
  g_active->last_ = CopyResults(*results, g_active->resolve_);
  ++g_active->count_;
}

extern "C" {
static void HostResultsCallback(TRN_RESULTS* results) { DeliverResults(results); }
}

ResultsCapture::ResultsCapture(ResultsStringFn resolve) : resolve_(resolve), previous_(g_active) { g_active = this; }

ResultsCapture::~ResultsCapture() { g_active = previous_; }

TRN_RESULTS_CALLBACK ResultsCapture::Callback() { return &HostResultsCallback; }
