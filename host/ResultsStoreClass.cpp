// The results store's side for a teacher: the class list (add, rename, merge, remove, restore,
// groups), the name keys that keep one learner one, and the teacher's password.
#include <QDebug>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QVariant>

#include "host/ResultsStore.h"
#include "host/ResultsStoreRows.h"
#include "host/UserNames.h"

using storerows::Exec;

namespace {

// A name cannot hold a control character, so a key with one never meets a folded name.
QString OwnKey(const QString& folded, int userId) { return folded + QChar(0x01) + QString::number(userId); }

QString Quoted(const QString& name) { return QStringLiteral("„%1”").arg(usernames::Quoted(name)); }

// A group's name keeps to a learner's name's rules; none at all is no group.
QString GroupRefusal(const QString& group) {
  // Gives the reason a group name is refused, or an empty string when it may be used. Empty counts
  // as usable because it means no group, which the rules for a learner's name may not be asked
  // about.
  if (group.isEmpty() || usernames::Refusal(group).isEmpty()) return QString();
  return QStringLiteral("Nazwa grupy: %1").arg(usernames::Refusal(group));
}

}  // namespace

// Runs the body between Begin and Commit, and rolls back when it returns false. A body that
// refuses for a reason of its own sets error_ first; one that leaves error_ empty is taken to have
// failed on its last statement. The body can run several times, so whatever it collects outside
// itself must be reset at its start.
bool ResultsStore::Transaction(const std::function<bool(QSqlQuery&)>& body) {
  if (!open_) return false;
  if (readOnly_) return Fail(StoreFault::ReadOnly, QString());
  // Kept so that a change that succeeds leaves the earlier message as it was: error_ is emptied
  // before each try, to tell a refusal by the body from a failed statement.
  const QString before = error_;
  // A deadlock with a program storing a run of the same learner (its statement locks in an order
  // of its own) rolls the whole change back, so it may simply be made again.
  constexpr int kTries = 5;
  for (int attempt = 1;; ++attempt) {
    QSqlQuery q(Db());
    if (!Begin(q)) return false;
    error_.clear();
    if (!body(q)) {
      // Read before the rollback, which is handed the same query and could replace its last error.
      const QSqlError error = q.lastError();
      Rollback(q);
      const QString state = error.nativeErrorCode();
      // PostgreSQL's codes for a detected deadlock and for a serialization failure. In both the
      // transaction is undone as a whole, so repeating it cannot apply a change twice.
      const bool again = state == QLatin1String("40P01") || state == QLatin1String("40001");
      // Tries one to four may go round again; a deadlock on the fifth is reported like another
      // failed statement. A refusal by the body ends the loop at once, since a repeat is meant for
      // lock conflicts.
      if (error_.isEmpty() && again && attempt < kTries) continue;
      // A refusal of our own keeps its text; a statement that failed says why.
      if (error_.isEmpty()) return Failed(error);
      return false;
    }
    if (!Commit(q)) return false;
    error_ = before;
    return true;
  }
}

// Goes through the users without a key in id order, so of several names that fold alike the lowest
// id gets the plain key. If users 3 and 8 both fold to anna, 3 gets anna, and 8 gets anna followed
// by the character 0x01 and 8. LookAlikes later recognises the second by that character.
bool ResultsStore::FillNameKeys(QSqlQuery& q) {
  if (!q.exec(QStringLiteral("SELECT id, name FROM users WHERE name_key IS NULL ORDER BY id"))) return false;
  // The rows are read out in full first, because the same query object then runs the updates.
  QList<std::pair<int, QString>> users;
  while (q.next()) users.append({q.value(0).toInt(), q.value(1).toString()});
  q.finish();
  QHash<QString, QString> firstOfKey;
  for (const auto& [id, name] : users) {
    const QString folded = usernames::Folded(name);
    QString key = folded;
    if (firstOfKey.contains(folded)) {
      key = OwnKey(folded, id);
      qWarning().noquote() << QStringLiteral("Baza wyników: %1 i %2 to podobne imiona; zostają dwoma uczniami, "
                                             "nauczyciel może ich połączyć w „Klasa…”.")
                                  .arg(Quoted(firstOfKey.value(folded)), Quoted(name));
    } else {
      firstOfKey.insert(folded, name);
    }
    if (!Exec(q, QStringLiteral("UPDATE users SET name_key = ? WHERE id = ?"), {key, id})) return false;
  }
  return true;
}

