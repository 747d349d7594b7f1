/*
 * Builds a chart of scores and end levels over a list of runs. The two series share the run axis
 * but have their own vertical axes, score on the left and level on the right. The axis ranges are
 * worked out separately from the drawing, and both count runs by their place in the whole list.
 */
#include "host/ProgressChart.h"

#include <QChart>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "host/ResultsFormat.h"

namespace progresschart {
namespace {

// Dynamic ticks stand at the anchor plus multiples of the interval, so a whole anchor and interval
// keep the labels exact without decimals.
QValueAxis* WholeAxis(const Axis& a, const QString& title, QObject* parent) {
  auto* axis = new QValueAxis(parent);
  axis->setTitleText(title);
  axis->setRange(a.min, a.max);
  axis->setTickType(QValueAxis::TicksDynamic);
  axis->setTickAnchor(a.anchor);
  axis->setTickInterval(a.interval);
  axis->setLabelFormat(QStringLiteral("%.0f"));
  return axis;
}

// Steps of 1, 2, 5, 10... so that about `most` ticks fit.
double WholeStep(double span, int most) {
  // The factors 2, 2.5 and 2 lead from 1 to 2, 5 and 10, then repeat. A span of 21 with at most 11
  // gives 2; a span of 100 with at most 12 gives 10. A span of 0 keeps 1.
  double step = 1;
  while (span / step > most) {
    for (const double f : {2.0, 2.5, 2.0}) {
      step *= f;
      if (span / step <= most) break;
    }
  }
  return std::round(step);
}

}  // namespace

Axis LevelAxis(const QList<RunRecord>& runs) {
  // Starting values outside the scale: high stays 0 when no run gave a level.
  int low = kLevels + 1, high = 0;
  for (const RunRecord& r : runs) {
    if (!r.HasTasks()) continue;
    for (const auto level : {StartLevel(r), EndLevel(r)}) {
      if (!level) continue;
      low = std::min(low, *level);
      high = std::max(high, *level);
    }
  }
  if (high == 0) return Axis{1, kLevels, 1, WholeStep(kLevels - 1, 11)};
  // One level of room on either side, within the scale (or beyond it, if a run went there).
  low = std::max(1, low - 1);
  // At least two levels are shown above low: runs all at 5 give 4 to 6, and runs all at 1 give 1
  // to 3.
  high = std::max(high + 1, low + 2);
  // Takes back the spare level above the scale: runs all at 22 give 21 to 22, while a run at 24
  // keeps 25.
  if (high > kLevels && high - 1 <= kLevels) high = kLevels;
  return Axis{static_cast<double>(low), static_cast<double>(high), static_cast<double>(low),
              WholeStep(high - low, 11)};
}

// Half a run of room at each end: three runs span 0.5 to 3.5 with ticks at 1, 2 and 3. No runs are
// treated as one.
Axis RunAxis(qsizetype runCount) {
  const double n = std::max<double>(1, static_cast<double>(runCount));
  return Axis{0.5, n + 0.5, 1, WholeStep(n - 1, 12)};
}

QChart* Make(const QList<RunRecord>& runs) {
  auto* chart = new QChart();
  auto* score = new QLineSeries(chart);
  score->setName(QStringLiteral("Wynik"));
  auto* level = new QLineSeries(chart);
  level->setName(QStringLiteral("Poziom końcowy"));
  double maxScore = 10;
  int points = 0;
  for (int i = 0; i < runs.size(); ++i) {
    // A skipped run still uses up its number, so the points around it keep their places.
    if (!runs[i].HasTasks()) continue;
    ++points;
    score->append(i + 1, runs[i].Score);
    if (const auto end = EndLevel(runs[i])) level->append(i + 1, *end);
    maxScore = std::max(maxScore, static_cast<double>(runs[i].Score));
  }
  for (QLineSeries* s : {score, level}) s->setPointsVisible(true);
  // A single run is a point with its numbers beside it, not a line to nowhere. One label for
  // both, since the two points may well fall on each other.
  if (points == 1) {
    const RunRecord* only = nullptr;
    for (const RunRecord& r : runs) {
      if (r.HasTasks()) only = &r;
    }
    const auto end = EndLevel(*only);
    // On the series drawn last, so that no marker covers it.
    QLineSeries* labelled = end ? level : score;
    labelled->setPointLabelsVisible(true);
    labelled->setPointLabelsFormat(QStringLiteral("wynik %1, poziom %2")
                                       .arg(ScoreText(*only), end ? QLocale().toString(*end) : kNoValue));
    labelled->setPointLabelsClipping(false);
  }
  chart->addSeries(score);
  chart->addSeries(level);

  auto* x = WholeAxis(RunAxis(runs.size()), QStringLiteral("Trening"), chart);
  auto* y = new QValueAxis(chart);
  y->setTitleText(QStringLiteral("Wynik"));
  // Reaches at least 100, so low scores do not fill the whole height.
  y->setRange(0, std::max(100.0, maxScore));
  y->setTickCount(6);
  y->applyNiceNumbers();
  y->setLabelFormat(QStringLiteral("%.0f"));
  auto* levels = WholeAxis(LevelAxis(runs), QStringLiteral("Poziom"), chart);
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  chart->addAxis(levels, Qt::AlignRight);
  // An axis can be attached only once it and the series are in the chart.
  score->attachAxis(x);
  score->attachAxis(y);
  level->attachAxis(x);
  level->attachAxis(levels);
  chart->setTitle(QStringLiteral("Wynik i poziom końcowy kolejnych treningów"));
  chart->legend()->setAlignment(Qt::AlignBottom);
  return chart;
}

}  // namespace progresschart
