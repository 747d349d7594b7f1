#include "engine/Ccwiczenie.h"

#include "engine/Mytime.h"

void CCwiczenie::Reset() {
  *this = CCwiczenie{};
  taskStartTime = CurrentTimeOfDay();
}
