// What the windows show of the answers: a run's mistakes in "Wyniki treningu", "Do powtórki" in
// Historia and "Analiza zadań", from fixtures and through the store's worker on a real file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QScatterSeries>
#include <QScreen>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>

#include "host/HistoryView.h"
#include "host/HostContext.h"
#include "host/MistakeList.h"
#include "host/ResultsView.h"
#include "host/TaskAnalysisView.h"
#include "platform/Clock.h"
#include "tests/common/TestFiles.h"
#include "tests/host/AnswerFixtures.h"

namespace {

using fixtures::Answer;

// A run with tasks; its other figures do not matter here.
RunRecord Trained() {
  RunRecord r;
  r.StartTime = platform::EncodeDateTime(2026, 12, 3, 10, 0, 0);
  r.Correct = 2;
  r.Total = 5;
  return r;
}

TEST(MistakeList, ARunListsEveryTaskNotRightAtTheFirstTryWithTheWordsChosen) {
  // One answer for each outcome: right at once, wrong to the end, wrong and then corrected, and
  // timed out with no word chosen. The first must be left out, and the other three keep their
  // order.
  const QList<TaskAnswer> answers = {
      Answer(1, QStringLiteral("Zimą pada ......"), QStringLiteral("śnieg"), QStringLiteral("śnieg"), true),
      Answer(2, QStringLiteral("Ryba pływa w ......"), QStringLiteral("rzece"), QStringLiteral("lesie"), false),
      Answer(3, QStringLiteral("Ptak ma <b>gniazdo</b> na ......"), QStringLiteral("drzewie"), QStringLiteral("dom"),
             true),
      Answer(4, QStringLiteral("Pszczoła mieszka w ......"), QStringLiteral("ulu"), QString(), false, true),
  };
  struct Expected {
    const char* text;
    const char* answer;
  };
  const Expected expected[] = {
      {"Ryba pływa w ......", "wybrano: lesie · prawidłowo: rzece"},
      {"Ptak ma <b>gniazdo</b> na ......", "wybrano: dom · prawidłowo: drzewie (potem poprawiono)"},
      {"Pszczoła mieszka w ......", "nie wybrano słowa, minął czas · prawidłowo: ulu"},
  };
  const QList<mistakelist::Line> lines = mistakelist::OfRun(answers);
  // Stops the test here if the count is wrong, because the loop below reads three lines by index.
  ASSERT_EQ(lines.size(), 3);
  ResultsView view(QStringLiteral("Ala"), Trained(), std::nullopt, QStringLiteral("zapisano"));
  view.SetAnswers(answers);
  // Read back as plain text: had the browser taken the <b> tags of the third sentence as markup,
  // they would be missing here.
  const QString shown = view.mistakes()->toPlainText();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].text, QString::fromUtf8(expected[i].text));
    EXPECT_EQ(mistakelist::AnswerText(lines[i]), QString::fromUtf8(expected[i].answer));
    // The material's text is drawn as its characters, markup and all.
    EXPECT_TRUE(shown.contains(QString::fromUtf8(expected[i].text))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QString::fromUtf8(expected[i].answer))) << shown.toStdString();
  }
  EXPECT_FALSE(shown.contains(QStringLiteral("Zimą")));
  // The window is never shown in this test, so isVisible would be false for everything in it.
  // isVisibleTo asks whether the widget would appear along with its window.
  EXPECT_TRUE(view.mistakes()->isVisibleTo(&view));
  EXPECT_TRUE(view.mistakesNote()->text().startsWith(QStringLiteral("Zadania z błędem: 3 z 4.")));
  EXPECT_TRUE(view.mistakesNote()->text().contains(mistakelist::kWhatCounts));

  // All right at the first try: a line that says so, no empty box.
  view.SetAnswers({answers[0]});
  EXPECT_TRUE(view.mistakesNote()->isVisibleTo(&view));
  EXPECT_TRUE(view.mistakesNote()->text().startsWith(QStringLiteral("Bez błędów")));
  EXPECT_FALSE(view.mistakes()->isVisibleTo(&view));
  // A module that reports no answers: no section to be wrong in.
  view.SetAnswers({});
  EXPECT_FALSE(view.mistakesNote()->isVisibleTo(&view));
}

