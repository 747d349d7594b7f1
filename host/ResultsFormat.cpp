#include "host/ResultsFormat.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

#include "platform/Clock.h"

namespace {

QString Whole(int value) { return QLocale::system().toString(value); }
QString Decimal(double value, int decimals) { return QLocale::system().toString(value, 'f', decimals); }
QString DaysAsMinutes(double days) { return MinutesSeconds(days * platform::kSecondsPerDay); }
QString YesNo(bool on) { return on ? QStringLiteral("tak") : QStringLiteral("nie"); }

QString CsvField(const QString& text) {
  if (!text.contains(u';') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r')) return text;
  QString quoted = text;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

}  // namespace

QString MinutesSeconds(double seconds, int decimals) {
  if (!std::isfinite(seconds)) return QStringLiteral("-");
  const double scale = std::pow(10.0, decimals);
  const bool negative = seconds < 0;
  const long long units = std::llround(std::fabs(seconds) * scale);
  const long long perMinute = static_cast<long long>(60 * scale);
  const long long minutes = units / perMinute;
  const double rest = static_cast<double>(units % perMinute) / scale;
  QString secs = QLocale::system().toString(rest, 'f', decimals);
  const int wholeDigits = rest < 10 ? 1 : 2;
  if (wholeDigits == 1) secs.prepend(u'0');
  return QStringLiteral("%1%2:%3").arg(negative ? QStringLiteral("-") : QString()).arg(minutes).arg(secs);
}

QString DateTimeText(double dayTime) {
  if (!std::isfinite(dayTime) || dayTime <= 0) return QStringLiteral("-");
  const platform::CivilTime t = platform::DecodeDateTime(dayTime);
  const QDateTime when(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
  return QLocale::system().toString(when, QLocale::ShortFormat);
}

const std::vector<ResultField>& ResultFields() {
  static const std::vector<ResultField> fields = {
      {QStringLiteral("Rozpoczęcie"), [](const RunRecord& r) { return DateTimeText(r.StartTime); }, false},
      {QStringLiteral("Czas pracy [min:s]"), [](const RunRecord& r) { return DaysAsMinutes(r.CzasPracy); }, false},
      {QStringLiteral("Czas przerw [min:s]"), [](const RunRecord& r) { return DaysAsMinutes(r.PauseTime); }, false},
      {QStringLiteral("Numer użytkownika"), [](const RunRecord& r) { return Whole(r.HostParam1); }, false},
      {QStringLiteral("Numer treningu"), [](const RunRecord& r) { return Whole(r.HostParam2); }, false},
      {QStringLiteral("Poziom początkowy"), [](const RunRecord& r) { return Whole(r.LevelStart); }, false},
      {QStringLiteral("Poziom końcowy"), [](const RunRecord& r) { return Whole(r.LevelStop); }, false},
      {QStringLiteral("Odpowiedzi prawidłowe"), [](const RunRecord& r) { return Whole(r.Correct); }, false},
      {QStringLiteral("Odpowiedzi błędne"), [](const RunRecord& r) { return Whole(r.Incorrect); }, false},
      {QStringLiteral("Zadania wykonane"), [](const RunRecord& r) { return Whole(r.Total); }, false},
      {QStringLiteral("Odpowiedzi po czasie"), [](const RunRecord& r) { return Whole(r.TimeExp); }, false},
      {QStringLiteral("Pauzy"), [](const RunRecord& r) { return Whole(r.Pauses); }, false},
      {QStringLiteral("Pole zarezerwowane"), [](const RunRecord& r) { return Whole(r.Reserved); }, false},
      {QStringLiteral("Poprawki"), [](const RunRecord& r) { return Whole(r.Corrections); }, false},
      {QStringLiteral("Wynik"), [](const RunRecord& r) { return Decimal(r.Score, 2); }, false},
      {QStringLiteral("Najkrótszy czas odpowiedzi [min:s]"), [](const RunRecord& r) { return MinutesSeconds(r.MinTime); },
       false},
      {QStringLiteral("Najdłuższy czas odpowiedzi [min:s]"), [](const RunRecord& r) { return MinutesSeconds(r.MaxTime); },
       false},
      {QStringLiteral("Średni czas odpowiedzi [min:s]"), [](const RunRecord& r) { return MinutesSeconds(r.AvgTime, 1); },
       false},
      {QStringLiteral("Skrypt"), [](const RunRecord& r) { return r.Script; }, true},
      {QStringLiteral("Ustawienia"), [](const RunRecord& r) { return r.Props; }, true},
      {QStringLiteral("Zaliczenie [%]"), [](const RunRecord& r) { return Decimal(r.Percent, 0); }, false},
      {QStringLiteral("Przerwany klawiszem Esc"), [](const RunRecord& r) { return YesNo(r.UsrBreak); }, false},
  };
  return fields;
}

QString ResultsTable(const RunRecord& record) {
  qsizetype width = 0;
  for (const ResultField& f : ResultFields()) width = std::max(width, f.label.size());
  QString out;
  for (const ResultField& f : ResultFields()) {
    out += f.label.leftJustified(width + 2, u' ') + f.format(record) + u'\n';
  }
  return out;
}

QStringList HistoryHeader() {
  QStringList header;
  for (const ResultField& f : ResultFields()) {
    if (!f.longText) header << f.label;
  }
  return header;
}

QStringList HistoryRow(const RunRecord& record) {
  QStringList row;
  for (const ResultField& f : ResultFields()) {
    if (!f.longText) row << f.format(record);
  }
  return row;
}

QString HistoryCsv(const QList<RunRecord>& runs) {
  auto line = [](const QStringList& fields) {
    QStringList quoted;
    for (const QString& f : fields) quoted << CsvField(f);
    return quoted.join(u';') + QStringLiteral("\r\n");
  };
  QString out = line(HistoryHeader());
  for (const RunRecord& r : runs) out += line(HistoryRow(r));
  return out;
}
