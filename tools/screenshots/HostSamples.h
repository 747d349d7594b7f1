#pragma once
// What the host's pictures share: a learner's run and the module's page as loaded.
#include "host/RunRecord.h"

class TKormelandistavurPanelForm;

namespace shots {

// The n-th of a learner's runs, a little better each time.
RunRecord SampleRun(int n);
// A page as after the module loaded its material.
void AsLoaded(TKormelandistavurPanelForm& form);

}  // namespace shots
