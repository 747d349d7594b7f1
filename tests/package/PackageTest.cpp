// The Debian package as built by `make package`: what it holds and where (dpkg-deb -c), what it
// depends on, what Debian's checkers say of it, and its installed layout run from a temporary
// root (dpkg-deb -x). Every case skips with the reason where the package or a tool is missing.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "host/DatabaseDialog.h"
#include "host/ResultsStore.h"
#include "host/StoreTarget.h"
#include "tests/common/TestFiles.h"
#include "tests/host/ReadOnlyFolder.h"

namespace {

namespace fs = std::filesystem;

struct Output {
  int status = -1;
  QString out;
  QString err;
};

Output Command(const QString& program, const QStringList& arguments,
           const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, arguments);
  Output result;
  // A generous watchdog, never a measure.
  if (!process.waitForStarted() || !process.waitForFinished(180 * 1000)) {
    process.kill();
    process.waitForFinished();
    result.err = QStringLiteral("%1 did not run to its end").arg(program);
    return result;
  }
  result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.out = QString::fromUtf8(process.readAllStandardOutput());
  result.err = QString::fromUtf8(process.readAllStandardError());
  return result;
}

bool Have(const char* tool) { return !QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(); }

class Package : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Have("dpkg-deb")) GTEST_SKIP() << "dpkg-deb is missing (scripts/install-deps installs dpkg-dev)";
    const QString arch = Command(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed();
    deb = QStringLiteral(KV_BUILD_DIR "/trening_" KV_VERSION "_%1.deb").arg(arch);
    if (!QFileInfo::exists(deb)) GTEST_SKIP() << "no package at " << deb.toStdString() << " (the package_build fixture)";
  }
  QString Field(const char* name) const {
    return Command(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QString::fromLatin1(name)}).out.trimmed();
  }
  // Unpacked once per case into a temporary root.
  const testfiles::TempDir& Root() {
    if (!root_) {
      root_ = std::make_unique<testfiles::TempDir>();
      const Output x = Command(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, QString::fromStdString(root_->str())});
      EXPECT_EQ(x.status, 0) << x.err.toStdString();
    }
    return *root_;
  }

  QString deb;

 private:
  std::unique_ptr<testfiles::TempDir> root_;
};

