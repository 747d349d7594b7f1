#include "host/TaskAnalysis.h"

#include <QSqlDatabase>

namespace taskanalysis {

// Filled in by the analysis' queries; until then nothing is computed.
std::optional<Analysis> Compute(const QSqlDatabase&, const Filter&, QString* error) {
  if (error != nullptr) *error = QStringLiteral("Analiza zadań nie jest jeszcze dostępna.");
  return std::nullopt;
}

QStringList Header() { return {}; }
QStringList Cells(const Task&, const Analysis&) { return {}; }
QString Csv(const Analysis&) { return {}; }

std::optional<QList<Mistake>> ToReview(const QSqlDatabase&, int, const QString&, int, QString* error) {
  if (error != nullptr) *error = QStringLiteral("Lista do powtórki nie jest jeszcze dostępna.");
  return std::nullopt;
}

}  // namespace taskanalysis
