/*
 * Turns run records into display texts, a terminal table and CSV. The static table of
 * ResultFields() pairs each label with its formatter, and the table, history header and rows all
 * walk it, so its order is the order of the output. HistoryColumns picks the fields once, and
 * header and rows must be built from that same list to line up. A null text means "no value" and
 * has to stay null until a view or the CSV writer handles it.
 */
#include "host/ResultsFormat.h"

#include "host/SettingsCaptions.h"
#include "host/UserNames.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

#include "platform/Clock.h"

namespace {

// QLocale() rather than the system's: the host puts Polish formats in place of the C locale.
QString Whole(int value) { return QLocale().toString(value); }
QString Decimal(double value, int decimals) { return QLocale().toString(value, 'f', decimals); }
// Durations are kept as fractions of a day: 0.0125 is 1080 seconds and prints as "18:00".
QString DaysAsMinutes(double days) { return MinutesSeconds(days * platform::kSecondsPerDay); }
QString YesNo(bool on) { return on ? QStringLiteral("tak") : QStringLiteral("nie"); }
QString Level(std::optional<int> level) { return level ? Whole(*level) : QString(); }

// A cell a spreadsheet would read as a formula starts with an apostrophe, the convention they all
// take for "text as it stands"; control characters never reach the file.
QString CsvField(const QString& raw) {
  // The first character is taken from the raw text, since Printable may already have replaced a
  // leading tab or return. The apostrophe goes in before the quoting and so ends up inside the
  // quotes: =1;2 becomes "'=1;2".
  static const QString kFormulaStarts = QStringLiteral("=+-@\t\r");
  QString text = usernames::Printable(raw);
  if (!raw.isEmpty() && kFormulaStarts.contains(raw.front())) text.prepend(u'\'');
  if (!text.contains(u';') && !text.contains(u'"')) return text;
  QString quoted = text;
  quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

bool Rare(const ResultField& f) { return f.kind == ResultField::Kind::Rare; }
// "0" counts as empty, so a reserved number left at zero doesn't bring up its field.
bool Empty(const QString& text) { return text.isEmpty() || text == QStringLiteral("0"); }

}  // namespace

QString MinutesSeconds(double seconds, int decimals) {
  if (!std::isfinite(seconds)) return QStringLiteral("-");
  const double scale = std::pow(10.0, decimals);
  const bool negative = seconds < 0;
  // Rounded to whole units before the minutes are split off, so that seconds never read 60: 59.96
  // with one decimal is 600 units of 600 to the minute, giving "1:00,0" and not "0:60,0".
  const long long units = std::llround(std::fabs(seconds) * scale);
  const long long perMinute = static_cast<long long>(60 * scale);
  const long long minutes = units / perMinute;
  const double rest = static_cast<double>(units % perMinute) / scale;
  QString secs = QLocale().toString(rest, 'f', decimals);
  // `rest` is already rounded, so the padding fits what is printed: 7.5 becomes "07,5", while 9.96
  // with one decimal is 10 by now and needs no zero.
  const int wholeDigits = rest < 10 ? 1 : 2;
  if (wholeDigits == 1) secs.prepend(u'0');
  return QStringLiteral("%1%2:%3").arg(negative ? QStringLiteral("-") : QString()).arg(minutes).arg(secs);
}

QDateTime DayTimeToDateTime(double dayTime) {
  // NaN and infinity are turned away too, before they reach the decoder.
  if (!std::isfinite(dayTime) || dayTime <= 0) return QDateTime();
  const platform::CivilTime t = platform::DecodeDateTime(dayTime);
  return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
}

// Milliseconds are dropped, so a time survives the way there and back only to the second. `when`
// has to be valid, as its parts go to the encoder unchecked.
double DateTimeToDayTime(const QDateTime& when) {
  const QDate d = when.date();
  const QTime t = when.time();
  return platform::EncodeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second());
}

QString DateTimeText(double dayTime) {
  const QDateTime when = DayTimeToDateTime(dayTime);
  return when.isValid() ? QLocale().toString(when, QLocale::ShortFormat) : QStringLiteral("-");
}

