#include "host/PendingResults.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSet>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>

#include <unistd.h>

#include <cmath>

#include "host/FieldChecks.h"
#include "host/ResultsStore.h"
#include "host/UserNames.h"
#include "platform/Clock.h"

// What the file holds: the entries that may be stored, and those that may not, as they were
// written, each with its reason.
struct PendingResults::Contents {
  QList<PendingResults::Entry> entries;
  QList<std::pair<QJsonValue, QString>> rejected;
};

namespace {

using Contents = PendingResults::Contents;
constexpr int kFormat = 1;
// What an entry may hold: the limits of what the program itself writes.
constexpr int kMaxModule = 200;
constexpr int kMaxToken = 100;
constexpr int kMaxText = 100000;
constexpr double kMaxCount = 1e6;
constexpr double kLongestRunDays = 7;
constexpr double kLastDay = 2958465;  // 9999-12-31

// The keys must match those in RecordFromJson letter for letter. Floats are widened because JSON
// values hold doubles; narrowing them again gives the same float.
QJsonObject RecordToJson(const RunRecord& r) {
  return QJsonObject{
      {"StartTime", r.StartTime},   {"CzasPracy", r.CzasPracy},     {"PauseTime", r.PauseTime},
      {"HostParam1", r.HostParam1}, {"HostParam2", r.HostParam2},   {"LevelStart", r.LevelStart},
      {"LevelStop", r.LevelStop},   {"Correct", r.Correct},         {"Incorrect", r.Incorrect},
      {"Total", r.Total},           {"TimeExp", r.TimeExp},         {"Pauses", r.Pauses},
      {"Reserved", r.Reserved},     {"Corrections", r.Corrections}, {"Score", static_cast<double>(r.Score)},
      {"MinTime", static_cast<double>(r.MinTime)}, {"MaxTime", static_cast<double>(r.MaxTime)},
      {"AvgTime", static_cast<double>(r.AvgTime)}, {"Script", r.Script}, {"Props", r.Props},
      {"Percent", r.Percent},       {"UsrBreak", r.UsrBreak},
  };
}

// A missing key reads as zero, empty or false, so a field added to the record does not make older
// files unreadable.
RunRecord RecordFromJson(const QJsonObject& o) {
  RunRecord r;
  r.StartTime = o["StartTime"].toDouble();
  r.CzasPracy = o["CzasPracy"].toDouble();
  r.PauseTime = o["PauseTime"].toDouble();
  r.HostParam1 = o["HostParam1"].toInt();
  r.HostParam2 = o["HostParam2"].toInt();
  r.LevelStart = o["LevelStart"].toInt();
  r.LevelStop = o["LevelStop"].toInt();
  r.Correct = o["Correct"].toInt();
  r.Incorrect = o["Incorrect"].toInt();
  r.Total = o["Total"].toInt();
  r.TimeExp = o["TimeExp"].toInt();
  r.Pauses = o["Pauses"].toInt();
  r.Reserved = o["Reserved"].toInt();
  r.Corrections = o["Corrections"].toInt();
  r.Score = static_cast<float>(o["Score"].toDouble());
  r.MinTime = static_cast<float>(o["MinTime"].toDouble());
  r.MaxTime = static_cast<float>(o["MaxTime"].toDouble());
  r.AvgTime = static_cast<float>(o["AvgTime"].toDouble());
  r.Script = o["Script"].toString();
  r.Props = o["Props"].toString();
  r.Percent = o["Percent"].toDouble();
  r.UsrBreak = o["UsrBreak"].toBool();
  return r;
}

// The key as its decimal digits: a JSON number keeps only 53 bits.
QJsonObject AnswerToJson(const TaskAnswer& a) {
  QJsonArray words;
  for (const QString& w : a.words) words.append(w);
  return QJsonObject{
      {"number", a.number},         {"taskPauseTime", a.taskPauseTime},     {"answerTime", a.answerTime},
      {"pauseCount", a.pauseCount}, {"correctionsUsed", a.correctionsUsed}, {"timedOut", a.timedOut},
      {"levelShown", a.levelShown}, {"part", a.part},                       {"level", a.level},
      {"place", a.place},           {"taskKey", QString::number(a.taskKey)}, {"answerMs", a.answerMs},
      {"text", a.text},             {"words", words},                       {"rightWord", a.rightWord},
      {"firstWord", a.firstWord},   {"finalWord", a.finalWord},             {"isCorrect", a.isCorrect},
      {"firstRight", a.firstRight},
  };
}

// Nothing when a field is missing or of another kind than the program writes; `why` says which.
std::optional<TaskAnswer> AnswerFromJson(const QJsonValue& value, QString* why) {
  const QJsonObject o = value.toObject();
  auto wrong = [&](const char* field) {
    *why = QStringLiteral("odpowiedź: pole %1 ma złą postać").arg(QLatin1String(field));
    return std::nullopt;
  };
  if (!value.isObject()) {
    *why = QStringLiteral("odpowiedź ma złą postać");
    return std::nullopt;
  }
  TaskAnswer a;
  const std::pair<const char*, int*> ints[] = {
      {"number", &a.number}, {"pauseCount", &a.pauseCount}, {"correctionsUsed", &a.correctionsUsed},
      {"levelShown", &a.levelShown}, {"part", &a.part}, {"level", &a.level}, {"place", &a.place},
      {"answerMs", &a.answerMs}};
  for (const auto& [field, slot] : ints) {
    const QJsonValue v = o[QLatin1String(field)];
    const double d = v.toDouble();
    if (!v.isDouble() || d != std::trunc(d) || std::fabs(d) > 2147483647.0) return wrong(field);
    *slot = static_cast<int>(d);
  }
  for (const auto& [field, slot] : {std::pair<const char*, double*>{"taskPauseTime", &a.taskPauseTime},
                                    std::pair<const char*, double*>{"answerTime", &a.answerTime}}) {
    const QJsonValue v = o[QLatin1String(field)];
    if (!v.isDouble()) return wrong(field);
    *slot = v.toDouble();
  }
  for (const auto& [field, slot] : {std::pair<const char*, bool*>{"timedOut", &a.timedOut},
                                    std::pair<const char*, bool*>{"isCorrect", &a.isCorrect},
                                    std::pair<const char*, bool*>{"firstRight", &a.firstRight}}) {
    const QJsonValue v = o[QLatin1String(field)];
    if (!v.isBool()) return wrong(field);
    *slot = v.toBool();
  }
  bool keyRead = false;
  a.taskKey = o["taskKey"].toString().toULongLong(&keyRead);
  if (!keyRead) return wrong("taskKey");
  for (const auto& [field, slot] : {std::pair<const char*, QString*>{"text", &a.text},
                                    std::pair<const char*, QString*>{"rightWord", &a.rightWord},
                                    std::pair<const char*, QString*>{"firstWord", &a.firstWord},
                                    std::pair<const char*, QString*>{"finalWord", &a.finalWord}}) {
    const QJsonValue v = o[QLatin1String(field)];
    if (!v.isString()) return wrong(field);
    *slot = v.toString();
  }
  if (!o["words"].isArray()) return wrong("words");
  for (const QJsonValue& w : o["words"].toArray()) {
    if (!w.isString()) return wrong("words");
    a.words << w.toString();
  }
  return a;
}

QJsonObject EntryToJson(const PendingResults::Entry& e) {
  QJsonObject o{{"kind", e.kind == PendingResults::Entry::Kind::Run ? "run" : "settings"},
                {"user", e.user},
                {"module", e.module}};
  if (e.kind == PendingResults::Entry::Kind::Run) {
    o["token"] = e.token;
    o["runNumber"] = e.runNumber;
    o["record"] = RecordToJson(e.record);
    // A run without answers is written as before they were kept.
    if (!e.answers.isEmpty()) {
      QJsonArray answers;
      for (const TaskAnswer& a : e.answers) answers.append(AnswerToJson(a));
      o["answers"] = answers;
    }
  } else {
    o["props"] = e.props;
  }
  return o;
}

std::optional<PendingResults::Entry> EntryFromJson(const QJsonValue& value) {
  const QJsonObject o = value.toObject();
  PendingResults::Entry e;
  const QString kind = o["kind"].toString();
  if (kind == QLatin1String("run")) {
    e.kind = PendingResults::Entry::Kind::Run;
  } else if (kind == QLatin1String("settings")) {
    e.kind = PendingResults::Entry::Kind::Settings;
  } else {
    return std::nullopt;
  }
  e.user = o["user"].toString();
  e.module = o["module"].toString();
  e.token = o["token"].toString();
  e.runNumber = o["runNumber"].toInt();
  e.record = RecordFromJson(o["record"].toObject());
  e.props = o["props"].toString();
  const QJsonValue answers = o["answers"];
  if (!answers.isUndefined() && !answers.isArray()) {
    e.unreadable = QStringLiteral("odpowiedzi nie są listą");
  } else if (answers.toArray().size() > kMaxAnswerCount) {
    // Not read one by one: no run of the program has so many.
    e.unreadable = QStringLiteral("%1 odpowiedzi to więcej, niż ma jakikolwiek trening").arg(answers.toArray().size());
  } else {
    for (const QJsonValue& v : answers.toArray()) {
      const auto a = AnswerFromJson(v, &e.unreadable);
      if (!a) break;
      e.answers << *a;
    }
  }
  return e;
}

// A file name beside `path` that no file has yet.
QString FreeName(const QString& path, const QString& what) {
  const QString stem =
      path + u'.' + what + u'-' + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString name = stem;
  for (int n = 2; QFile::exists(name); ++n) name = stem + QStringLiteral("-%1").arg(n);
  return name;
}

// Reads the file; a file that cannot be read as ours is put aside under a name of its own (never
// one that exists), so that nothing written to the file later overwrites what it held. An entry
// that could not have been made (a name against the rules, a number out of its range) is only
// noted in `rejected`: the caller that rewrites the file puts it aside first.
bool ReadFile(const QString& path, Contents* contents, QString* error) {
  QFile file(path);
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("nie można odczytać pliku odłożonych wyników %1 (%2)").arg(path, file.errorString());
    return false;
  }
  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
  file.close();
  if (parse.error != QJsonParseError::NoError || doc.object()["format"].toInt() != kFormat ||
      !doc.object()["entries"].isArray()) {
    // renameat2 without replacing: two programs that put files aside at once keep both.
    for (int attempt = 0; attempt < 100; ++attempt) {
      const QString aside = FreeName(path, QStringLiteral("uszkodzony"));
      if (QFile::rename(path, aside)) {
        *error = QStringLiteral("plik odłożonych wyników był uszkodzony; odłożono go jako %1").arg(aside);
        return true;
      }
      if (!QFile::exists(path)) return true;
    }
    *error = QStringLiteral("plik odłożonych wyników %1 jest uszkodzony i nie można go odłożyć").arg(path);
    return false;
  }
  for (const QJsonValue& v : doc.object()["entries"].toArray()) {
    const auto entry = EntryFromJson(v);
    const QString problem = entry ? PendingResults::Problem(*entry) : QStringLiteral("nieznany rodzaj wpisu");
    if (problem.isEmpty()) contents->entries << *entry;
    else contents->rejected.append({v, problem});
  }
  return true;
}