// Replaces the id by that of the learner it was merged into; an id without a row or not merged
// stays as given. One step is enough, because MergeUsers also redirects those merged earlier: with
// 5 merged into 3 and then 3 into 2, both 5 and 3 point to 2.
bool ResultsStore::ResolveMerged(QSqlQuery& q, int* userId) {
  // On the server the row is locked first, so that a merge that lands meanwhile is seen.
  const QString lock = IsSqlite() ? QString() : QStringLiteral(" FOR UPDATE");
  if (!Exec(q, QStringLiteral("SELECT merged_into FROM users WHERE id = ?") + lock, {*userId})) return false;
  const bool merged = q.next() && !q.value(0).isNull();
  if (merged) *userId = q.value(0).toInt();
  q.finish();
  if (!merged || IsSqlite()) return true;
  // The learner arrived at is locked too, since the first lock covers just the row of the merged
  // one. SQLite needs neither, as its write transaction already keeps other writers out.
  if (!Exec(q, QStringLiteral("SELECT id FROM users WHERE id = ? FOR UPDATE"), {*userId})) return false;
  q.finish();
  return true;
}

// The group is compared as stored, so it has to be given in the spelling that Groups returns. The
// list is also empty when the store is closed or the query fails.
QList<ResultsStore::User> ResultsStore::Learners(const QString& group) {
  QList<User> users;
  if (!open_) return users;
  QSqlQuery q(Db());
  const QString sql = QStringLiteral("SELECT %1 FROM users WHERE removed = 0 AND merged_into IS NULL%2 ORDER BY name")
                          .arg(QLatin1String(storerows::kUserColumns),
                               group.isEmpty() ? QString() : QStringLiteral(" AND group_name = ?"));
  if (!Exec(q, sql, group.isEmpty() ? QVariantList{} : QVariantList{group})) return users;
  while (q.next()) users.append(storerows::ReadUser(q));
  return users;
}

QList<ResultsStore::User> ResultsStore::Removed() {
  QList<User> users;
  if (!open_) return users;
  QSqlQuery q(Db());
  // Merged learners are left out here as well: their rows remain merely to lead to the learner
  // they went into, so there is nobody to restore.
  if (!q.exec(QStringLiteral("SELECT %1 FROM users WHERE removed = 1 AND merged_into IS NULL ORDER BY name")
                  .arg(QLatin1String(storerows::kUserColumns)))) {
    return users;
  }
  while (q.next()) users.append(storerows::ReadUser(q));
  return users;
}

// Groups have no table of their own here: a group is listed as long as a learner on the lists
// carries its name, and drops out when the last one leaves it or is removed.
QStringList ResultsStore::Groups() {
  QStringList groups;
  if (!open_) return groups;
  QSqlQuery q(Db());
  if (!q.exec(QStringLiteral("SELECT DISTINCT group_name FROM users WHERE group_name IS NOT NULL AND removed = 0"
                             " AND merged_into IS NULL ORDER BY group_name"))) {
    return groups;
  }
  while (q.next()) groups << q.value(0).toString();
  return groups;
}

// Pairs each learner holding a key of their own with the one holding the plain key for the same
// folded name. Removed learners take part too, as they still occupy their keys.
QList<ResultsStore::LookAlike> ResultsStore::LookAlikes() {
  QList<LookAlike> pairs;
  if (!open_) return pairs;
  QHash<QString, User> byKey;
  QList<User> later;
  QSqlQuery q(Db());
  if (!q.exec(QStringLiteral("SELECT %1, name_key FROM users WHERE merged_into IS NULL ORDER BY id")
                  .arg(QLatin1String(storerows::kUserColumns)))) {
    return pairs;
  }
  while (q.next()) {
    const User user = storerows::ReadUser(q);
    // The key comes right after the columns of kUserColumns, so this index depends on there being
    // five of them and must move if that list changes.
    const QString key = q.value(5).toString();
    if (key.contains(QChar(0x01))) {
      later.append(user);
    } else {
      byKey.insert(key, user);
    }
  }
  for (const User& u : later) {
    const auto first = byKey.constFind(usernames::Folded(u.name));
    // No pair is given when nobody holds the plain key any more, for example after the first
    // learner was renamed or merged.
    if (first != byKey.constEnd()) pairs.append({*first, u});
  }
  return pairs;
}

int ResultsStore::Trainings(int userId) {
  if (!open_) return 0;
  QSqlQuery q(Db());
  if (!Exec(q, QStringLiteral("SELECT COUNT(*) FROM runs WHERE user_id = ? AND finished = 1"), {userId}) || !q.next()) {
    return 0;
  }
  return q.value(0).toInt();
}

// A learner without a completed run has no entry, so a lookup must treat a missing id as zero.
QHash<int, int> ResultsStore::TrainingCounts() {
  QHash<int, int> counts;
  if (!open_) return counts;
  QSqlQuery q(Db());
  if (!q.exec(QStringLiteral("SELECT user_id, COUNT(*) FROM runs WHERE finished = 1 GROUP BY user_id"))) return counts;
  while (q.next()) counts.insert(q.value(0).toInt(), q.value(1).toInt());
  return counts;
}