TEST_F(Package, HoldsTheProgramTheModuleAndTheirFilesAtTheirPlacesAndNothingElse) {
  const Output list = Command(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
  ASSERT_EQ(list.status, 0) << list.err.toStdString();
  // path → the link's target, or "" for a plain file.
  std::map<std::string, std::string> found;
  static const QRegularExpression line(QStringLiteral("^(\\S+)\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\S+\\s+\\./(\\S+?)(?: -> (\\S+))?$"));
  for (const QString& entry : list.out.split(u'\n', Qt::SkipEmptyParts)) {
    const auto m = line.match(entry);
    ASSERT_TRUE(m.hasMatch()) << entry.toStdString();
    if (m.captured(1).startsWith(u'd')) continue;
    EXPECT_EQ(m.captured(1).left(1) == u'l', !m.captured(3).isEmpty()) << entry.toStdString();
    found[m.captured(2).toStdString()] = m.captured(3).toStdString();
  }
  const std::map<std::string, std::string> expected = {
      {"usr/bin/trening", "../lib/trening/trening"},
      {"usr/lib/trening/trening", ""},
      {"usr/lib/trening/trening_secrets.so", ""},
      {"usr/lib/trening/qev_Kormelandistavur.so", ""},
      {"usr/lib/trening/qev_Kormelandistavur.dat", ""},
      {"usr/share/applications/" KV_APP_ID ".desktop", ""},
      {"usr/share/icons/hicolor/scalable/apps/trening.svg", ""},
      {"usr/share/metainfo/" KV_APP_ID ".metainfo.xml", ""},
      {"usr/share/man/man1/trening.1.gz", ""},
      {"usr/share/doc/trening/copyright", ""},
      {"usr/share/doc/trening/changelog.gz", ""},
      {"usr/share/doc/trening/README.md.gz", ""},
      {"usr/share/doc/trening/trening.conf.example", ""},
  };
  EXPECT_EQ(found, expected);

  EXPECT_EQ(Field("Package"), QStringLiteral("trening"));
  EXPECT_EQ(Field("Version"), QStringLiteral(KV_VERSION));
  // The binaries' libraries found by dpkg-shlibdeps, and what is loaded at run time by name.
  const QStringList depends = Field("Depends").split(QStringLiteral(", "));
  QStringList names;
  for (const QString& d : depends) names << d.section(u' ', 0, 0);
  for (const char* needed : {"libqt6widgets6", "libqt6sql6", "libqt6charts6", "libc6", "libqt6sql6-sqlite",
                             "libqt6sql6-psql", "qt6-translations-l10n", "libsdl2-2.0-0", "fonts-liberation"}) {
    EXPECT_TRUE(names.contains(QString::fromLatin1(needed))) << needed << " in " << Field("Depends").toStdString();
  }
  for (const QString& name : names) EXPECT_FALSE(name.endsWith(QStringLiteral("-dev"))) << "a build package: " << name.toStdString();
}

TEST_F(Package, DebiansCheckersFindNoError) {
  struct Check {
    const char* tool;
    QStringList arguments;
  };
  const QString root = QString::fromStdString(Root().str());
  const Check checks[] = {
      // Errors fail lintian; warnings and notes are for the maintainer to read.
      {"lintian", {QStringLiteral("--fail-on"), QStringLiteral("error"), deb}},
      {"desktop-file-validate", {root + QStringLiteral("/usr/share/applications/" KV_APP_ID ".desktop")}},
      {"appstreamcli",
       {QStringLiteral("validate"), QStringLiteral("--no-net"), root + QStringLiteral("/usr/share/metainfo/" KV_APP_ID ".metainfo.xml")}},
  };
  int ran = 0;
  for (const Check& check : checks) {
    if (!Have(check.tool)) continue;
    ++ran;
    const Output result = Command(QString::fromLatin1(check.tool), check.arguments);
    EXPECT_EQ(result.status, 0) << check.tool << ":\n" << result.out.toStdString() << result.err.toStdString();
    EXPECT_FALSE(result.out.contains(QRegularExpression(QStringLiteral("^E: "), QRegularExpression::MultilineOption)))
        << check.tool << ":\n" << result.out.toStdString();
  }
  if (ran == 0) GTEST_SKIP() << "none of lintian, desktop-file-validate, appstreamcli is installed";
}

// The options of --help are the options of the manual page: each has its .TP entry there.
TEST_F(Package, InstalledProgramHelpsInPolishAndItsManualPageHasEveryOption) {
  const std::string root = Root().str();
  const Output help = Command(QString::fromStdString(root + "/usr/bin/trening"), {QStringLiteral("--help")});
  ASSERT_EQ(help.status, 0) << help.err.toStdString();
  EXPECT_TRUE(help.out.contains(QStringLiteral("Opcje:"))) << help.out.toStdString();
  const Output man = Command(QStringLiteral("gzip"), {QStringLiteral("-dc"), QString::fromStdString(root + "/usr/share/man/man1/trening.1.gz")});
  ASSERT_EQ(man.status, 0) << man.err.toStdString();

  static const QRegularExpression option(QStringLiteral("(?<![\\w-])--?[A-Za-z?][A-Za-z0-9-]*"));
  const auto options = [](const QString& text) {
    QStringList found;
    for (auto it = option.globalMatch(text); it.hasNext();) found << it.next().captured(0);
    return found;
  };
  QStringList inHelp;
  for (const QString& line : help.out.split(u'\n')) {
    if (line.startsWith(QStringLiteral("  -"))) inHelp << options(line.trimmed().section(QStringLiteral("  "), 0, 0));
  }
  QStringList inMan;
  const QString page = man.out;
  const QString section = page.section(QStringLiteral(".SH OPCJE\n"), 1).section(QStringLiteral("\n.SH "), 0, 0);
  const QStringList lines = section.split(u'\n');
  for (int i = 0; i + 1 < lines.size(); ++i) {
    // groff's minus is \-
    if (lines[i] == QStringLiteral(".TP")) inMan << options(QString(lines[i + 1]).replace(QStringLiteral("\\-"), QStringLiteral("-")));
  }
  inHelp.sort();
  inMan.sort();
  EXPECT_GE(inHelp.size(), 6) << help.out.toStdString();
  EXPECT_EQ(inMan.join(u' ').toStdString(), inHelp.join(u' ').toStdString());
  for (const char* heading : {".SH PLIKI", ".SH ŚRODOWISKO", ".SH KOD WYJŚCIA"}) {
    EXPECT_TRUE(page.contains(QString::fromUtf8(heading))) << heading;
  }
}

// From the menu or from the shell the program is the same file: the module and its archive are
// found beside it, the logs go to the user's data folder, and the database is the account's own
// choice, else the one the administrator set for every account, never one with a password.
TEST_F(Package, InstalledLayoutTrainsIntoTheDatabaseThatAppliesAndLogsIntoTheUsersFolder) {
  const std::string root = Root().str();
  struct Case {
    const char* what;
    const char* computer;  // the value of `database` in the system file; "{home}" stands for the folder
    bool accountChose;
    const char* used;      // the database the run goes to, below the folder
    const char* said;      // a piece of what is said on stderr, or null
  };
  const Case cases[] = {
      {"the computer's database", "{home}/szkola.sqlite", false, "szkola.sqlite", nullptr},
      {"the account's own choice first", "{home}/szkola.sqlite", true, "moja.sqlite", nullptr},
      {"a password in the computer's setting", "postgresql://trening:tajne@localhost/trening", false,
       "data/trening/trening.sqlite", "nie została użyta: adres podaje hasło"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testfiles::TempDir home;
    const auto in = [&](const char* name) {
      return QString::fromUtf8(name).replace(QStringLiteral("{home}"), QString::fromStdString(home.str()));
    };
    fs::create_directories(home.path() / "etc" / "trening");
    testfiles::WriteBytes((home.path() / "etc" / "trening" / "trening.conf").string(),
                          "[General]\ndatabase=" + in(c.computer).toStdString() + "\n");
    if (c.accountChose) {
      fs::create_directories(home.path() / "config" / "trening");
      QSettings account(QString::fromStdString(home.file("config/trening/trening.conf")), QSettings::IniFormat);
      DatabaseDialog::Remember(account, StoreTarget::Parse(in("{home}/moja.sqlite")));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("HOME"), QString::fromStdString(home.str()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(home.file("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(home.file("data")));
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QString::fromStdString(home.file("etc")));

    // An installed folder is not written to: read-only as under /usr.
    ReadOnlyFolder readOnly(root + "/usr/lib/trening");
    const Output run = Command(QString::fromStdString(root + "/usr/bin/trening"),
                               {QStringLiteral("--autoplay"), QStringLiteral("--seconds"), QStringLiteral("1"),
                                QStringLiteral("--user"), QStringLiteral("Ala")},
                               env);
    ASSERT_EQ(run.status, 0) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Wyniki treningu"))) << run.out.toStdString();
    if (c.said != nullptr) {
      EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
    }
    EXPECT_FALSE(run.err.contains(QStringLiteral("tajne"))) << run.err.toStdString();
    for (const char* database : {"szkola.sqlite", "moja.sqlite", "data/trening/trening.sqlite"}) {
      if (std::string(database) != c.used) {
        EXPECT_FALSE(fs::exists(home.path() / database)) << database;
      }
    }
    {
      ResultsStore store;
      ASSERT_TRUE(store.Open(QString::fromStdString(home.file(c.used)))) << store.Error().toStdString();
      const auto user = store.UserNamed(QStringLiteral("Ala"));
      ASSERT_TRUE(user);
      EXPECT_EQ(store.Runs(user->id, QStringLiteral("Kormelandistavur")).size(), 1);
    }
    if (!readOnly.made()) {
      std::cout << "[ note ] the unpacked program's folder cannot be made read-only here (" << readOnly.reason()
                << "); where the logs go is not checked\n";
      continue;
    }
    EXPECT_FALSE(fs::exists(root + "/usr/lib/trening/Log"));
    const fs::path logs = home.path() / "data" / "trening" / "Log" / "qev_Kormelandistavur";
    ASSERT_TRUE(fs::is_directory(logs));
    EXPECT_FALSE(fs::is_empty(logs));
  }
}

}  // namespace