// Replaces the file with exactly these entries, so callers must pass the full list and hold the
// lock. An empty list removes the file, which lets Replay take a missing file as nothing to do.
bool WriteFile(const QString& path, const QString& key, const QList<PendingResults::Entry>& entries, QString* error) {
  if (entries.isEmpty()) {
    if (QFile::exists(path) && !QFile::remove(path)) {
      *error = QStringLiteral("nie można usunąć pliku odłożonych wyników %1").arg(path);
      return false;
    }
    return true;
  }
  QJsonArray list;
  for (const auto& e : entries) list.append(EntryToJson(e));
  const QByteArray bytes =
      QJsonDocument(QJsonObject{{"format", kFormat}, {"database", key}, {"entries", list}}).toJson(QJsonDocument::Indented);
  // A new copy beside the old, flushed to the disk, then put in its place: a crash leaves the old
  // file or the new one, never half of one.
  QSaveFile file(path);
  // The order matters: flush hands Qt's buffer to the system, fsync forces it to the disk, and
  // only then does commit rename the copy over the old file. Renaming first could leave a new name
  // on data not yet written.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
      ::fsync(file.handle()) != 0 || !file.commit()) {
    *error = QStringLiteral("nie można zapisać pliku odłożonych wyników %1 (%2)").arg(path, file.errorString());
    file.cancelWriting();
    return false;
  }
  return true;
}