QString DateText(double dayTime) {
  const QDateTime when = DayTimeToDateTime(dayTime);
  return when.isValid() ? QLocale().toString(when.date(), QLocale::ShortFormat) : QStringLiteral("-");
}

// Equal times are real as well: a single answer is both the shortest and the longest.
bool HasAnswerTimes(const RunRecord& r) { return r.HasTasks() && r.MinTime <= r.MaxTime; }

// Levels count from 1 and the scale has far fewer than 100 of them: 100 and 0 are the reset
// values of a run that never showed a task.
std::optional<int> StartLevel(const RunRecord& r) {
  if (r.LevelStart <= 0 || r.LevelStart >= 100) return std::nullopt;
  return r.LevelStart;
}
std::optional<int> EndLevel(const RunRecord& r) {
  if (r.LevelStop <= 0 || r.LevelStop >= 100) return std::nullopt;
  return r.LevelStop;
}

// Each end is judged by itself, so one may show its number while the other shows kNoValue.
QString LevelsText(const RunRecord& r) {
  const auto from = StartLevel(r);
  const auto to = EndLevel(r);
  return QStringLiteral("%1 → %2").arg(from ? Whole(*from) : kNoValue, to ? Whole(*to) : kNoValue);
}

QString ScoreText(const RunRecord& r) { return r.HasTasks() ? Decimal(r.Score, 2) : QString(); }

const std::vector<ResultField>& ResultFields() {
  using K = ResultField::Kind;
  // Built once and never changed afterwards, which keeps the pointers HistoryColumns hands out
  // valid. The formatters must capture nothing, since ResultField holds a plain function pointer.
  static const std::vector<ResultField> fields = {
      {QStringLiteral("Rozpoczęcie"), [](const RunRecord& r) { return DateTimeText(r.StartTime); }},
      {QStringLiteral("Czas pracy [min:s]"), [](const RunRecord& r) { return DaysAsMinutes(r.CzasPracy); }},
      {QStringLiteral("Czas przerw [min:s]"), [](const RunRecord& r) { return DaysAsMinutes(r.PauseTime); }},
      {QStringLiteral("Numer użytkownika"), [](const RunRecord& r) { return Whole(r.HostParam1); }},
      {QStringLiteral("Numer treningu"), [](const RunRecord& r) { return Whole(r.HostParam2); }},
      {QStringLiteral("Poziom początkowy"), [](const RunRecord& r) { return Level(StartLevel(r)); }},
      {QStringLiteral("Poziom końcowy"), [](const RunRecord& r) { return Level(EndLevel(r)); }},
      {QStringLiteral("Odpowiedzi prawidłowe"), [](const RunRecord& r) { return Whole(r.Correct); }},
      {QStringLiteral("Odpowiedzi błędne"), [](const RunRecord& r) { return Whole(r.Incorrect); }},
      {QStringLiteral("Zadania wykonane"), [](const RunRecord& r) { return Whole(r.Total); }},
      {QStringLiteral("Odpowiedzi po czasie"), [](const RunRecord& r) { return Whole(r.TimeExp); }},
      {QStringLiteral("Pauzy"), [](const RunRecord& r) { return Whole(r.Pauses); }},
      {QStringLiteral("Pole zarezerwowane"), [](const RunRecord& r) { return Whole(r.Reserved); }, K::Rare},
      {QStringLiteral("Poprawki"), [](const RunRecord& r) { return Whole(r.Corrections); }},
      {QStringLiteral("Wynik"), ScoreText},
      {QStringLiteral("Najkrótszy czas odpowiedzi [min:s]"),
       [](const RunRecord& r) { return HasAnswerTimes(r) ? MinutesSeconds(r.MinTime) : QString(); }},
      {QStringLiteral("Najdłuższy czas odpowiedzi [min:s]"),
       [](const RunRecord& r) { return HasAnswerTimes(r) ? MinutesSeconds(r.MaxTime) : QString(); }},
      {QStringLiteral("Średni czas odpowiedzi [min:s]"),
       [](const RunRecord& r) { return r.HasTasks() ? MinutesSeconds(r.AvgTime, 1) : QString(); }},
      {QStringLiteral("Skrypt"), [](const RunRecord& r) { return r.Script; }, K::Rare},
      {QStringLiteral("Ustawienia"), [](const RunRecord& r) { return r.Props; }, K::Long},
      {QStringLiteral("Zaliczenie [%]"), [](const RunRecord& r) { return Decimal(r.Percent, 0); }},
      {QStringLiteral("Przerwany klawiszem Esc"), [](const RunRecord& r) { return YesNo(r.UsrBreak); }},
  };
  return fields;
}