// Gives null for a cell without an item, so callers check the number of rows first.
QTableWidgetItem* Cell(TaskAnalysisView& view, int row, TaskAnalysisView::Column column) {
  return view.table()->item(row, column);
}

// The task of each row, by its place in the fixture's list.
QList<int> Order(TaskAnalysisView& view) {
  const taskanalysis::Analysis a = fixtures::SmallAnalysis();
  QList<int> order;
  for (int r = 0; r < view.table()->rowCount(); ++r) {
    for (int i = 0; i < a.tasks.size(); ++i) {
      // The text works as a key because the fixture builds it from part, level and place, which no
      // two tasks share. The result lists, from the top row down, each row's index in the fixture.
      if (Cell(view, r, TaskAnalysisView::kText)->text() == a.tasks[i].text) order << i;
    }
  }
  return order;
}

TEST(TaskAnalysisView, SortsByTheFiguresExplainsEachFlagAndLeavesThinFiguresEmpty) {
  // The decimal comma in "12,0" comes from this locale. It applies to the whole program, so the
  // system's is set again at the end.
  QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
  TaskAnalysisView view(QStringLiteral("Kormelandistavur"), QStringLiteral("Kormelandistavur"), {}, QDate(2026, 12, 1),
                        QDate(2026, 12, 31));
  // Until an analysis arrives the view says that it is counting, and there is nothing to export.
  EXPECT_EQ(view.status()->text(), QStringLiteral("Liczę…"));
  EXPECT_FALSE(view.exportButton()->isEnabled());
  view.SetAnalysis(fixtures::SmallAnalysis());
  ASSERT_EQ(view.table()->rowCount(), 4);
  EXPECT_EQ(Order(view), (QList<int>{0, 1, 2, 3}));

  // As numbers, not as texts ("100%" < "40%" < "5%", "0,9" < "12,0" < "2,5"); the empty first.
  struct Sorted {
    TaskAnalysisView::Column column;
    QList<int> order;
  };
  // The shares are 40 of 100, none for the thin task, 2 of 40 and 19 of 20: empty, 5%, 40%, 95%
  // gives {1, 2, 0, 3}. The medians are 12.0, none, 2.5 and 0.9 seconds, and the counts 100, 9, 40
  // and 20; both give {1, 3, 2, 0}.
  for (const Sorted& s : {Sorted{TaskAnalysisView::kFirstRight, {1, 2, 0, 3}},
                          Sorted{TaskAnalysisView::kMedian, {1, 3, 2, 0}},
                          Sorted{TaskAnalysisView::kShown, {1, 3, 2, 0}}}) {
    view.table()->sortByColumn(s.column, Qt::AscendingOrder);
    EXPECT_EQ(Order(view), s.order) << s.column;
  }
  // Three tasks share part 1, so their rows are not assumed but looked up again after sorting.
  view.table()->sortByColumn(TaskAnalysisView::kPart, Qt::AscendingOrder);
  const QList<int> order = Order(view);
  // Gives the present row of a task named by its index in the fixture, so the checks below do not
  // depend on how equal parts are ordered.
  auto row = [&](int task) { return static_cast<int>(order.indexOf(task)); };

  EXPECT_EQ(Cell(view, row(0), TaskAnalysisView::kFirstRight)->text(), QStringLiteral("40%"));
  // The median is kept in milliseconds and shown in seconds with one decimal: 12000 becomes 12,0.
  EXPECT_EQ(Cell(view, row(0), TaskAnalysisView::kMedian)->text(), QStringLiteral("12,0"));
  EXPECT_EQ(Cell(view, row(0), TaskAnalysisView::kTopWrong)->text(), QStringLiteral("kot"));
  // The share of the commonest wrong word is taken from all answers to the task: 30 of 100.
  EXPECT_EQ(Cell(view, row(0), TaskAnalysisView::kTopWrongShare)->text(), QStringLiteral("30%"));
  // Nine answers: the count, and nothing drawn from it.
  EXPECT_EQ(Cell(view, row(1), TaskAnalysisView::kShown)->text(), QStringLiteral("9"));
  // All nine answers were right, which would read 100%, but a share of so few is not shown. The
  // fixture also gives this task -1 as its median, the mark for none.
  for (const auto column : {TaskAnalysisView::kFirstRight, TaskAnalysisView::kMedian, TaskAnalysisView::kTopWrong,
                            TaskAnalysisView::kTopWrongShare}) {
    EXPECT_TRUE(Cell(view, row(1), column)->text().isEmpty()) << column;
  }
  EXPECT_TRUE(view.minimumNote()->isVisibleTo(&view));
  EXPECT_TRUE(view.minimumNote()->text().contains(QString::number(taskflags::kMinTaskAnswers)));
  EXPECT_TRUE(view.minimumNote()->text().contains(QString::number(taskflags::kMinLevelAnswers)));

  // Each mark with the sentence that explains it; a task without any has no tip.
  const QTableWidgetItem* flagged = Cell(view, row(2), TaskAnalysisView::kFlags);
  EXPECT_TRUE(flagged->text().contains(QString::fromStdString(taskflags::FlagName(taskflags::kAmbiguous))));
  EXPECT_TRUE(flagged->text().contains(QStringLiteral("łatwy poziom")));
  EXPECT_TRUE(flagged->toolTip().contains(QString::fromStdString(taskflags::FlagExplanation(taskflags::kAmbiguous))));
  EXPECT_TRUE(flagged->toolTip().contains(QString::fromStdString(taskflags::LevelFlagExplanation())));
  EXPECT_TRUE(Cell(view, row(0), TaskAnalysisView::kFlags)->toolTip().isEmpty());

  // The chart: a point per level with enough answers, the easier level marked.
  int points = 0;
  QList<QPointF> marked;
  // The marked levels are in a scatter series. Whatever else the chart holds is read as line
  // series, and their points are added up over all of them.
  for (QAbstractSeries* s : view.chart()->chart()->series()) {
    if (auto* scatter = qobject_cast<QScatterSeries*>(s)) marked = scatter->points();
    else points += static_cast<int>(static_cast<QLineSeries*>(s)->count());
  }
  // Three levels go in and two points come out: the last has 20 answers, too few for a point.
  EXPECT_EQ(points, 2);
  // The height is the level's own share, 30 of 40, so 75. It does not come from the level's one
  // task, which has 2 of 40.
  EXPECT_EQ(marked, (QList<QPointF>{QPointF(2, 75)}));

  // An empty analysis after a full one must take the table away again and switch the export off.
  view.SetAnalysis({});
  EXPECT_TRUE(view.emptyNote()->isVisibleTo(&view));
  EXPECT_FALSE(view.table()->isVisibleTo(&view));
  EXPECT_FALSE(view.exportButton()->isEnabled());
  QLocale::setDefault(QLocale::system());
}