// Writes the rejected entries, each with its reason, to a file of their own beside the pending
// file; never over one that exists. True once they are safely on disk.
bool SetAside(const QString& path, const QString& key, const Contents& contents, QString* file, QString* error) {
  QJsonArray list;
  for (const auto& [entry, reason] : contents.rejected) list.append(QJsonObject{{"reason", reason}, {"entry", entry}});
  const QByteArray bytes =
      QJsonDocument(QJsonObject{{"format", kFormat}, {"database", key}, {"rejected", list}}).toJson(QJsonDocument::Indented);
  for (int attempt = 0; attempt < 100; ++attempt) {
    QFile out(FreeName(path, QStringLiteral("odrzucone")));
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      if (out.exists()) continue;
      *error = QStringLiteral("nie można odłożyć błędnych wpisów do pliku %1 (%2)").arg(out.fileName(), out.errorString());
      return false;
    }
    if (out.write(bytes) != bytes.size() || !out.flush() || ::fsync(out.handle()) != 0) {
      *error = QStringLiteral("nie można zapisać pliku %1 (%2)").arg(out.fileName(), out.errorString());
      out.close();
      out.remove();
      return false;
    }
    *file = out.fileName();
    return true;
  }
  *error = QStringLiteral("nie można znaleźć wolnej nazwy pliku obok %1").arg(path);
  return false;
}

