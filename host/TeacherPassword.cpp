/*
 * Makes and checks the salted hash under which the teacher's password is kept. Hash and Matches
 * both go through Derive, which loads the secrets module on demand, so the same password, salt and
 * iterations give the same key. The kept text carries its salt and iterations, and Matches needs
 * nothing else to repeat the computation.
 */
#include "host/TeacherPassword.h"

#include <QRandomGenerator>
#include <QStringList>

#include "host/Secrets.h"

namespace teacherpassword {
namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

// Through trening_secrets (Qt Network's PBKDF2); empty where the module cannot be loaded.
QByteArray Derive(const QString& password, const QByteArray& salt, int iterations, QString* why) {
  const secrets::Api* api = secrets::Load(why);
  if (api == nullptr) return QByteArray();
  const QByteArray text = password.toUtf8();
  QByteArray key(kHashBytes, Qt::Uninitialized);
  if (!api->derive(text.constData(), static_cast<size_t>(text.size()),
                   reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<size_t>(salt.size()),
                   iterations, reinterpret_cast<unsigned char*>(key.data()), kHashBytes)) {
    if (why != nullptr) *why = QStringLiteral("Nie można obliczyć skrótu hasła.");
    return QByteArray();
  }
  return key;
}

}  // namespace

QString Hash(const QString& password, QString* why) {
  QByteArray salt(kSaltBytes, Qt::Uninitialized);
  // A fresh salt from the system's generator, so hashing one password twice gives two different
  // texts.
  QRandomGenerator::system()->generate(salt.begin(), salt.end());
  const QByteArray key = Derive(password, salt, kIterations, why);
  if (key.isEmpty()) return QString();
  return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
      .arg(kIterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(key.toBase64()));
}

bool Available(QString* why) { return secrets::Load(why) != nullptr; }

bool Matches(const QString& password, const QString& kept) {
  // Base64 has no dollar sign, so a text made by Hash splits into exactly four parts.
  const QStringList parts = kept.split(u'$');
  if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) return false;
  bool ok = false;
  // The kept count is used, not ours, so a higher one still matches. Raising kIterations makes
  // every hash kept with the old count fail the check below.
  const int iterations = parts[1].toInt(&ok);
  const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
  const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
  // A kept text weaker than ours is refused rather than trusted.
  if (!ok || iterations < kIterations || salt.isEmpty() || expected.size() != kHashBytes) return false;
  const QByteArray given = Derive(password, salt, iterations, nullptr);
  // Derive gives an empty array on failure, which the loop below must not index.
  if (given.size() != kHashBytes) return false;
  unsigned char difference = 0;
  // Goes through all 32 bytes and gathers the differences, so the time taken does not tell where
  // the first one lies.
  for (int i = 0; i < kHashBytes; ++i) difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
  return difference == 0;
}

QString Refusal(const QString& password) {
  if (password.size() < kMinLength) return QStringLiteral("Hasło musi mieć co najmniej %1 znaki.").arg(kMinLength);
  return QString();
}

}  // namespace teacherpassword