// Each name is judged by itself, so one refused name does not keep the others out. A bad group
// name or a failed statement stops the whole list: both result lists are then empty.
ResultsStore::Added ResultsStore::AddUsers(const QStringList& names, const QString& group) {
  Added result;
  const QString cleanGroup = usernames::Cleaned(group);
  if (!GroupRefusal(cleanGroup).isEmpty()) {
    error_ = GroupRefusal(cleanGroup);
    return result;
  }
  QStringList added;
  QList<std::pair<QString, QString>> refused;
  const bool stored = Transaction([&](QSqlQuery& q) {
    // A repeat after a deadlock starts the list anew; without this, names from the undone try
    // would be reported twice.
    added.clear();
    refused.clear();
    QSet<QString> seen;
    for (const QString& given : names) {
      const QString why = usernames::Refusal(given);
      if (!why.isEmpty()) {
        refused.append({given, why});
        continue;
      }
      const QString name = usernames::Cleaned(given);
      const QString key = usernames::Folded(name);
      // Checked before the database, where the first of the two may already have been inserted by
      // this same transaction and would be reported as known from before.
      if (seen.contains(key)) {
        refused.append({given, QStringLiteral("to samo imię jest już wyżej na liście")});
        continue;
      }
      seen.insert(key);
      // The name is compared besides the key, because a look-alike sits under a key of its own
      // that the plain one does not match. Merged learners count as well, so their names stay
      // taken.
      if (!Exec(q, QStringLiteral("SELECT name, removed FROM users WHERE name_key = ? OR name = ?"), {key, name})) {
        return false;
      }
      if (q.next()) {
        const QString known = q.value(0).toString();
        const bool removed = q.value(1).toInt() != 0;
        q.finish();
        refused.append({given, removed ? QStringLiteral("jest już w bazie jako %1 (wśród usuniętych)").arg(Quoted(known))
                                       : QStringLiteral("jest już w bazie jako %1").arg(Quoted(known))});
        continue;
      }
      q.finish();
      // Another program may add the same learner at this moment: the key's index decides.
      if (!Exec(q, QStringLiteral("INSERT INTO users (name, name_key, group_name) VALUES (?, ?, ?) ON CONFLICT DO NOTHING"),
                {name, key, cleanGroup.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cleanGroup)})) {
        return false;
      }
      // On a conflict the insert is skipped without an error and affects no row, which leaves the
      // transaction usable for the remaining names.
      if (q.numRowsAffected() == 1) {
        added << name;
      } else {
        refused.append({given, QStringLiteral("dodał go właśnie inny komputer")});
      }
    }
    return true;
  });
  // Handed over after the commit, so that no name is reported as added when the transaction was
  // undone.
  if (stored) {
    result.added = added;
    result.refused = refused;
  }
  return result;
}

bool ResultsStore::RenameUser(int userId, const QString& name) {
  const QString why = usernames::Refusal(name);
  if (!why.isEmpty()) {
    error_ = why;
    return false;
  }
  const QString clean = usernames::Cleaned(name);
  const QString key = usernames::Folded(clean);
  return Transaction([&](QSqlQuery& q) {
    // The learner's own row is excluded, so a new spelling that folds to the key they already hold
    // is accepted.
    if (!Exec(q, QStringLiteral("SELECT name FROM users WHERE (name_key = ? OR name = ?) AND id <> ?"), {key, clean, userId})) {
      return false;
    }
    if (q.next()) {
      error_ = QStringLiteral("Jest już uczeń %1; żeby ich połączyć, użyj „Połącz…”.").arg(Quoted(q.value(0).toString()));
      return false;
    }
    q.finish();
    // Name and key change together, as lookups go by the key. A look-alike given a distinct name
    // also gets a plain key here and so leaves the LookAlikes list.
    return Exec(q, QStringLiteral("UPDATE users SET name = ?, name_key = ? WHERE id = ?"), {clean, key, userId});
  });
}