class FolderLock {
 public:
  explicit FolderLock(const QString& path) : path_(path), lock_(path + QStringLiteral(".lock")) {
    locked_ = lock_.tryLock(20000);
  }
  bool locked() const { return locked_; }
  // Why it is not locked: held by another program only when the lock file says so; a full
  // disk or a folder without writing leaves no lock file to make.
  QString Why() const {
    if (lock_.error() == QLockFile::LockFailedError) {
      return QStringLiteral("plik odłożonych wyników %1 jest zajęty przez inny program").arg(path_);
    }
    const QStorageInfo disk(QFileInfo(path_).absolutePath());
    if (disk.isValid() && disk.bytesAvailable() == 0) {
      return QStringLiteral("na dysku z plikiem odłożonych wyników %1 zabrakło miejsca").arg(path_);
    }
    return QStringLiteral("nie można zapisać pliku odłożonych wyników %1 (brak miejsca albo prawa zapisu w jego folderze)")
        .arg(path_);
  }

 private:
  QString path_;
  QLockFile lock_;
  bool locked_ = false;
};

}  // namespace

PendingResults::PendingResults(const QString& folder)
    : folder_(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder) {}

// Hashing turns any key into a short name of plain characters: the first 16 hex digits of the
// SHA-256. The same key must go on giving the same name, or entries already waiting would no
// longer be found.
QString PendingResults::FileFor(const QString& key) const {
  const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QDir(folder_).filePath(QStringLiteral("odlozone-wyniki-%1.json").arg(QString::fromLatin1(hash)));
}

QList<PendingResults::Entry> PendingResults::Entries(const QString& key, QString* error) const {
  Contents contents;
  QString why;
  ReadFile(FileFor(key), &contents, &why);
  if (error != nullptr) *error = why;
  return contents.entries;
}