TEST(TaskAnalysisView, TheExportWritesTheAnalysisCsvWithAByteOrderMark) {
  TaskAnalysisView view(QStringLiteral("Kormelandistavur"), QStringLiteral("Kormelandistavur"), {}, QDate(2026, 12, 1),
                        QDate(2026, 12, 31));
  const taskanalysis::Analysis analysis = fixtures::SmallAnalysis();
  view.SetAnalysis(analysis);
  EXPECT_TRUE(view.exportButton()->isEnabled());
  testfiles::TempDir dir;
  const QString path = QString::fromStdString(dir.file("analiza.csv"));
  QString error;
  ASSERT_TRUE(view.WriteCsv(path, &error)) << error.toStdString();
  // Compared byte by byte with the three bytes of the UTF-8 mark in front, so a change of line
  // ends or encoding while writing would show.
  EXPECT_EQ(QByteArray::fromStdString(testfiles::ReadBytes(path.toStdString())),
            QByteArray("\xEF\xBB\xBF") + taskanalysis::Csv(analysis).toUtf8());
  // A missing folder is not created: the call returns false and puts its reason in Polish into the
  // error text.
  EXPECT_FALSE(view.WriteCsv(QString::fromStdString(dir.file("nie/ma/x.csv")), &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("nie ma folderu "))) << error.toStdString();
}

