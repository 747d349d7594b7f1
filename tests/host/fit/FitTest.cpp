// Every window of the host at QT_SCALE_FACTOR=2 on a 1024 x 768 screen (512 x 384 in the
// windows' own pixels): it stays inside the screen's available area, its closing button can be
// reached, and the history chart's labels keep room to be read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QValueAxis>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "host/ClassRosterDialog.h"
#include "host/ClassView.h"
#include "host/HistoryView.h"
#include "host/HostContext.h"
#include "host/MainWindow.h"
#include "host/ResultsView.h"
#include "host/TaskAnalysisView.h"
#include "tests/host/AnswerFixtures.h"
#include "host/SettingsDialog.h"
#include "host/TeacherGate.h"
#include "host/TeacherPasswordDialog.h"
#include "host/UserDialog.h"
#include "platform/OffscreenScreen.h"
#include "settings/PanelCont.h"
#include "tests/common/TestFiles.h"

namespace {

// Run n of a made-up course: each is a day later, a level higher and a point better than the one
// before, so run 12 starts at 46012.5, stops at level 15 and scores 82.
RunRecord Sample(int n) {
  RunRecord r;
  r.StartTime = 46000.5 + n;
  r.LevelStart = 2;
  r.LevelStop = 3 + n;
  r.Correct = 7;
  r.Total = 9;
  r.Score = 70.0f + static_cast<float>(n);
  r.Props = QStringLiteral("KormelandistavurCBSzybkosc=szybkie; ");
  return r;
}

// Searches nested children too and compares the whole text, with the & of its shortcut: "Zamknij"
// would not find "&Zamknij". Gives nullptr when no button matches.
QPushButton* Button(QWidget& window, const QString& text) {
  for (QPushButton* b : window.findChildren<QPushButton*>()) {
    if (b->text() == text) return b;
  }
  return nullptr;
}

// Shows the window, measures it and closes it without destroying it, so a caller can change its
// state and pass it again. A missing button ends only this helper: the test goes on, with that
// window left open.
void ExpectFits(QWidget& window, const QString& closing) {
  window.show();
  // The layout and the frame take their final sizes while the events of showing are handled;
  // measured earlier, they could be stale.
  QApplication::processEvents();
  const QRect screen = window.screen()->availableGeometry();
  EXPECT_TRUE(screen.contains(window.frameGeometry()))
      << window.windowTitle().toStdString() << ": " << window.frameGeometry().width() << "x"
      << window.frameGeometry().height() << " on " << screen.width() << "x" << screen.height();
  QPushButton* button = Button(window, closing);
  ASSERT_NE(button, nullptr) << closing.toStdString();
  // A button's own position is relative to its parent widget, so it is mapped to the window before
  // the two are compared.
  const QRect at(button->mapTo(&window, QPoint(0, 0)), button->size());
  EXPECT_TRUE(window.rect().contains(at)) << closing.toStdString() << " outside " << window.windowTitle().toStdString();
  window.close();
}

// Readable, not only fitting: every labelled tick of the chart's two value axes has a line of
// text's height, or Qt Charts cuts the labels to "…".
void ExpectReadableChart(HistoryView& history) {
  // Shown again because ExpectFits has closed it, and the plot area is to be that of a laid-out
  // window.
  history.show();
  QApplication::processEvents();
  QChart* chart = history.chart()->chart();
  const double plot = chart->plotArea().height();
  ASSERT_GT(plot, 0);
  for (QAbstractAxis* a : chart->axes(Qt::Vertical)) {
    const auto* axis = static_cast<QValueAxis*>(a);
    // The 1 counts the tick at the lower end: an axis from -100 to 100 with a tick every 50 gives
    // 200 / 50 + 1 = 5 labels.
    const double labels = std::floor((axis->max() - axis->min()) / axis->tickInterval()) + 1;
    EXPECT_GE(plot / labels, QFontMetrics(axis->labelsFont()).height())
        << axis->titleText().toStdString() << ": " << labels << " labels in " << plot << " px";
  }
  history.close();
}

TEST(Fit, EveryWindowKeepsInsideTheScreenAtScaleTwo) {
  // Without the doubled scale the windows would have all 1024 x 768 pixels to themselves and the
  // checks below would prove little.
  ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), 2.0);
  testfiles::TempDir modules, data;
  std::filesystem::copy_file(std::string(KV_FAKE_MODULE_DIR) + "/qev_Fake.so", modules.file("qev_Fake.so"));
  HostContext context;
  ASSERT_TRUE(context.store.Open(QString::fromStdString(data.file("db.sqlite"))));
  context.LoadModules(QString::fromStdString(modules.str()), qApp, QGuiApplication::primaryScreen());
  // Comes before the runs, which are stored under context.user.id.
  ASSERT_TRUE(context.SetUser(QStringLiteral("Zosia")));
  QList<RunRecord> runs;
  // The runs are kept twice: the list is handed straight to the results and history windows, the
  // store to the class windows.
  for (int n = 1; n <= 12; ++n) {
    runs << Sample(n);
    context.store.AddRun(context.user.id, QStringLiteral("Kormelandistavur"), n, Sample(n));
  }

  MainWindow main(context);
  ExpectFits(main, QStringLiteral("&Zakończ"));
  UserDialog users({QStringLiteral("Zosia"), QStringLiteral("Antek")}, QStringLiteral("Zosia"));
  ExpectFits(users, QStringLiteral("&Wybierz"));

  TKormelandistavurPanelForm form;
  // The list counts from 0, so runs[10] is run 11, the one before runs.back().
  ResultsView results(QStringLiteral("Zosia: Kormelandistavur, trening nr 12"), runs.back(), runs[10],
                      QStringLiteral("Zapisano w bazie wyników."), form.Panel_Kormelandistavur);
  QList<TaskAnswer> answers;
  for (int n = 1; n <= 10; ++n) {
    // Answers 4 and 8 have no word and both flags set, 2, 6 and 10 have a word and the first flag,
    // the odd ones a word and neither.
    answers << fixtures::Answer(n, QStringLiteral("Zdanie numer %1 z luką na końcu, jak w zadaniu: ......").arg(n),
                                QStringLiteral("słowo"), n % 4 == 0 ? QString() : QStringLiteral("las"), n % 2 == 0,
                                n % 4 == 0);
  }
  results.SetAnswers(answers);
  ExpectFits(results, QStringLiteral("&Zamknij"));
  // The mistakes keep a few lines in sight where the window scrolls to them.
  EXPECT_GE(results.mistakes()->height(), 3 * results.mistakes()->fontMetrics().lineSpacing());
  // click() works on the closed window too; the next call shows it in its changed state.
  results.detailsButton()->click();
  ExpectFits(results, QStringLiteral("&Zamknij"));
  // A copy, since the long name's window below takes the unchanged runs.
  QList<RunRecord> withNegative = runs;
  withNegative[0].Score = -71.43f;  // the score axis from -100 to 100
  HistoryView history(QStringLiteral("Zosia"), QStringLiteral("Kormelandistavur"), withNegative);
  ExpectFits(history, QStringLiteral("&Zamknij"));
  ExpectReadableChart(history);
  // Only the current tab's page is visible, so the second needs its own pass.
  history.tabs()->setCurrentIndex(1);
  ExpectFits(history, QStringLiteral("&Zamknij"));
  TaskAnalysisView analysis(QStringLiteral("Kormelandistavur"), QStringLiteral("Kormelandistavur"),
                            {{QStringLiteral("jak w oknie Klasa: grupa 5a (uczniów: 24)"), {1, 2}}}, QDate(2026, 12, 1),
                            QDate(2026, 12, 31));
  analysis.SetAnalysis(fixtures::SmallAnalysis());
  ExpectFits(analysis, QStringLiteral("&Zamknij"));
  // A name an older version let in, one word of ten thousand letters.
  HistoryView longName(QString(10000, u'x'), QStringLiteral("Kormelandistavur"), runs);
  // A word without spaces offers no place to wrap, so a label demanding its full width would push
  // the window far past 512 pixels.
  ExpectFits(longName, QStringLiteral("&Zamknij"));
  ClassView klasa(context.store, QStringLiteral("Kormelandistavur"));
  // As a teacher sees it, with the class list's and the password's buttons.
  klasa.SetTeacherActions([] {}, [] {}, QStringLiteral("Ustaw &hasło nauczyciela…"));
  ExpectFits(klasa, QStringLiteral("&Zamknij"));
  ClassRosterDialog roster(context.store);
  ExpectFits(roster, QStringLiteral("Zam&knij"));
  TeacherGate gate;
  TeacherPasswordDialog ask(gate, QString());
  ExpectFits(ask, QStringLiteral("&Anuluj"));
  TeacherPasswordDialog set;
  ExpectFits(set, QStringLiteral("&Anuluj"));
  {
    SettingsDialog settings(form.Panel_Kormelandistavur, QStringLiteral("Ustawienia"));
    ExpectFits(settings, QStringLiteral("&Zamknij"));
  }
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Set before the QApplication is built, since Qt reads it while starting up; the 1 replaces a
  // value already in the environment.
  setenv("QT_SCALE_FACTOR", "2", 1);
  platform::UseOffscreenScreen(1024, 768);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
