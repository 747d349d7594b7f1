// The database for every account of a computer (trening/trening.conf in the system's
// configuration folders) under each account's own choice, read from real files under a
// temporary XDG_CONFIG_DIRS.
#include <gtest/gtest.h>

#include <QLabel>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/DatabaseChoice.h"
#include "host/DatabaseDialog.h"
#include "tests/common/TestFiles.h"

namespace {

namespace fs = std::filesystem;

// XDG_CONFIG_DIRS for one test, put back after it.
class ConfigDirs {
 public:
  explicit ConfigDirs(const std::string& value) {
    const char* old = std::getenv("XDG_CONFIG_DIRS");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("XDG_CONFIG_DIRS", value.c_str(), 1);
  }
  ~ConfigDirs() {
    if (had_) {
      setenv("XDG_CONFIG_DIRS", old_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_DIRS");
    }
  }
  ConfigDirs(const ConfigDirs&) = delete;
  ConfigDirs& operator=(const ConfigDirs&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

void WriteConf(const fs::path& folder, const std::string& text) {
  fs::create_directories(folder / "trening");
  testfiles::WriteBytes((folder / "trening" / "trening.conf").string(), text);
}

TEST(ComputerDatabase, TakesAFullPathOrAUriWithoutPasswordAndRefusesTheRestWithTheReason) {
  struct Case {
    const char* text;
    const char* target;    // as shown; null: nothing set
    const char* refusal;   // a piece of the reason; null: usable
  };
  const Case cases[] = {
      {"/srv/szkola/wyniki.sqlite", "/srv/szkola/wyniki.sqlite", nullptr},
      {"  /srv//szkola/./wyniki.sqlite ", "/srv/szkola/wyniki.sqlite", nullptr},
      {"postgresql://trening@serwer.szkola/trening", "postgresql://trening@serwer.szkola/trening", nullptr},
      {"", nullptr, nullptr},
      {"wyniki.sqlite", "wyniki.sqlite", "ścieżka pliku bazy musi być pełna"},
      {"postgresql://trening:tajne@serwer.szkola/trening", "postgresql://trening@serwer.szkola/trening", "hasło"},
      {"postgresql://trening:tajne@serwer/trening?options=x", nullptr, "nieznany albo niepoprawny parametr"},
      {"postgresql://trening:tajne@serwer:99999/trening", nullptr, "niepoprawny adres bazy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ComputerDatabase computer =
        ComputerDatabase::FromText(QStringLiteral("/etc/xdg/trening/trening.conf"), QString::fromUtf8(c.text));
    if (c.target != nullptr) {
      EXPECT_EQ(computer.target, QString::fromUtf8(c.target));
    } else if (c.refusal == nullptr) {
      EXPECT_TRUE(computer.target.isEmpty());
    }
    if (c.refusal == nullptr) {
      EXPECT_TRUE(computer.error.isEmpty()) << computer.error.toStdString();
      EXPECT_EQ(computer.Usable(), c.target != nullptr);
      continue;
    }
    EXPECT_FALSE(computer.Usable());
    EXPECT_TRUE(computer.error.contains(QString::fromUtf8(c.refusal))) << computer.error.toStdString();
    EXPECT_TRUE(computer.error.contains(QStringLiteral("/etc/xdg/trening/trening.conf"))) << "says which file";
    // A refused setting is never applied, and its password is never repeated.
    const DatabaseChoice choice = DatabaseChoice::Resolve(QString(), QString(), computer, QStringLiteral("/h/w.sqlite"));
    EXPECT_EQ(choice.target, QStringLiteral("/h/w.sqlite"));
    EXPECT_FALSE(choice.Warning().isEmpty());
    for (const QString& text : {computer.target, computer.error, choice.Why(), choice.Warning()}) {
      EXPECT_FALSE(text.contains(QStringLiteral("tajne"))) << text.toStdString();
    }
  }
}

TEST(ComputerDatabase, TheFirstSystemFolderThatSetsItWins) {
  testfiles::TempDir dir;
  const fs::path none = dir.path() / "none", empty = dir.path() / "empty", school = dir.path() / "school",
                 later = dir.path() / "later";
  WriteConf(empty, "[General]\nlanguage=pl\n");
  WriteConf(school, "[General]\ndatabase=\"/srv/klasa 5a, 5b.sqlite\"\n");
  WriteConf(later, "[General]\ndatabase=/srv/inna.sqlite\n");
  {
    ConfigDirs dirs(none.string() + ":" + empty.string() + ":" + school.string() + ":" + later.string());
    const ComputerDatabase computer = ComputerDatabase::Read();
    EXPECT_EQ(computer.target, QStringLiteral("/srv/klasa 5a, 5b.sqlite"));
    EXPECT_EQ(computer.file, QString::fromStdString((school / "trening" / "trening.conf").string()));
    EXPECT_TRUE(computer.Usable());
  }
  {
    // Unquoted, the comma would split the name: refused, never another file.
    WriteConf(school, "[General]\ndatabase=/srv/klasa 5a, 5b.sqlite\n");
    ConfigDirs dirs(school.string());
    const ComputerDatabase computer = ComputerDatabase::Read();
    EXPECT_FALSE(computer.Usable());
    EXPECT_TRUE(computer.error.contains(QStringLiteral("cudzysłów"))) << computer.error.toStdString();
  }
  {
    // Nothing set: the file an administrator would write is named.
    ConfigDirs dirs(none.string() + ":" + empty.string());
    const ComputerDatabase computer = ComputerDatabase::Read();
    EXPECT_TRUE(computer.target.isEmpty());
    EXPECT_TRUE(computer.error.isEmpty());
    EXPECT_EQ(computer.file, QString::fromStdString((none / "trening" / "trening.conf").string()));
  }
}

TEST(DatabaseChoice, CommandLineThenTheAccountsChoiceThenTheComputersThenTheDefaultFile) {
  const ComputerDatabase school =
      ComputerDatabase::FromText(QStringLiteral("/etc/xdg/trening/trening.conf"),
                                 QStringLiteral("postgresql://trening@serwer.szkola/trening"));
  const ComputerDatabase none = ComputerDatabase::FromText(QStringLiteral("/etc/xdg/trening/trening.conf"), QString());
  const QString home = QStringLiteral("/home/ala/.local/share/trening/trening.sqlite");
  struct Case {
    const char* commandLine;
    const char* account;
    bool computerSet;
    const char* target;
    DatabaseChoice::Origin origin;
  };
  using O = DatabaseChoice::Origin;
  const Case cases[] = {
      {"/srv/inna.sqlite", "/home/ala/moja.sqlite", true, "/srv/inna.sqlite", O::CommandLine},
      {"", "/home/ala/moja.sqlite", true, "/home/ala/moja.sqlite", O::Account},
      {"", "", true, "postgresql://trening@serwer.szkola/trening", O::Computer},
      {"", "", false, "/home/ala/.local/share/trening/trening.sqlite", O::Default},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const DatabaseChoice choice = DatabaseChoice::Resolve(QString::fromUtf8(c.commandLine), QString::fromUtf8(c.account),
                                                          c.computerSet ? school : none, home);
    EXPECT_EQ(choice.target, QString::fromUtf8(c.target));
    EXPECT_EQ(choice.origin, c.origin);
    EXPECT_TRUE(choice.Warning().isEmpty());
    // The dialog says where the computer's setting lives, whichever applies.
    EXPECT_TRUE(choice.Why().contains(QStringLiteral("/etc/xdg/trening/trening.conf"))) << choice.Why().toStdString();
  }

  // Chosen in "Baza wyników…": another database is the account's; the computer's again (with a
  // session password or not) follows the administrator.
  DatabaseChoice choice = DatabaseChoice::Resolve(QString(), QString(), school, home);
  choice.Chose(QStringLiteral("/home/ala/moja.sqlite"));
  EXPECT_EQ(choice.origin, O::Account);
  EXPECT_TRUE(choice.Why().contains(QStringLiteral("serwer.szkola"))) << "the overruled setting is named";
  choice.Chose(QStringLiteral("postgresql://trening:sesja@serwer.szkola/trening"));
  EXPECT_EQ(choice.origin, O::Computer);
}

TEST(DatabaseDialog, ShowsWhichDatabaseAppliesAndWhy) {
  const ComputerDatabase school =
      ComputerDatabase::FromText(QStringLiteral("/etc/xdg/trening/trening.conf"), QStringLiteral("/srv/wyniki.sqlite"));
  const DatabaseChoice choice = DatabaseChoice::Resolve(QString(), QString(), school, QStringLiteral("/h/w.sqlite"));
  DatabaseDialog dialog(StoreTarget::Parse(choice.target));
  EXPECT_TRUE(dialog.origin()->isHidden());
  dialog.ShowOrigin(choice.Why());
  EXPECT_FALSE(dialog.origin()->isHidden());
  EXPECT_TRUE(dialog.origin()->text().startsWith(QStringLiteral("Tę bazę ustawił administrator dla wszystkich kont")))
      << dialog.origin()->text().toStdString();
}

}  // namespace
