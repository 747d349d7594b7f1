/*
 * Restores the defaults first, since that assignment also overwrites taskStartTime.
 */
#include "engine/Ccwiczenie.h"

#include "platform/Clock.h"

void CCwiczenie::Reset() {
  *this = CCwiczenie{};
  taskStartTime = platform::Now();
}