bool ResultsStore::MergeUsers(int fromId, int intoId) {
  if (fromId == intoId) {
    error_ = QStringLiteral("Nie można połączyć ucznia z nim samym.");
    return false;
  }
  return Transaction([&](QSqlQuery& q) {
    if (!IsSqlite()) {
      // Programs that number these learners' runs wait for the merge, and it for them.
      if (!Exec(q, QStringLiteral("SELECT id FROM users WHERE id IN (?, ?) ORDER BY id FOR UPDATE"), {fromId, intoId})) {
        return false;
      }
      q.finish();
    }
    // Counted once the rows are locked. Both must exist and be unmerged, which is what keeps
    // merged_into to a single step.
    if (!Exec(q, QStringLiteral("SELECT COUNT(*) FROM users WHERE id IN (?, ?) AND merged_into IS NULL"), {fromId, intoId}) ||
        !q.next()) {
      return false;
    }
    if (q.value(0).toInt() != 2) {
      error_ = QStringLiteral("Tego ucznia nie ma już w bazie (zmienił go inny komputer).");
      return false;
    }
    q.finish();
    // Both learners' runs per module in date order; started runs keep their rows and tokens.
    if (!Exec(q, QStringLiteral("SELECT id, module FROM runs WHERE user_id IN (?, ?) ORDER BY module, start_time, id"),
              {fromId, intoId})) {
      return false;
    }
    QList<std::pair<qint64, QString>> rows;
    while (q.next()) rows.append({q.value(0).toLongLong(), q.value(1).toString()});
    q.finish();
    // Negative numbers first, so that no two rows meet on a number on the way.
    QHash<QString, int> counts;
    for (const auto& [id, module] : rows) {
      // Counts per module across both learners. If one has runs of days 10 and 12 and the other a
      // run of day 11, they become -1, -3 and -2 here, and 1, 3 and 2 in the update below. Writing
      // 1 directly could meet the run that already has that number.
      const int number = ++counts[module];
      if (!Exec(q, QStringLiteral("UPDATE runs SET user_id = ?, run_number = ? WHERE id = ?"), {intoId, -number, id})) {
        return false;
      }
    }
    // The source learner's row stays, pointing to the target, and so do its name and key. The
    // second condition on merged_into redirects learners merged into the source before.
    return Exec(q, QStringLiteral("UPDATE runs SET run_number = -run_number WHERE user_id = ? AND run_number < 0"), {intoId}) &&
           Exec(q, QStringLiteral("DELETE FROM settings WHERE user_id = ?"), {fromId}) &&
           Exec(q, QStringLiteral("UPDATE users SET merged_into = ? WHERE id = ? OR merged_into = ?"), {intoId, fromId, fromId});
  });
}

bool ResultsStore::SetRemoved(int userId, bool removed) {
  return Transaction([&](QSqlQuery& q) {
    return Exec(q, QStringLiteral("UPDATE users SET removed = ? WHERE id = ?"), {removed ? 1 : 0, userId});
  });
}

bool ResultsStore::DeleteForGood(int userId) {
  return Transaction([&](QSqlQuery& q) {
    if (!Exec(q, QStringLiteral("SELECT removed FROM users WHERE id = ?"), {userId}) || !q.next()) return false;
    if (q.value(0).toInt() == 0) {
      error_ = QStringLiteral("Usunąć na zawsze można tylko ucznia z listy „Usunięci”.");
      return false;
    }
    q.finish();
    // Answers go first because they are found through the runs. Rows of learners merged into this
    // one go before the row they point to.
    return Exec(q, QStringLiteral("DELETE FROM answers WHERE run_id IN (SELECT id FROM runs WHERE user_id = ?)"), {userId}) &&
           Exec(q, QStringLiteral("DELETE FROM runs WHERE user_id = ?"), {userId}) &&
           Exec(q, QStringLiteral("DELETE FROM settings WHERE user_id = ?"), {userId}) &&
           Exec(q, QStringLiteral("DELETE FROM users WHERE merged_into = ?"), {userId}) &&
           Exec(q, QStringLiteral("DELETE FROM users WHERE id = ?"), {userId});
  });
}

bool ResultsStore::SetGroup(int userId, const QString& group) {
  const QString clean = usernames::Cleaned(group);
  if (!GroupRefusal(clean).isEmpty()) {
    error_ = GroupRefusal(clean);
    return false;
  }
  return Transaction([&](QSqlQuery& q) {
    // No group is stored as null and not as empty text, since Groups leaves out nulls and would
    // otherwise list a group without a name.
    return Exec(q, QStringLiteral("UPDATE users SET group_name = ? WHERE id = ?"),
                {clean.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(clean), userId});
  });
}

std::optional<QString> ResultsStore::TeacherPassword() {
  if (!open_) return std::nullopt;
  QSqlQuery q(Db());
  if (!q.exec(QStringLiteral("SELECT password_hash FROM teacher WHERE id = 1"))) {
    Failed(q.lastError());
    return std::nullopt;
  }
  // No row means no password is set and gives an empty string, distinct from the nullopt of a
  // failed read. A caller must not take the second for the first.
  return q.next() ? q.value(0).toString() : QString();
}

bool ResultsStore::SetTeacherPassword(const QString& hash) {
  return Transaction([&](QSqlQuery& q) {
    // The old row is deleted and the new one inserted in one transaction, so a failed insert
    // leaves the former password in force.
    if (!q.exec(QStringLiteral("DELETE FROM teacher"))) return false;
    return hash.isEmpty() || Exec(q, QStringLiteral("INSERT INTO teacher (id, password_hash) VALUES (1, ?)"), {hash});
  });
}