// What the worker gives is what the view shows: the analysis or its reason, the review or its.
TEST(AnswerViews, AreReadOnTheWorkerAndShowWhatTheStoreGivesOrWhy) {
  testfiles::TempDir data;
  HostContext context;
  ASSERT_TRUE(context.OpenStore(QString::fromStdString(data.file("db.sqlite"))));
  ASSERT_TRUE(context.SetUser(QStringLiteral("Zosia")));
  // Fetches the store's connection by name; false means that it is not opened here if it should be
  // closed.
  const QSqlDatabase db = QSqlDatabase::database(context.store.ConnectionName(), false);

  // The empty dates leave the choice of the period to the view. The worker is passed in, so the
  // view starts its reading by itself.
  TaskAnalysisView analysis(QStringLiteral("Fake"), QStringLiteral("Fake"),
                            {{QStringLiteral("Zosia"), {context.user.id}}}, QDate(), QDate(), nullptr, &context.worker);
  EXPECT_EQ(analysis.status()->text(), QStringLiteral("Liczę…"));
  // The answer comes from another thread, so the test waits until the text changes, for at most 30
  // seconds.
  context.WaitFor([&] { return analysis.status()->text() != QStringLiteral("Liczę…"); }, 30000);
  QString error;
  // The same question is put to the database directly, with the dates read back from the view so
  // that both cover the same period. Either outcome is accepted, figures or an error, as long as
  // the view shows the same one.
  const auto computed = taskanalysis::Compute(db, {QStringLiteral("Fake"), analysis.from()->date(), analysis.to()->date(),
                                                   {context.user.id}},
                                              &error);
  if (computed) {
    EXPECT_EQ(analysis.table()->rowCount(), computed->tasks.size());
  } else {
    EXPECT_TRUE(analysis.status()->text().startsWith(QStringLiteral("Nie można teraz policzyć analizy zadań. ") + error))
        << analysis.status()->text().toStdString();
  }
  // The period was the exercise's, up to today.
  EXPECT_EQ(analysis.to()->date(), QDate::currentDate());

  HistoryView history(QStringLiteral("Zosia"), QStringLiteral("Fake"), {});
  history.ReadReview(context.worker, context.user.id, context.user.name, QStringLiteral("Fake"));
  // The note changes before ReadReview returns, which is what lets the wait below recognise the
  // answer by the text changing again.
  EXPECT_EQ(history.reviewNote()->text(), QStringLiteral("Wczytywanie…"));
  context.WaitFor([&] { return history.reviewNote()->text() != QStringLiteral("Wczytywanie…"); }, 30000);
  const auto review = taskanalysis::ToReview(db, context.user.id, QStringLiteral("Fake"), HistoryView::kReviewTrainings,
                                             &error);
  if (review) {
    // The note stands in for an empty list, so it must be hidden exactly when there are tasks to
    // repeat.
    EXPECT_EQ(!history.reviewNote()->isHidden(), review->isEmpty());
  } else {
    EXPECT_EQ(history.reviewNote()->text(), QStringLiteral("Nie można teraz odczytać listy do powtórki. ") + error);
  }

  // A database that cannot be read: the reason, in Polish.
  StoreWorker closed;
  // This worker was given no database. The same view is used, so its note first has to go back to
  // the waiting text, or the wait below would end at once on the old answer.
  history.ReadReview(closed, 0, QStringLiteral("Zosia"), QStringLiteral("Fake"));
  context.WaitFor([&] { return history.reviewNote()->text() != QStringLiteral("Wczytywanie…"); }, 30000);
  EXPECT_TRUE(history.reviewNote()->text().startsWith(QStringLiteral("Nie można teraz odczytać listy do powtórki. ")));
  // The fixed opening is 44 characters long, so a text of more than 50 shows that a reason follows
  // it.
  EXPECT_GT(history.reviewNote()->text().size(), 50);
}

