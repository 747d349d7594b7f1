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
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>

#include <unistd.h>

#include "host/ResultsStore.h"

namespace {

constexpr int kFormat = 1;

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

QJsonObject EntryToJson(const PendingResults::Entry& e) {
  QJsonObject o{{"kind", e.kind == PendingResults::Entry::Kind::Run ? "run" : "settings"},
                {"user", e.user},
                {"module", e.module}};
  if (e.kind == PendingResults::Entry::Kind::Run) {
    o["token"] = e.token;
    o["runNumber"] = e.runNumber;
    o["record"] = RecordToJson(e.record);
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
  if (e.user.trimmed().isEmpty() || e.module.isEmpty() ||
      (e.kind == PendingResults::Entry::Kind::Run && e.token.isEmpty())) {
    return std::nullopt;
  }
  return e;
}

// Reads the file; a file that cannot be read as ours is put aside under a name of its own, so
// that nothing written to the file later overwrites what it held.
bool ReadFile(const QString& path, QList<PendingResults::Entry>* entries, QString* error) {
  QFile file(path);
  if (!file.exists()) return true;
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("nie można odczytać pliku odłożonych wyników %1 (%2)").arg(path, file.errorString());
    return false;
  }
  QJsonParseError parse{};
  const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parse);
  file.close();
  const QJsonArray list = doc.object()["entries"].toArray();
  bool ok = parse.error == QJsonParseError::NoError && doc.object()["format"].toInt() == kFormat;
  QList<PendingResults::Entry> read;
  for (const QJsonValue& v : list) {
    const auto entry = EntryFromJson(v);
    if (!entry) ok = false;
    else read << *entry;
  }
  if (!ok) {
    const QString aside = path + QStringLiteral(".uszkodzony-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::rename(path, aside);
    *error = QStringLiteral("plik odłożonych wyników był uszkodzony; odłożono go jako %1").arg(aside);
    return true;
  }
  *entries = read;
  return true;
}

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
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() ||
      ::fsync(file.handle()) != 0 || !file.commit()) {
    *error = QStringLiteral("nie można zapisać pliku odłożonych wyników %1 (%2)").arg(path, file.errorString());
    file.cancelWriting();
    return false;
  }
  return true;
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

QString PendingResults::FileFor(const QString& key) const {
  const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QDir(folder_).filePath(QStringLiteral("odlozone-wyniki-%1.json").arg(QString::fromLatin1(hash)));
}

QList<PendingResults::Entry> PendingResults::Entries(const QString& key, QString* error) const {
  QList<Entry> entries;
  QString why;
  ReadFile(FileFor(key), &entries, &why);
  if (error != nullptr) *error = why;
  return entries;
}

bool PendingResults::Add(const QString& key, const Entry& entry, QString* error) {
  QString why;
  if (!QDir().mkpath(folder_)) {
    why = QStringLiteral("nie można założyć folderu %1").arg(folder_);
  } else {
    const QString path = FileFor(key);
    FolderLock lock(path);
    QList<Entry> entries;
    if (!lock.locked()) {
      why = lock.Why();
    } else if (ReadFile(path, &entries, &why)) {
      entries << entry;
      QString writeError;
      if (WriteFile(path, key, entries, &writeError)) return true;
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
    if (!ReadFile(path, &entries, &result.error)) return result;
  }
  QList<QJsonObject> stored;
  for (const Entry& e : entries) {
    // Once one fails the rest wait too, so that they land in the order they came.
    bool done = false;
    int number = 0;
    if (const auto user = store.UserNamed(e.user)) {
      done = e.kind == Entry::Kind::Run ? store.StoreRun(user->id, e.module, e.token, e.record, &number)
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
  QList<Entry> now;
  QString readError;
  if (!lock.locked() || !ReadFile(path, &now, &readError)) {
    result.left = static_cast<int>(entries.size()) - result.stored;
    if (result.error.isEmpty()) result.error = readError;
    return result;
  }
  QList<Entry> left;
  for (const Entry& e : now) {
    const qsizetype at = stored.indexOf(EntryToJson(e));
    if (at >= 0) stored.removeAt(at);
    else left << e;
  }
  result.left = static_cast<int>(left.size());
  QString writeError;
  if (!WriteFile(path, key, left, &writeError) && result.error.isEmpty()) result.error = writeError;
  return result;
}