// Plain and long fields always count as used. Without any runs a rare field does not, so an empty
// history has no rare columns.
bool FieldUsed(const ResultField& field, const QList<RunRecord>& runs) {
  if (!Rare(field)) return true;
  for (const RunRecord& r : runs) {
    if (!Empty(field.format(r))) return true;
  }
  return false;
}

QString ResultsTable(const RunRecord& record, const QWidget* settingsPage) {
  qsizetype width = 0;
  // The longest label sets the value column: at 34 characters, every value starts after 36.
  for (const ResultField& f : ResultFields()) width = std::max(width, f.label.size());
  QString out;
  if (!record.HasTasks()) out += QStringLiteral("Trening bez zadań: ") + kNoTasks + u'\n';
  for (const ResultField& f : ResultFields()) {
    if (!FieldUsed(f, {record})) continue;
    QString text = f.format(record);
    if (settingsPage != nullptr && f.kind == ResultField::Kind::Long && !text.isEmpty()) {
      // Under the page's group titles, as the page shows them: "wyższy" alone says little.
      QStringList lines;
      QString group;
      for (const SettingLine& l : ReadableSettings(settingsPage, text)) {
        // A title is printed only where the group changes; `group` starts empty, so leading lines
        // without a group get none.
        if (l.group != group) {
          group = l.group;
          if (!group.isEmpty()) lines << group;
        }
        lines << (group.isEmpty() ? QString() : QStringLiteral("  ")) + l.caption + QStringLiteral(": ") + l.value;
      }
      // Continuation lines are indented by the label column's width, so they stand under the first
      // value.
      text = lines.join(u'\n' + QString(width + 2, u' '));
    }
    // isNull rather than isEmpty: only a missing value gets the dash, a text that is merely empty
    // stays blank.
    out += f.label.leftJustified(width + 2, u' ') + (text.isNull() ? kNoValue : text) + u'\n';
  }
  return out;
}

QList<const ResultField*> HistoryColumns(const QList<RunRecord>& runs) {
  QList<const ResultField*> columns;
  for (const ResultField& f : ResultFields()) {
    if (f.kind != ResultField::Kind::Long && FieldUsed(f, runs)) columns << &f;
  }
  return columns;
}

QStringList HistoryHeader(const QList<const ResultField*>& columns) {
  QStringList header;
  for (const ResultField* f : columns) header << f->label;
  return header;
}

QStringList HistoryRow(const RunRecord& record, const QList<const ResultField*>& columns) {
  QStringList row;
  for (const ResultField* f : columns) {
    const QString text = f->format(record);
    // Null bypasses Printable so that it surely stays null, which is how a view knows to show
    // kNoValue.
    row << (text.isNull() ? text : usernames::Printable(text));
  }
  return row;
}

// Fields are joined by position, and an empty one keeps its place: a;b, nothing and c give
// "a;b";;c.
QString CsvLine(const QStringList& fields) {
  QStringList quoted;
  for (const QString& f : fields) quoted << CsvField(f);
  return quoted.join(u';') + QStringLiteral("\r\n");
}

QString HistoryCsv(const QList<RunRecord>& runs) {
  // Chosen over all the runs before the first line is written, so every line has as many cells as
  // the header. An empty list gives the header alone.
  const QList<const ResultField*> columns = HistoryColumns(runs);
  QString out = CsvLine(HistoryHeader(columns));
  for (const RunRecord& r : runs) out += CsvLine(HistoryRow(r, columns));
  return out;
}
