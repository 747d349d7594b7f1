#pragma once
// The checks of what a file read back holds against what the program itself writes: numbers in
// their ranges, texts within their lengths and without control characters.
#include <QString>

#include <cmath>
#include <initializer_list>

#include "host/UserNames.h"

namespace fieldchecks {

struct Range {
  const char* field;
  double value, low, high;
};

// Why the first field out of its range is, in Polish; empty when every one is within.
inline QString RangeProblem(std::initializer_list<Range> ranges) {
  for (const Range& range : ranges) {
    if (!std::isfinite(range.value)) return QStringLiteral("pole %1 nie jest liczbą skończoną").arg(QLatin1String(range.field));
    if (range.value < range.low || range.value > range.high) {
      return QStringLiteral("pole %1 = %2 jest poza zakresem od %3 do %4")
          .arg(QLatin1String(range.field))
          .arg(range.value)
          .arg(range.low)
          .arg(range.high);
    }
  }
  return QString();
}

// A text the program writes: not longer than `limit`, no control character.
inline QString TextProblem(const QString& text, const QString& what, int limit) {
  if (text.size() > limit) return QStringLiteral("%1 jest za długi (%2 znaków)").arg(what).arg(text.size());
  if (usernames::Printable(text) != text) return QStringLiteral("%1 zawiera znaki sterujące").arg(what);
  return QString();
}

}  // namespace fieldchecks