TEST(AnswerViews, ReviewListsTheTasksOrSaysThereAreNone) {
  HistoryView history(QStringLiteral("Zosia"), QStringLiteral("Kormelandistavur"), {});
  taskanalysis::Mistake m;
  m.text = QStringLiteral("Sowa poluje ......");
  m.chosen = QStringLiteral("rano");
  m.rightWord = QStringLiteral("nocą");
  history.SetReview({m});
  // The number of tasks stands in the tab's title. The ampersand marks the shortcut letter and is
  // part of the text that Qt gives back.
  EXPECT_EQ(history.tabs()->tabText(1), QStringLiteral("Do &powtórki (1)"));
  EXPECT_TRUE(history.review()->toPlainText().contains(QStringLiteral("wybrano: rano · prawidłowo: nocą")));
  EXPECT_TRUE(history.reviewNote()->isHidden());
  // An empty list after a full one swaps the two: the note returns and the list goes.
  history.SetReview({});
  EXPECT_FALSE(history.reviewNote()->isHidden());
  EXPECT_TRUE(history.reviewNote()->text().startsWith(QStringLiteral("Nie ma nic do powtórki")));
  EXPECT_TRUE(history.review()->isHidden());
}

// At 1024 x 768 (the scale of 2 is the fit program's): the new windows inside the screen, the
// mistakes in sight without scrolling.
TEST(AnswerViews, FitTheScreenWithTheirLists) {
  QList<TaskAnswer> answers;
  // The first word is right only where n divides by three, so 8 of the 12 are wrong at the first
  // try. With their long sentences they give the list more than a few lines to show.
  for (int n = 1; n <= 12; ++n) {
    answers << Answer(n, QStringLiteral("Długie zdanie numer %1, które ma lukę na samym końcu, jak to w zadaniu ......").arg(n),
                      QStringLiteral("słowo"), n % 3 == 0 ? QStringLiteral("słowo") : QStringLiteral("las"), n % 2 == 0);
  }
  ResultsView results(QStringLiteral("Zosia: Kormelandistavur, trening nr 3"), Trained(), Trained(),
                      QStringLiteral("Zapisano w bazie wyników."));
  results.SetAnswers(answers);
  HistoryView history(QStringLiteral("Zosia"), QStringLiteral("Kormelandistavur"), {Trained()});
  // Tab 1 is the review, so the window is measured with that page in front.
  history.tabs()->setCurrentIndex(1);
  TaskAnalysisView analysis(QStringLiteral("Kormelandistavur"), QStringLiteral("Kormelandistavur"), {}, QDate(2026, 12, 1),
                            QDate(2026, 12, 31));
  analysis.SetAnalysis(fixtures::SmallAnalysis());
  for (QWidget* w : std::initializer_list<QWidget*>{&results, &history, &analysis}) {
    // The frame's size is known only once the window has been shown and its events handled. The
    // frame includes the title bar, and the available area leaves out what the desktop keeps for
    // itself.
    w->show();
    QApplication::processEvents();
    EXPECT_TRUE(w->screen()->availableGeometry().contains(w->frameGeometry())) << w->windowTitle().toStdString();
    w->close();
  }
  results.show();
  QApplication::processEvents();
  // The list's corner is given in its own coordinates, so it is moved into the window's before
  // asking whether the whole list lies inside.
  const QRect list(results.mistakes()->mapTo(&results, QPoint(0, 0)), results.mistakes()->size());
  EXPECT_TRUE(results.rect().contains(list));
  // Room for at least six lines of text, which is three mistakes of two lines each.
  EXPECT_GE(list.height(), 3 * results.fontMetrics().lineSpacing() * 2);
}

}  // namespace
