// Reading --db: a file path or a libpq URI; the password of a URI never shows or is remembered.
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSettings>

#include "host/DatabaseDialog.h"
#include "host/StoreTarget.h"
#include "tests/common/TestFiles.h"

namespace {

TEST(StoreTarget, ReadsTheUriFormsAndNeverShowsThePassword) {
  struct Case {
    const char* text;
    const char* host;
    int port;
    const char* database;
    const char* user;
    const char* password;
    const char* shown;
  };
  const Case cases[] = {
      {"postgresql://trening:tajne%40haslo@serwer.szkola:5433/wyniki", "serwer.szkola", 5433, "wyniki", "trening",
       "tajne@haslo", "postgresql://trening@serwer.szkola:5433/wyniki"},
      {"postgresql:///wyniki?host=/run/postgresql", "/run/postgresql", -1, "wyniki", "", "",
       "postgresql:///wyniki?host=/run/postgresql"},
      {"postgres://ala@localhost/klasa?port=6000&sslmode=require", "localhost", 6000, "klasa", "ala", "",
       "postgresql://ala@localhost:6000/klasa?sslmode=require"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const StoreTarget t = StoreTarget::Parse(QString::fromUtf8(c.text));
    ASSERT_TRUE(t.Valid()) << t.error.toStdString();
    EXPECT_EQ(t.backend, StoreTarget::Backend::PostgreSQL);
    EXPECT_EQ(t.host, QString::fromUtf8(c.host));
    EXPECT_EQ(t.port, c.port);
    EXPECT_EQ(t.database, QString::fromUtf8(c.database));
    EXPECT_EQ(t.user, QString::fromUtf8(c.user));
    EXPECT_EQ(t.password, QString::fromUtf8(c.password));
    EXPECT_EQ(t.Text(), QString::fromUtf8(c.shown));
    // One pending file per database, whoever logs in.
    EXPECT_EQ(t.Key().indexOf(QStringLiteral("@")), -1) << t.Key().toStdString();
  }
  // Keywords outside the few known ones, or values that are not plain words, would go into the
  // connection string as they are: refused.
  for (const char* bad : {"postgresql:///w?options=-c%20x", "postgresql:///w?sslmode=a%20host=evil",
                          "postgresql:///w?port=abc"}) {
    EXPECT_FALSE(StoreTarget::Parse(QString::fromUtf8(bad)).Valid()) << bad;
  }
  const StoreTarget file = StoreTarget::Parse(QStringLiteral("wyniki.sqlite"));
  EXPECT_EQ(file.backend, StoreTarget::Backend::SQLite);
  EXPECT_TRUE(QDir::isAbsolutePath(file.file));
}

// libpq waits for ever with 0 and takes any text: the program reads the number itself and holds
// it within bounds, and another keyword that merely names it changes nothing.
TEST(StoreTarget, ConnectTimeoutIsANumberHeldWithinItsBounds) {
  struct Case {
    const char* query;
    int seconds;  // 0: refused
  };
  const Case cases[] = {
      {"", 10},
      {"?connect_timeout=5", 5},
      {"?connect_timeout=0", 1},
      {"?connect_timeout=-3", 1},
      {"?connect_timeout=3600", 30},
      {"?application_name=connect_timeout", 10},
      {"?connect_timeout=abc", 0},
      {"?connect_timeout=5%3Bhost%3Devil", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    const StoreTarget t = StoreTarget::Parse(QStringLiteral("postgresql://ala@serwer/wyniki") + QString::fromUtf8(c.query));
    if (c.seconds == 0) {
      EXPECT_FALSE(t.Valid());
      continue;
    }
    ASSERT_TRUE(t.Valid()) << t.error.toStdString();
    EXPECT_EQ(t.ConnectTimeout(), c.seconds);
    // The bound goes with the remembered choice; the database's key stays the same whatever it is.
    EXPECT_EQ(StoreTarget::Parse(t.Text()).ConnectTimeout(), c.seconds) << t.Text().toStdString();
    EXPECT_EQ(t.Key(), StoreTarget::Parse(QStringLiteral("postgresql://serwer/wyniki")).Key());
  }
}

TEST(DatabaseDialog, RemembersTheChoiceWithoutThePassword) {
  testfiles::TempDir dir;
  QSettings settings(QString::fromStdString(dir.file("trening.conf")), QSettings::IniFormat);
  StoreTarget target = StoreTarget::Parse(QStringLiteral("postgresql://trening:tajne@serwer/wyniki"));
  DatabaseDialog dialog(target);
  EXPECT_TRUE(dialog.serverChoice()->isChecked());
  EXPECT_TRUE(dialog.password()->text().isEmpty());
  dialog.password()->setText(QStringLiteral("tajne"));
  const StoreTarget chosen = dialog.Target();
  EXPECT_EQ(chosen.password, QStringLiteral("tajne"));
  DatabaseDialog::Remember(settings, chosen);
  EXPECT_EQ(DatabaseDialog::Remembered(settings), QStringLiteral("postgresql://trening@serwer:5432/wyniki"));
  EXPECT_EQ(testfiles::ReadBytes(dir.file("trening.conf")).find("tajne"), std::string::npos);
}

}  // namespace
