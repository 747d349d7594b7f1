#include "host/TeacherPassword.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace teacherpassword {
namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

QByteArray Derive(const QString& password, const QByteArray& salt, int iterations) {
  return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations, kHashBytes);
}

}  // namespace

QString Hash(const QString& password) {
  QByteArray salt(kSaltBytes, Qt::Uninitialized);
  QRandomGenerator::system()->generate(salt.begin(), salt.end());
  return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
      .arg(kIterations)
      .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(Derive(password, salt, kIterations).toBase64()));
}

bool Matches(const QString& password, const QString& kept) {
  const QStringList parts = kept.split(u'$');
  if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) return false;
  bool ok = false;
  const int iterations = parts[1].toInt(&ok);
  const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
  const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
  // A kept text weaker than ours is refused rather than trusted.
  if (!ok || iterations < kIterations || salt.isEmpty() || expected.size() != kHashBytes) return false;
  const QByteArray given = Derive(password, salt, iterations);
  unsigned char difference = 0;
  for (int i = 0; i < kHashBytes; ++i) difference |= static_cast<unsigned char>(given[i] ^ expected[i]);
  return difference == 0;
}

QString Refusal(const QString& password) {
  if (password.size() < kMinLength) return QStringLiteral("Hasło musi mieć co najmniej %1 znaki.").arg(kMinLength);
  return QString();
}

}  // namespace teacherpassword
