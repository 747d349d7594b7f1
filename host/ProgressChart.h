#pragma once
#include <QList>

#include "host/RunRecord.h"

class QChart;
class QObject;
class QValueAxis;

// The progress of a user's runs: the score and the end level of each run with tasks, over the
// runs in their order (a run without tasks has no point). The level axis counts whole levels
// over the levels reached, or over the whole scale when none is; a single run is a labelled
// point.
namespace progresschart {

constexpr int kLevels = 22;  // the levels of the exercise's scale

struct Axis {
  double min = 0, max = 0, anchor = 0, interval = 1;
};
// The level axis, the score axis and the run axis for these runs.
Axis LevelAxis(const QList<RunRecord>& runs);
Axis ScoreAxis(const QList<RunRecord>& runs);
Axis RunAxis(qsizetype runCount);

QChart* Make(const QList<RunRecord>& runs);

// A value axis over `a` labelled in whole numbers, as the charts of the host draw them.
QValueAxis* WholeAxis(const Axis& a, const QString& title, QObject* parent);

}  // namespace progresschart
