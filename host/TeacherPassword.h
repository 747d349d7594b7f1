#pragma once
#include <QString>

// The teacher's password as the database keeps it: never the password, a salted slow hash
// (PBKDF2-SHA256) that names its own iterations and salt, "pbkdf2-sha256$ITER$SALT$HASH".
namespace teacherpassword {

constexpr int kIterations = 200000;
constexpr int kMinLength = 4;

// Empty, with the reason in Polish, where the hash cannot be made (trening_secrets, which
// computes it, cannot be loaded).
QString Hash(const QString& password, QString* why = nullptr);
// Whether a password can be hashed and checked at all; the reason in Polish when not.
bool Available(QString* why);
// In constant time over the hash; false for a kept text that is not one of ours.
bool Matches(const QString& password, const QString& kept);
// Why the password cannot be the teacher's, in Polish; empty when it can.
QString Refusal(const QString& password);

}  // namespace teacherpassword
