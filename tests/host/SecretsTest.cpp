// trening_secrets, the module the password hash and the secret store are loaded from on first use.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "tests/common/TestFiles.h"
#include "host/Secrets.h"
#include "host/TeacherPassword.h"

// A kept hash made by another PBKDF2-HMAC-SHA256 (Python's hashlib) is the module's too: the
// password's UTF-8, the salt and the iterations cross the C interface unchanged.
TEST(Secrets, TheModuleBesideTheProgramChecksAHashMadeElsewhere) {
  QString why;
  ASSERT_TRUE(teacherpassword::Available(&why)) << why.toStdString();
  const QString kept = QStringLiteral("pbkdf2-sha256$200000$AAECAwQFBgcICQoLDA0ODw==$"
                                      "c4g7bwEoP6AvustjykbflKY2eao3PvbCdd3MrjkDwic=");
  EXPECT_TRUE(teacherpassword::Matches(QStringLiteral("zażółć gęślą"), kept));
  EXPECT_FALSE(teacherpassword::Matches(QStringLiteral("zazolc gesla"), kept));
}

TEST(Secrets, AFolderWithoutTheModuleSaysSoInPolishAndNamesTheFile) {
  testfiles::TempDir empty;
  secrets::Api api;
  QString why;
  EXPECT_FALSE(secrets::LoadFrom(QString::fromStdString(empty.str()), &api, &why));
  EXPECT_EQ(api.derive, nullptr);
  EXPECT_TRUE(why.contains(QStringLiteral("Nie można wczytać modułu haseł"))) << why.toStdString();
  EXPECT_TRUE(why.contains(QString::fromStdString(empty.file(secrets::kFileName)))) << why.toStdString();

  ASSERT_TRUE(secrets::LoadFrom(QCoreApplication::applicationDirPath(), &api, &why)) << why.toStdString();
  EXPECT_NE(api.write, nullptr);
}