bool PendingResults::PutAsideRejected(const QString& path, const QString& key, const Contents& contents, QString* error) {
  if (contents.rejected.isEmpty()) return true;
  QString file;
  if (!SetAside(path, key, contents, &file, error)) return false;
  QStringList reasons;
  for (const auto& rejected : contents.rejected) reasons << rejected.second;
  notice_ = QStringLiteral("Odłożonych wyników, które nie mogły powstać w programie, nie zapisano w bazie (%1): %2. "
                           "Zachowano je w pliku %3.")
                .arg(contents.rejected.size())
                .arg(reasons.join(QStringLiteral("; ")), file);
  return true;
}

bool PendingResults::Add(const QString& key, const Entry& entry, QString* error) {
  QString why;
  if (!QDir().mkpath(folder_)) {
    why = QStringLiteral("nie można założyć folderu %1").arg(folder_);
  } else {
    const QString path = FileFor(key);
    FolderLock lock(path);
    Contents contents;
    if (!lock.locked()) {
      why = lock.Why();
    } else if (ReadFile(path, &contents, &why)) {
      // What the file keeps is never dropped: a rejected entry goes aside first, or stays.
      if (!PutAsideRejected(path, key, contents, &why)) {
        for (const auto& rejected : contents.rejected) {
          if (auto kept = EntryFromJson(rejected.first)) contents.entries << *kept;
        }
      }
      contents.entries << entry;
      QString writeError;
      if (WriteFile(path, key, contents.entries, &writeError)) return true;
      why = writeError;
    }
  }
  if (error != nullptr) *error = why;
  return false;
}

PendingResults::Replayed PendingResults::Replay(ResultsStore& store) {
  Replayed result;
  if (!store.IsWritable()) return result;
  const QString key = store.Target().Key();
  const QString path = FileFor(key);
  if (!QFile::exists(path)) return result;
  QList<Entry> entries;
  {
    FolderLock lock(path);
    if (!lock.locked()) {
      result.error = lock.Why();
      return result;
    }
    Contents contents;
    if (!ReadFile(path, &contents, &result.error)) return result;
    if (!PutAsideRejected(path, key, contents, &result.error)) {
      // They stay in the file; the good ones are not written past them.
      result.left = static_cast<int>(contents.entries.size() + contents.rejected.size());
      return result;
    }
    result.setAside = static_cast<int>(contents.rejected.size());
    // What was set aside leaves the file at once.
    if (!contents.rejected.isEmpty() && !WriteFile(path, key, contents.entries, &result.error)) return result;
    entries = contents.entries;
  }
  QList<QJsonObject> stored;
  for (const Entry& e : entries) {
    // Once one fails the rest wait too, so that they land in the order they came.
    bool done = false;
    int number = 0;
    if (const auto user = store.UserNamed(e.user)) {
      done = e.kind == Entry::Kind::Run ? store.StoreRun(user->id, e.module, e.token, e.record, e.answers, &number)
                                        : store.SaveSettings(user->id, e.module, e.props);
    }
    if (!done) {
      result.error = store.Error();
      break;
    }
    ++result.stored;
    stored << EntryToJson(e);
    if (e.kind == Entry::Kind::Run) result.numbers.insert(e.token, number);
  }
  if (stored.isEmpty()) {
    result.left = static_cast<int>(entries.size());
    return result;
  }
  // What came meanwhile stays; only what was stored goes. Should the file not be rewritten, what
  // was stored is met again next time and found by its token; a settings text is written once
  // more, to the same value.
  FolderLock lock(path);
  Contents now;
  QString readError;
  if (!lock.locked() || !ReadFile(path, &now, &readError) || !PutAsideRejected(path, key, now, &readError)) {
    result.left = static_cast<int>(entries.size()) - result.stored;
    if (result.error.isEmpty()) result.error = lock.locked() ? readError : lock.Why();
    return result;
  }
  result.setAside += static_cast<int>(now.rejected.size());
  QList<Entry> left;
  for (const Entry& e : now.entries) {
    const qsizetype at = stored.indexOf(EntryToJson(e));
    if (at >= 0) stored.removeAt(at);
    else left << e;
  }
  result.left = static_cast<int>(left.size());
  QString writeError;
  if (!WriteFile(path, key, left, &writeError) && result.error.isEmpty()) result.error = writeError;
  return result;
}

