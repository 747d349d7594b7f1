// Names a user may have and how they are matched, names shown as plain text, the start dialog,
// the keyboard and the chart's axes.
#include <gtest/gtest.h>

#include <QChart>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineSeries>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QValueAxis>

#include <cmath>
#include <memory>

#include "host/FileDialogs.h"
#include "host/HistoryView.h"
#include "host/PanelProperties.h"
#include "host/SettingsCaptions.h"
#include "settings/PanelCont.h"
#include "host/HostContext.h"
#include "host/LastUser.h"
#include "host/Localization.h"
#include "host/MainWindow.h"
#include "host/ProgressChart.h"
#include "host/ResultsView.h"
#include "host/UserDialog.h"
#include "host/UserNames.h"
#include "host/WindowFit.h"
#include "tests/common/TestFiles.h"

namespace {

// Refusal answers with the reason, or with an empty text for a good name. Folded gives the form
// two names are compared in; it is not meant to be shown.
TEST(UserNames, RefusalsSayWhyAndCaseFoldsTheWholeOfUnicode) {
  struct Refused {
    QString typed;
    const char* reason;  // a piece of the reason; empty: accepted
  };
  // Sixty characters, but 120 bytes in UTF-8, so the limit has to count characters for this name
  // to pass.
  const QString sixty = QString(60, QChar(0x017C));  // "ż" sixty times
  // Blanks alone count as empty, even with a tab among them, while a tab between letters is a
  // control character. U+202E, which turns the direction of writing, is refused with the same
  // words. Spaces at the ends and markup are accepted: the first are trimmed, the second is drawn
  // as it stands.
  for (const Refused& r : {Refused{QString(), "puste"}, Refused{QStringLiteral(" \t "), "puste"},
                           Refused{QStringLiteral("Ala\tMa"), "sterujących"},
                           Refused{QStringLiteral("\x1b[31mAla"), "sterujących"},
                           Refused{QStringLiteral("Ala\u202Eam"), "sterujących"},
                           Refused{sixty + u'a', "najwyżej 60"}, Refused{sixty, ""},
                           Refused{QStringLiteral("  Łucja Żółć  "), ""},
                           Refused{QStringLiteral("<b>Ala</b>"), ""}}) {
    const QString why = usernames::Refusal(r.typed);
    // An empty expected piece has its own branch because every text contains the empty one, so
    // contains() would pass for a refused name too.
    if (*r.reason == '\0') {
      EXPECT_TRUE(why.isEmpty()) << r.typed.toStdString() << ": " << why.toStdString();
    } else {
      EXPECT_TRUE(why.contains(QString::fromUtf8(r.reason))) << r.typed.toStdString() << ": " << why.toStdString();
    }
  }
  EXPECT_EQ(usernames::Cleaned(QStringLiteral("  Zosia ")), QStringLiteral("Zosia"));

  struct Pair {
    QString a, b;
    bool same;
  };
  // Folding goes beyond lower case: "ß" equals "ss", and a Z followed by a combining dot equals
  // the single letter "Ż". It does not drop accents, so "Lucja" and "Łucja" remain two learners.
  for (const Pair& p : {Pair{QStringLiteral("łucja żółć"), QStringLiteral("Łucja Żółć"), true},
                        Pair{QStringLiteral("ŁUCJA ŻÓŁĆ"), QStringLiteral("Łucja Żółć"), true},
                        Pair{QStringLiteral("STRASSE"), QStringLiteral("Straße"), true},
                        Pair{QStringLiteral("Z\u0307osia"), QStringLiteral("Żosia"), true},  // composed first
                        Pair{QStringLiteral("demo"), QStringLiteral("Demo"), true},
                        Pair{QStringLiteral("Lucja"), QStringLiteral("Łucja"), false},
                        Pair{QStringLiteral("Ala"), QStringLiteral("Ola"), false}}) {
    EXPECT_EQ(usernames::Folded(p.a) == usernames::Folded(p.b), p.same) << p.a.toStdString() << " / " << p.b.toStdString();
  }
  // Only the escape character is replaced. The harmless "[2J" after it stays, so the reader still
  // sees what the name held.
  EXPECT_EQ(usernames::Printable(QStringLiteral("a\x1b[2Jb")), QStringLiteral("a\uFFFD[2Jb"));
}

// "Kto ćwiczy?" and every list of names: the Polish alphabet, numbers by their value.
TEST(UserNames, NamesAreListedInThePolishAlphabetsOrder) {
  QStringList names;
  // Picked so that an order by character codes would fail: "ć", "ł" and "ś" must follow "c", "l"
  // and "s", small letters must mix with capitals, and "Ola 9" must come before "Ola 10".
  for (const char* n : {"Zenon", "łucja żółć", "Lucjan", "Adam", "ćma", "Cezary", "antek", "Ola 10", "Ola 9", "Ślimak", "Sara"}) {
    names << QString::fromUtf8(n);
  }
  const QString expected = QStringLiteral("Adam|antek|Cezary|ćma|Lucjan|łucja żółć|Ola 9|Ola 10|Sara|Ślimak|Zenon");
  // Sorting works on a copy. The dialog below is given the unsorted names and has to order them
  // itself.
  QStringList sorted = names;
  usernames::Sort(sorted);
  EXPECT_EQ(sorted.join(u'|'), expected);
  UserDialog dialog(names, QString());
  QStringList listed;
  for (int i = 0; i < dialog.list()->count(); ++i) listed << dialog.list()->item(i)->text();
  EXPECT_EQ(listed.join(u'|'), expected);

  // A refused name is quoted cut, never whole.
  const QString quoted = usernames::Quoted(QString(10000, u'x') + u'\x1b');
  EXPECT_EQ(quoted.size(), usernames::kMaxLength + 1);
  EXPECT_TRUE(quoted.endsWith(QChar(0x2026)));
  // A short name is not cut, but its control character is still replaced.
  EXPECT_EQ(usernames::Quoted(QStringLiteral("Ala\x1b")), QStringLiteral("Ala\uFFFD"));

  // A name an older database holds with a control character in it is listed harmless; choosing
  // it takes the name itself, which is then refused as any typed one.
  UserDialog older({QStringLiteral("Ola\x1b[2J")}, QString());
  EXPECT_EQ(older.list()->item(0)->text(), QStringLiteral("Ola\uFFFD[2J"));
  older.list()->setCurrentRow(0);
  // The list shows the replaced text while Name() returns the stored one, so the two must be kept
  // apart. Reading the name back from the item's text would choose somebody who does not exist.
  EXPECT_EQ(older.Name(), QStringLiteral("Ola\x1b[2J"));
}

// SetUser cleans the name, refuses a bad one and otherwise finds or creates its user. One learner
// typed in several ways must stay one row with one id.
TEST(UserNames, ANewNameFindsItsUserByTheFoldedLetters) {
  testfiles::TempDir dir;
  HostContext context;
  ASSERT_TRUE(context.store.Open(QString::fromStdString(dir.file("db.sqlite"))));
  ASSERT_TRUE(context.SetUser(QStringLiteral("Łucja Żółć")));
  const int lucja = context.user.id;
  // Small letters and outer spaces lead to the same id, and the spelling stored first is kept.
  ASSERT_TRUE(context.SetUser(QStringLiteral("  łucja żółć ")));
  EXPECT_EQ(context.user.id, lucja);
  EXPECT_EQ(context.user.name, QStringLiteral("Łucja Żółć"));
  EXPECT_EQ(context.store.Users().size(), 1);

  // The store itself gives the same learner, past the context's own choice.
  EXPECT_EQ(context.store.UserNamed(QStringLiteral("ŁUCJA ŻÓŁĆ"))->id, lucja);

  // A refused name must fail before it reaches the database, so the number of users stays at one.
  EXPECT_FALSE(context.SetUser(QStringLiteral("Ala\nMa")));
  EXPECT_FALSE(context.SetUser(QString(61, u'a')));
  EXPECT_EQ(context.store.Users().size(), 1);
}

// Qt's labels guess the format of a text by default and would render this name as HTML. The test
// tells the two renderings apart by the size the label asks for.
TEST(PlainText, AHostileNameIsDrawnAsItsCharacters) {
  const QString name = QStringLiteral("<img src=\"x.png\"><b>Ala</b>");
  testfiles::TempDir dir;
  HostContext context;
  ASSERT_TRUE(context.store.Open(QString::fromStdString(dir.file("db.sqlite"))));
  ASSERT_TRUE(context.SetUser(name));
  MainWindow window(context);
  ResultsView results(name + QStringLiteral(": Próba, trening nr 1"), RunRecord{}, std::nullopt, QString());
  HistoryView history(name, QStringLiteral("Próba"), {});

  // Each heading is measured against two labels with the same text, font, wrapping and least
  // width, so the text format is the only difference left between them.
  for (QLabel* heading : {window.userLabel(), results.heading(), history.heading()}) {
    QLabel plain(heading->text());
    plain.setTextFormat(Qt::PlainText);
    plain.setFont(heading->font());
    plain.setWordWrap(heading->wordWrap());
    plain.setMinimumWidth(heading->minimumWidth());
    QLabel rich(heading->text());
    rich.setTextFormat(Qt::RichText);
    rich.setFont(heading->font());
    rich.setWordWrap(heading->wordWrap());
    rich.setMinimumWidth(heading->minimumWidth());
    // The name is in the text unchanged. Escaping it would be wrong for a plain label, which would
    // show the escapes.
    EXPECT_TRUE(heading->text().contains(name));
    // Laid out as its characters, not as a picture and bold text.
    EXPECT_EQ(heading->sizeHint(), plain.sizeHint()) << heading->text().toStdString();
    // Shows that the measure can tell the formats apart; if both labels had one size, the check
    // above would mean nothing.
    EXPECT_NE(heading->sizeHint(), rich.sizeHint()) << heading->text().toStdString();
  }
}

// The remembered name belongs to one database path, since the same name in another database may be
// nobody.
TEST(UserDialog, TheLastUserIsPreselectedTypingGoesToTheNameAndEnterChooses) {
  testfiles::TempDir dir;
  const QString file = QString::fromStdString(dir.file("trening.ini"));
  lastuser::Save(file, QStringLiteral("/a.sqlite"), QStringLiteral("Zosia"));
  EXPECT_EQ(lastuser::Load(file, QStringLiteral("/a.sqlite")), QStringLiteral("Zosia"));
  EXPECT_TRUE(lastuser::Load(file, QStringLiteral("/b.sqlite")).isEmpty());  // another database: nobody

  const QStringList users{QStringLiteral("Antek"), QStringLiteral("Zosia")};
  {
    UserDialog dialog(users, QStringLiteral("Zosia"));
    dialog.show();
    // focusWidget() gives the child that holds the focus within the dialog, even if the window
    // system has not made the window active.
    EXPECT_EQ(dialog.focusWidget(), dialog.edit());
    EXPECT_EQ(dialog.list()->currentItem()->text(), QStringLiteral("Zosia"));
    // Enter is pressed without touching the field, so the preselected name alone must be enough to
    // accept.
    QTest::keyClick(dialog.edit(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Name(), QStringLiteral("Zosia"));
  }
  {
    // Typed letters replace the preselected name; a refused one says why and Enter waits.
    UserDialog dialog(users, QStringLiteral("Zosia"));
    dialog.show();
    // If the preselected name were not replaced by the first letter, this would read "ZosiaOla" or
    // similar.
    QTest::keyClicks(dialog.edit(), QStringLiteral("Ola"));
    EXPECT_EQ(dialog.Name(), QStringLiteral("Ola"));
    // One character over the limit of 60. The field takes it whole, so the dialog can explain the
    // refusal instead of cutting the name silently.
    dialog.edit()->setText(QString(61, u'x'));
    EXPECT_FALSE(dialog.choose()->isEnabled());
    EXPECT_TRUE(dialog.reason()->text().contains(QStringLiteral("60")));
    // The key must not get past the disabled button: an accepted dialog would have closed.
    QTest::keyClick(dialog.edit(), Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
  }
}

TEST(Keyboard, EnterPressesTheFocusedButtonOfTheMainWindow) {
  testfiles::TempDir dir;
  HostContext context;
  ASSERT_TRUE(context.store.Open(QString::fromStdString(dir.file("db.sqlite"))));
  MainWindow window(context);
  // The captions are compared with their "&", which marks the letter pressed with Alt. The five
  // letters S, U, H, K and Z differ, so each one reaches a single button of these.
  QList<QPushButton*> buttons = window.findChildren<QPushButton*>();
  QStringList mnemonics;
  for (QPushButton* b : buttons) mnemonics << b->text();
  for (const char* text : {"&Start", "&Ustawienia", "&Historia", "&Klasa", "&Zakończ"}) {
    EXPECT_TRUE(mnemonics.contains(QString::fromUtf8(text))) << text;
  }

  // A button with no dialog around it is not auto-default, so Qt does not promise that Enter
  // presses it; EnterPresses has to add that.
  QPushButton button(QStringLiteral("&Dalej"));
  windowfit::EnterPresses(&button);
  QSignalSpy clicked(&button, &QPushButton::clicked);
  // Return and the keypad's Enter are two different key codes and both must click. The letter A
  // must not, so three keys give two clicks.
  QTest::keyClick(&button, Qt::Key_Return);
  QTest::keyClick(&button, Qt::Key_Enter);
  QTest::keyClick(&button, Qt::Key_A);
  EXPECT_EQ(clicked.count(), 2);
}

// The CSV and PDF dialogs open in the user's Documents folder, then in the folder used last
// while it is there, never in whatever folder the program was started from.
TEST(FileDialogs, SavingStartsInDocumentsThenInTheLastFolderUsed) {
  testfiles::TempDir home;
  // Both variables belong to the whole process, so their values are kept to be put back at the
  // end.
  const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", QByteArray::fromStdString(home.str()));
  // Qt looks in the configuration folder for the user's own choice of a Documents folder. With
  // this unset it looks under the temporary home, where there is none, and falls back to Documents
  // in it.
  qunsetenv("XDG_CONFIG_HOME");
  const QString root = QString::fromStdString(home.str());
  const QString documents = root + QStringLiteral("/Documents"), used = root + QStringLiteral("/raporty");

  EXPECT_EQ(filedialogs::StartFolder(QString()), root);  // no Documents folder: the home folder
  // Made only now, after the check without them, since StartFolder looks at what exists when it is
  // called.
  ASSERT_TRUE(QDir().mkpath(documents));
  ASSERT_TRUE(QDir().mkpath(used));
  struct Case {
    QString remembered, start;
  };
  // Nothing remembered, a folder still there, and one that is gone: "usunięty" is never created,
  // so the choice falls back to Documents.
  for (const Case& c : {Case{QString(), documents}, Case{used, used},
                        Case{root + QStringLiteral("/usunięty"), documents}}) {
    EXPECT_EQ(filedialogs::StartFolder(c.remembered), c.start) << c.remembered.toStdString();
    // The dialog is built and examined without being shown. It has no parent, so the pointer here
    // owns it.
    std::unique_ptr<QFileDialog> dialog(filedialogs::MakeSaveDialog(
        nullptr, QStringLiteral("Raport PDF"), QStringLiteral("raport-Zosia.pdf"), QStringLiteral("Pliki PDF (*.pdf)"),
        c.remembered));
    EXPECT_EQ(dialog->directory().absolutePath(), c.start);
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    // The suggested name must already be joined to the start folder, since this is the path
    // offered for saving.
    EXPECT_EQ(dialog->selectedFiles().front(), c.start + QStringLiteral("/raport-Zosia.pdf"));
  }
  qputenv("HOME", oldHome);
  // A variable that had no value before is left unset rather than set to an empty one.
  if (!oldConfig.isEmpty()) qputenv("XDG_CONFIG_HOME", oldConfig);
}

// A run that only matters for its levels. Passing false for tasks leaves Total at 0, and the
// charts take such a run as one without results.
RunRecord AtLevels(int from, int to, bool tasks = true) {
  RunRecord r;
  r.LevelStart = from;
  r.LevelStop = to;
  r.Total = tasks ? 10 : 0;
  return r;
}

// The axis leaves a level of room beside the levels used but stays within 1 to 22: runs over 4 to
// 9 give 3 to 10, and 20 to 22 give 19 to 22. A single level 1 still gets an axis up to 3. Over
// the whole scale the labels go by twos. The start level 100 of a run without tasks must not
// stretch the axis.
TEST(ProgressChart, LevelsAreWholeNumbersOverTheLevelsUsed) {
  struct Case {
    QList<RunRecord> runs;
    double min, max, interval;
  };
  for (const Case& c : {Case{{AtLevels(1, 1)}, 1, 3, 1},                           // one run at level 1
                        Case{{AtLevels(4, 6), AtLevels(6, 9)}, 3, 10, 1},
                        Case{{AtLevels(100, 0, false)}, 1, 22, 2},                  // no level reached: the scale
                        Case{{AtLevels(1, 22)}, 1, 22, 2},
                        Case{{AtLevels(20, 22)}, 19, 22, 1}}) {
    const progresschart::Axis a = progresschart::LevelAxis(c.runs);
    EXPECT_EQ(a.min, c.min);
    EXPECT_EQ(a.max, c.max);
    EXPECT_EQ(a.interval, c.interval);
    EXPECT_EQ(a.anchor, a.min);  // ticks on whole levels
  }
  // With one run the ends must lie on either side of 1; an axis from 1 to 1 would have no width to
  // draw the point in.
  const progresschart::Axis one = progresschart::RunAxis(1);
  EXPECT_EQ(one.interval, 1);
  EXPECT_LT(one.min, 1);
  EXPECT_GT(one.max, 1);
  EXPECT_EQ(progresschart::RunAxis(100).interval, 10);

  // A single training is a labelled point.
  std::unique_ptr<QChart> chart(progresschart::Make({AtLevels(100, 0, false), AtLevels(4, 6)}));
  // The first run has no tasks, so each series holds one point, that of the second run. The label
  // belongs to a series, and only one of them may carry it, or the texts would overlap.
  QStringList labels;
  for (QAbstractSeries* s : chart->series()) {
    const auto* series = static_cast<QLineSeries*>(s);
    EXPECT_EQ(series->count(), 1);
    if (series->pointLabelsVisible()) labels << series->pointLabelsFormat();
  }
  ASSERT_EQ(labels.size(), 1);
  // 6 is the level the run ended on, not the 4 it began with.
  EXPECT_TRUE(labels[0].contains(QStringLiteral("poziom 6"))) << labels[0].toStdString();
}

// The levels are of no interest here, only the score; without tasks the score must be ignored.
RunRecord Scored(float score, bool tasks = true) {
  RunRecord r = AtLevels(2, 3, tasks);
  r.Score = score;
  return r;
}

// Corrections and time-outs take a score below 0: the axis must reach every score, or the
// point is drawn outside the chart.
TEST(ProgressChart, ScoreAxisReachesEveryStoredScore) {
  struct Case {
    QList<RunRecord> runs;
    double min, max;
  };
  // The usual axis is 0 to 100 and grows only for scores outside it: -71.43 moves the lower end to
  // -100, while -5 and 131 give -50 to 150.
  for (const Case& c : {Case{{}, 0, 100},
                        Case{{Scored(48.5f), Scored(93)}, 0, 100},
                        Case{{Scored(-71.43f), Scored(20)}, -100, 100},
                        Case{{Scored(-300, false), Scored(10)}, 0, 100},  // a run without tasks has no point
                        Case{{Scored(-5), Scored(131)}, -50, 150}}) {
    const progresschart::Axis a = progresschart::ScoreAxis(c.runs);
    EXPECT_EQ(a.min, c.min);
    EXPECT_EQ(a.max, c.max);
    EXPECT_EQ(a.anchor, 0);  // 0 is always a tick
    // Zero must be a tick, so the lower end has to be a whole number of steps from it. For a
    // negative end fmod may give -0, which still compares equal to 0.
    EXPECT_EQ(std::fmod(a.min, a.interval), 0);
    // At most six steps keeps the labels apart: over -50 to 150 a step must be at least 33.3.
    EXPECT_LE((a.max - a.min) / a.interval, 6);
  }
  std::unique_ptr<QChart> chart(progresschart::Make({Scored(-71.43f), Scored(12)}));
  // Asks for the axis the first series is attached to, because the chart can have more than one
  // vertical axis.
  const QList<QAbstractAxis*> left = chart->axes(Qt::Vertical, chart->series().front());
  ASSERT_EQ(left.size(), 1);
  EXPECT_LE(static_cast<QValueAxis*>(left[0])->min(), -71.43);
}

}  // namespace

namespace {

// A run's settings read under the page's own captions, not as control names.
TEST(SettingsCaptions, ARunsSettingsReadAsThePageShowsThem) {
  // A fresh page with its default values. It supplies the captions below, while the values come
  // from the text in props.
  TKormelandistavurPanelForm form;
  QString props = panelprops::Read(form.Panel_Kormelandistavur);
  // Changes settings in the stored text and not in the controls, as if an older run were read
  // beside a page set otherwise. The last two pairs move the choice from one radio button to
  // another.
  for (const auto& [from, to] : {std::pair{"CBSzybkosc=normalne", "CBSzybkosc=szybkie"},
                                 std::pair{"CkCzasReakcji=0", "CkCzasReakcji=1"},
                                 std::pair{"ECzasReakcji=3", "ECzasReakcji=5"},
                                 std::pair{"RBAnalogie=0", "RBAnalogie=1"},
                                 std::pair{"RBAnalogieWZdaniu=1", "RBAnalogieWZdaniu=0"}}) {
    // A text that is not there would be replaced nowhere without a word, so a renamed control or a
    // changed default stops the test here.
    ASSERT_TRUE(props.contains(QString::fromUtf8(from))) << from;
    props.replace(QString::fromUtf8(from), QString::fromUtf8(to));
  }
  QStringList lines;
  for (const SettingLine& l : ReadableSettings(form.Panel_Kormelandistavur, props)) {
    EXPECT_FALSE(l.caption.startsWith(QStringLiteral("Kormelandistavur"))) << l.caption.toStdString();
    lines << l.group + u'|' + l.caption + u'|' + l.value;
  }
  // Each line is group, caption and value. Lines not changed above, such as 30 minutes and 80 %,
  // show the defaults with their units, and a choice between radio buttons reads as one line with
  // the chosen button's caption.
  for (const char* line : {"Ustawienia podstawowe|Tempo zadania|szybkie",
                           "Ustawienia podstawowe|Czas reakcji [min]|5",
                           "Ustawienia podstawowe|Czas treningu [min]|30",
                           "Materiał ćwiczeniowy|Materiał ćwiczeniowy|analogie - pary",
                           "Materiał ćwiczeniowy|Poziom trudności|wyłączone",
                           "Progi poziomu trudności|wyższy|80 %",
                           "Inf. zwrotna o wykonaniu|wzrokowa|tak"}) {
    EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line << "\n" << lines.join(u'\n').toStdString();
  }
  // Without the page the names are all there is.
  const QList<SettingLine> bare = ReadableSettings(nullptr, QStringLiteral("KormelandistavurCBSzybkosc=szybkie; "));
  ASSERT_EQ(bare.size(), 1);
  // With no page to ask, the full control name serves as the caption, so the setting is still
  // listed.
  EXPECT_EQ(bare[0].caption, QStringLiteral("KormelandistavurCBSzybkosc"));
}

}  // namespace

namespace {

// Qt's own buttons and dialogs in Polish, and Polish formats where the system has only C.
TEST(Localization, QtsOwnTextsAndTheFormatsArePolish) {
  ASSERT_TRUE(localization::UsePolish(*qApp)) << "qtbase_pl.qm (qt6-translations-l10n) is missing";
  // The captions of standard buttons come from Qt's own translations, so they turn Polish only if
  // the translator is really installed. The "&" is removed because its place in the word does not
  // matter here.
  QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Anuluj"));
  EXPECT_EQ(box.button(QDialogButtonBox::Save)->text().remove(u'&'), QStringLiteral("Zachowaj"));
  // A system with a language of its own may have other formats, so these are checked only where it
  // has none.
  if (QLocale::system().language() == QLocale::C) {
    EXPECT_EQ(QLocale().toString(1.5, 'f', 1), QStringLiteral("1,5"));
    EXPECT_EQ(QLocale().toString(QDate(2026, 12, 24), QLocale::ShortFormat), QStringLiteral("24.12.2026"));
  }
  QLocale::setDefault(QLocale::system());
}

}  // namespace