using fieldchecks::TextProblem;

QString PendingResults::Problem(const Entry& e) {
  if (const QString refusal = usernames::Refusal(e.user); !refusal.isEmpty()) {
    return QStringLiteral("uczeń „%1”: %2").arg(usernames::Printable(e.user.left(usernames::kMaxLength)), refusal);
  }
  if (e.module.trimmed().isEmpty()) return QStringLiteral("brak nazwy ćwiczenia");
  if (QString why = TextProblem(e.module, QStringLiteral("nazwa ćwiczenia"), kMaxModule); !why.isEmpty()) return why;
  if (e.kind == Entry::Kind::Settings) return TextProblem(e.props, QStringLiteral("tekst ustawień"), kMaxText);
  if (e.token.isEmpty()) return QStringLiteral("brak znacznika treningu");
  if (QString why = TextProblem(e.token, QStringLiteral("znacznik treningu"), kMaxToken); !why.isEmpty()) return why;
  if (e.runNumber < 0) return QStringLiteral("numer treningu %1 jest ujemny").arg(e.runNumber);
  const RunRecord& r = e.record;
  // The ranges the module's record keeps: counts from zero, levels 1 to 99 or the reset values,
  // the score from -100 to 100, times in seconds within a day.
  if (QString why = fieldchecks::RangeProblem({
          {"StartTime", r.StartTime, 0, kLastDay},
          {"CzasPracy", r.CzasPracy, 0, kLongestRunDays},
          {"PauseTime", r.PauseTime, 0, kLongestRunDays},
          {"HostParam1", double(r.HostParam1), 0, kMaxCount},
          {"HostParam2", double(r.HostParam2), 0, kMaxCount},
          {"LevelStart", double(r.LevelStart), 0, 100},
          {"LevelStop", double(r.LevelStop), 0, 100},
          {"Correct", double(r.Correct), 0, kMaxCount},
          {"Incorrect", double(r.Incorrect), 0, kMaxCount},
          {"Total", double(r.Total), 0, kMaxCount},
          {"TimeExp", double(r.TimeExp), 0, kMaxCount},
          {"Pauses", double(r.Pauses), 0, kMaxCount},
          {"Reserved", double(r.Reserved), 0, kMaxCount},
          {"Corrections", double(r.Corrections), 0, kMaxCount},
          {"Score", double(r.Score), -100, 100},
          {"MinTime", double(r.MinTime), 0, platform::kSecondsPerDay},
          {"MaxTime", double(r.MaxTime), 0, platform::kSecondsPerDay},
          {"AvgTime", double(r.AvgTime), 0, platform::kSecondsPerDay},
          {"Percent", r.Percent, 0, 100},
      });
      !why.isEmpty()) {
    return why;
  }
  if (QString why = TextProblem(r.Script, QStringLiteral("pole Script"), kMaxText); !why.isEmpty()) return why;
  if (QString why = TextProblem(r.Props, QStringLiteral("pole Props"), kMaxText); !why.isEmpty()) return why;
  if (!e.unreadable.isEmpty()) return e.unreadable;
  // The program keeps one answer per task of the record (AnswersOfRun).
  if (e.answers.size() > r.Total) {
    return QStringLiteral("%1 odpowiedzi w treningu o %2 zadaniach").arg(e.answers.size()).arg(r.Total);
  }
  QSet<int> numbers;
  for (const TaskAnswer& a : e.answers) {
    if (QString why = AnswerProblem(a, r.Total); !why.isEmpty()) return why;
    if (numbers.contains(a.number)) return QStringLiteral("odpowiedź nr %1 powtórzona").arg(a.number);
    numbers.insert(a.number);
  }
  return QString();
}
