// Building an answer: the cursor, putting an answer into the gap and taking it out, by keys,
// mouse, touch and the bar's buttons; the key-repeat lock; the skip, tempo and diagnostic keys;
// a task that cannot be drawn; a task across midnight.
#include <QTest>

#include "tests/screen/ScreenFixture.h"

namespace screentest {
namespace {

using Form = TKormelandistavurMainForm;

class AnsweringTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    PlainSettings(1);
  }
  std::string Correct() { return Task().answers[3]; }
  bool Shown(int col, int row) { return form->CellShown(col, row); }
  void Key(int key) {
    Drive(*form).FormKeyDown(key);
    Drive(*form).TimerOpoznienieTimer();
  }
  // The first sentence level holds no task; an empty segment keeps its level.
  void UseArchiveWithAnEmptyLevel() {
    testfiles::WriteBytes(dir.file("qev_Kormelandistavur.dat"),
                          BuildTestArchive("POZIOM\nPOZIOM\n1. Ala ma kota (psa, rybę, ptaka)\nPOZIOM\n1. X y z (a, b, c)\n",
                                           kPairs));
    SetField("EPoziomNizszy", 0);
  }
};

TEST_F(AnsweringTest, TheGridShowsTheTaskAndAShuffledSetOfAnswers) {
  StartRun();
  const CCwiczenie& t = Task();
  EXPECT_EQ(Text(0, 0), t.lines[0] + " ......");
  EXPECT_EQ(Text(1, 0), t.correctAnswer);
  EXPECT_FALSE(Shown(1, 0));
  std::vector<std::string> shown, answers(t.answers.begin(), t.answers.end());
  for (int r = 0; r < 4; ++r) shown.push_back(Text(2, r));
  std::sort(shown.begin(), shown.end());
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(shown, answers);
  EXPECT_TRUE(form->SDuzaRamka->isVisible());
  EXPECT_EQ(form->SDuzaRamka->penColor(), QColor(0xFC, 0xE9, 0x03));
  EXPECT_EQ(form->SKursor->brushColor(), QColor(0xFF, 0xFF, 0x00));

  // Every order of the answers comes up in time: the shuffle is the engine's permutation.
  std::set<std::string> orders;
  for (int i = 0; i < 400 && orders.size() < 24; ++i) {
    Drive(*form).ShuffleAnswers();
    std::string order;
    for (int r = 0; r < 4; ++r) order += Text(2, r) + "|";
    orders.insert(order);
  }
  EXPECT_EQ(orders.size(), 24u);
}

TEST_F(AnsweringTest, InsertPutsTheAnswerBoldIntoTheGapAndASecondReplacesIt) {
  StartRun();
  const std::string line = Task().lines[0];  // "Ala ma " and the like
  const std::string first = Text(2, 1);
  Insert(1);
  EXPECT_FALSE(Shown(2, 1));
  EXPECT_EQ(Text(0, 0), line + " " + first + ".");
  EXPECT_EQ(form->MarkLabel(0, 0)->Template().toStdString(), line + " ...");
  EXPECT_EQ(form->MarkLabel(0, 0)->MarkedText().toStdString(), line + " " + first);
  EXPECT_EQ(Text(1, 0), first);
  EXPECT_EQ(Task().filledCount, 1);
  EXPECT_EQ(Task().cursorCol, 0);
  EXPECT_EQ(Task().cursorRow, 0);

  const std::string second = Text(2, 3);
  Insert(3);
  EXPECT_TRUE(Shown(2, 1)) << "the first answer went back to its cell";
  EXPECT_FALSE(Shown(2, 3));
  EXPECT_EQ(Text(2, 1), first);
  EXPECT_EQ(Text(0, 0), line + " " + second + ".");
  EXPECT_EQ(Text(1, 0), second);

  // Backspace on the task line takes it out: the line reads as first shown.
  Key(platform::kKeyBackspace);
  EXPECT_EQ(Text(0, 0), line + " ......");
  EXPECT_TRUE(Shown(2, 3));
  EXPECT_EQ(Task().cursorCol, 2);
  EXPECT_EQ(Task().cursorRow, 3);
  EXPECT_EQ(Text(1, 0), "");
  EXPECT_EQ(Task().filledCount, 0);
  // Clearing needs the cursor on the task line.
  Insert(0);
  Drive(*form).PlaceCursor(2, 2);
  Key(platform::kKeyDelete);
  EXPECT_EQ(Task().filledCount, 1);
}

TEST_F(AnsweringTest, SpaceArrowsAndTabMoveTheCursorSkippingTheEmptiedCell) {
  StartRun();
  Insert(1);  // row 1 is now empty
  Key(platform::kKeySpace);
  EXPECT_EQ(Task().cursorCol, 2);
  EXPECT_EQ(Task().cursorRow, 0) << "the first shown answer";
  const int downs[] = {2, 3, 0};
  for (int row : downs) {
    Key(platform::kKeyDown);
    EXPECT_EQ(Task().cursorRow, row);
  }
  Key(platform::kKeyUp);
  EXPECT_EQ(Task().cursorRow, 3) << "wraps from row 0 to the last row";
  Key(platform::kKeyUp);
  EXPECT_EQ(Task().cursorRow, 2);
  Key(platform::kKeyUp);
  EXPECT_EQ(Task().cursorRow, 0) << "skips the emptied row 1";
  Key(platform::kKeyLeft);
  EXPECT_EQ(Task().cursorRow, 0);
  EXPECT_EQ(Task().cursorCol, 2);
  Drive(*form).FormKeyUp(platform::kKeyTab);
  Drive(*form).TimerOpoznienieTimer();
  EXPECT_EQ(Task().cursorCol, 0);
  // Arrows do nothing on the task line.
  Key(platform::kKeyDown);
  EXPECT_EQ(Task().cursorCol, 0);
  EXPECT_EQ(form->SKursor->geometry(), form->Cell(0, 0)->geometry().adjusted(-8, -8, 8, 8));
}

TEST_F(AnsweringTest, AHeldKeyActsOncePer200Milliseconds) {
  StartRun();
  // Auto-repeat: presses without the delay timer's tick in between.
  for (int i = 0; i < 5; ++i) Drive(*form).FormKeyDown(platform::kKeyDown);
  EXPECT_EQ(Task().cursorRow, 1);
  EXPECT_TRUE(form->TimerOpoznienie->isActive());
  EXPECT_EQ(form->TimerOpoznienie->interval(), 200);
  Drive(*form).TimerOpoznienieTimer();
  EXPECT_FALSE(form->TimerOpoznienie->isActive());
  for (int i = 0; i < 5; ++i) Drive(*form).FormKeyDown(platform::kKeyDown);
  EXPECT_EQ(Task().cursorRow, 2);
  // Handing in is locked the same way; GOTOWE is not.
  Drive(*form).FormKeyDown(platform::kKeyEnter);
  EXPECT_EQ(State(), RunState::Running);
  Bar().PGotowe->click();
  EXPECT_EQ(State(), RunState::Evaluating);
}

TEST_F(AnsweringTest, MouseAndTouch) {
  StartRun();
  const std::string line = Task().lines[0];
  // A click on an answer selects it; it does not insert.
  Drive(*form).LabelMouseDown(Form::CellIndex(2, 2), Qt::LeftButton);
  EXPECT_EQ(Task().cursorRow, 2);
  EXPECT_EQ(Task().filledCount, 0);
  // A right click does not select.
  Drive(*form).LabelMouseDown(Form::CellIndex(2, 3), Qt::RightButton);
  EXPECT_EQ(Task().cursorRow, 2);
  // A left press on the task line while an answer is selected inserts it.
  const std::string chosen = Text(2, 2);
  Drive(*form).LabelMouseDown(Form::CellIndex(0, 0), Qt::LeftButton);
  EXPECT_EQ(Text(0, 0), line + " " + chosen + ".");
  EXPECT_EQ(Task().cursorCol, 0);
  // A right press on the task line while the cursor is on it clears the gap.
  Drive(*form).LabelMouseDown(Form::CellIndex(0, 0), Qt::RightButton);
  EXPECT_EQ(Text(0, 0), line + " ......");
  EXPECT_TRUE(Shown(2, 2));

  // The emptied place of an inserted answer: its invisible shape catches the press and clears.
  Bar().PTak->click();  // the cursor is on row 2 again
  ASSERT_FALSE(Shown(2, 2));
  QTest::mousePress(form->answerTargets[2], Qt::LeftButton);
  EXPECT_TRUE(Shown(2, 2));
  EXPECT_EQ(Task().filledCount, 0);
  // Over a shown answer the shape selects like the cell.
  Drive(*form).ShapeMouseDown(1);
  EXPECT_EQ(Task().cursorRow, 1);

  // TAK, NIE and real presses on the labels.
  Bar().PTak->click();
  EXPECT_EQ(Task().filledCount, 1);
  Bar().PNie->click();
  EXPECT_EQ(Task().filledCount, 0);
  QTest::mousePress(form->MarkLabel(2, 3), Qt::LeftButton);
  EXPECT_EQ(Task().cursorRow, 3);
  QTest::mousePress(form->MarkLabel(0, 0), Qt::LeftButton);
  EXPECT_EQ(Task().filledCount, 1);
}

TEST_F(AnsweringTest, HandingInAnEmptyGapIsWrong) {
  StartRun();
  ASSERT_EQ(Text(1, 0), Task().correctAnswer);
  Drive(*form).FormKeyDown(platform::kKeyG);
  Tick(2);
  ASSERT_EQ(State(), RunState::Feedback);
  EXPECT_FALSE(Task().answerCorrect);
  EXPECT_EQ(Status(), "ŹLE");
  EXPECT_EQ(form->SDuzaRamka->penColor(), QColor(0xFF, 0, 0));
}

TEST_F(AnsweringTest, TheCorrectAnswerIsShownInTheGapAndFramed) {
  StartRun();
  AnswerAndHandIn(false);
  while (State() != RunState::ShowingAnswer) Tick();
  const std::string correct = Task().correctAnswer;
  EXPECT_EQ(Text(0, 0), Task().lines[0] + " " + correct + ".");
  EXPECT_EQ(form->MarkLabel(0, 0)->MarkedText().toStdString(), Task().lines[0] + " " + correct);
  const int row = AnswerRowOf(Task().answers[3]);
  for (int r = 0; r < 4; ++r) {
    EXPECT_TRUE(Shown(2, r));
    EXPECT_EQ(form->SRamkaOdpowiedzi[r]->isVisible(), r == row) << r;
  }
  EXPECT_EQ(form->SRamkaOdpowiedzi[row]->penColor(), QColor(0x59, 0xB3, 0x2F));
  EXPECT_EQ(form->SDuzaRamka->penColor(), QColor(0x59, 0xB3, 0x2F));
  EXPECT_FALSE(form->SKursor->isVisible());
  EXPECT_FALSE(ButtonShown("PTak"));
  while (State() != RunState::Running) Tick();
  for (int r = 0; r < 4; ++r) EXPECT_FALSE(form->SRamkaOdpowiedzi[r]->isVisible());
}

TEST_F(AnsweringTest, PairTasksGapInTheSecondLineWithoutAFullStop) {
  SetField("EPoziom", 4);  // the first pairs level
  StartRun();
  ASSERT_FALSE(form->sentenceMode);
  const CCwiczenie& t = Task();
  const std::string separator = Form::PairSeparator().toStdString();
  EXPECT_EQ(separator, "  ‹————›  ");
  EXPECT_EQ(Text(0, 0), t.pairWords[0] + separator + t.pairWords[1]);
  EXPECT_EQ(Text(0, 1), t.pairWords[2] + separator + "......");
  Insert(AnswerRowOf(t.answers[3]));
  EXPECT_EQ(Text(0, 1), t.pairWords[2] + separator + t.answers[3]);
  EXPECT_EQ(Task().cursorRow, 1);
  EXPECT_EQ(Text(1, 0), t.answers[3]);
  EXPECT_EQ(Text(1, 1), t.answers[3]);
  EXPECT_EQ(Task().filledCount, 2);
  Drive(*form).FormKeyDown(platform::kKeyEnter);
  Tick(2);
  EXPECT_TRUE(Task().answerCorrect);
}

TEST_F(AnsweringTest, AWordThatAlsoStandsInTheLineIsMarkedOnlyInTheGap) {
  Check("CkPoziomMaterial", true);
  SetField("EPoziomMaterial", 3);  // "Ogień jest gorący, a lód ... (gorący, ...)"
  StartRun();
  ASSERT_EQ(Task().lines[0], "Ogień jest gorący, a lód ");
  Insert(AnswerRowOf("gorący"));
  TCleverLabel* label = form->MarkLabel(0, 0);
  EXPECT_EQ(label->text().toStdString(), "Ogień jest gorący, a lód  gorący.");
  EXPECT_EQ(label->Template().toStdString(), "Ogień jest gorący, a lód  ...");
}

TEST_F(AnsweringTest, SkipTempoAndDiagnosticKeys) {
  StartRun();
  const int drawn = form->engine().levels.RemainingCount(0);
  Key(platform::kKeyAdd);
  EXPECT_EQ(form->engine().levels.RemainingCount(0), drawn - 1);
  EXPECT_TRUE(form->engine().answerRecords.empty()) << "a skipped task is not recorded";

  ControlPanel::SetTempoDialogDriverForTesting([](QWidget& dialog) {
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
      if (b->text() == QStringLiteral("szybkie")) b->setChecked(true);
    }
  });
  Key(platform::kKeyMultiply);
  ControlPanel::SetTempoDialogDriverForTesting(nullptr);
  EXPECT_EQ(form->run().tempo(), 3);
  EXPECT_EQ(form->engine().properties.tempo, 3);

  Drive(*form).FormKeyUp(platform::kKeyDivide);
  ASSERT_EQ(messages.messages.size(), 1u);
  const auto& m = messages.messages[0];
  EXPECT_EQ(m.buttons, platform::MessageButtons::Cancel);
  EXPECT_EQ(m.icon, platform::MessageIcon::Information);
  const std::string expectedStart = "Poziom abs. \t\t= \t1\nMateriał zbiorczy \t= \t[x]\nPoziom \t\t\t= \t1\n"
                                    "Materiał ćwicz. \t\t= \t[  ]\nPoziom \t\t\t= \t1\nKategoria \t\t= \t---\n";
  EXPECT_EQ(m.text.substr(0, expectedStart.size()), expectedStart);
  EXPECT_NE(m.text.find("\nZost./Wsz. \t\t= \t1 / 3\nWylosowane \t\t= \t"), std::string::npos) << m.text;
  EXPECT_NE(m.text.find("\nPrawidłowe \t\t= \t<" + Task().correctAnswer + ">\nFontSize \t\t= \t" +
                        std::to_string(form->MarkLabel(0, 0)->font().pointSize())),
            std::string::npos)
      << m.text;
}

TEST_F(AnsweringTest, QtKeyEventsReachTheForm) {
  StartRun();
  QTest::keyClick(form.get(), Qt::Key_0, Qt::KeypadModifier);  // keypad 0 inserts
  EXPECT_EQ(Task().filledCount, 1);
  Drive(*form).TimerOpoznienieTimer();
  QTest::keyClick(form.get(), Qt::Key_Tab);  // not focus navigation: the cursor moves
  EXPECT_EQ(Task().cursorCol, 2);
  Drive(*form).TimerOpoznienieTimer();
  QTest::keyClick(form.get(), Qt::Key_Return);
  EXPECT_EQ(State(), RunState::Evaluating);
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_EQ(State(), RunState::Ending);
}

TEST_F(AnsweringTest, ALevelWithoutTasksShowsTheErrorAndEscStillEnds) {
  UseArchiveWithAnEmptyLevel();
  Check("CkCzasReakcji", true);
  SetField("ECzasReakcji", 1);
  StartRun();
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text,
            "Moduł: " + dir.str() + "/qev_Kormelandistavur.so\nBłąd ustawienia wartości dla ćwiczenia.");
  EXPECT_EQ(State(), RunState::Running);
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_FALSE(Shown(c, r));
  }
  // Nothing to answer, nothing times out, nothing is recorded.
  Key(platform::kKeyInsert);
  Key(platform::kKeyEnter);
  Tick(200);
  EXPECT_EQ(State(), RunState::Running);
  EXPECT_TRUE(form->engine().answerRecords.empty());
  Drive(*form).FormKeyDown(platform::kKeyEscape);
  EXPECT_EQ(TicksToClose(), 8);
  ASSERT_EQ(DeliveredRecords().size(), 1u);
  EXPECT_EQ(DeliveredRecords()[0].record.Total, 0);
}

TEST_F(AnsweringTest, ALevelWithoutTasksStillEndsWhenTheTrainingTimeIsUp) {
  UseArchiveWithAnEmptyLevel();
  SetField("ECzasTreningu", 5);
  StartRun();
  ASSERT_EQ(messages.messages.size(), 1u);
  // The run ends on the tick that reaches its five minutes, not a tick before or after.
  const double limit = form->engine().runStart + 5 * 60 / platform::kSecondsPerDay;
  const double halfTick = 0.5 / platform::kSecondsPerDay;
  for (int i = 0; i < 400 && State() == RunState::Running; ++i) Tick();
  EXPECT_EQ(State(), RunState::TimeOver);
  EXPECT_NEAR(platform::Now(), limit, halfTick);
  EXPECT_EQ(Info(), "MINĄŁ CZAS TRENINGU");
  EXPECT_TRUE(form->run().finished());
  EXPECT_EQ(TicksToClose(), 8);
  ASSERT_EQ(DeliveredRecords().size(), 1u);
  EXPECT_EQ(DeliveredRecords()[0].record.Total, 0);
  EXPECT_EQ(DeliveredRecords()[0].record.UsrBreak, 0);
}

TEST_F(AnsweringTest, ATaskAcrossMidnightKeepsItsTimes) {
  Check("CkCzasReakcji", true);
  SetField("ECzasReakcji", 1);
  platform::SetNowForTesting(platform::EncodeDateTime(2026, 12, 22, 23, 59, 30));
  StartRun();  // the task starts at 23:59:36
  Tick(30);    // 00:00:06
  EXPECT_EQ(State(), RunState::Running);
  EXPECT_NEAR(Bar().clock->fill(), 0.5, 0.02);
  AnswerAndHandIn(true);
  Tick(7);
  ASSERT_EQ(form->engine().answerRecords.size(), 1u);
  const CWyniki& r = form->engine().answerRecords[0];
  EXPECT_NEAR(r.answerTime * platform::kSecondsPerDay, 32, 1e-3);

  // The next task starts at 00:00:13 and times out after a minute of work, not at once.
  Tick(59);
  EXPECT_EQ(State(), RunState::Running);
  Tick(2);
  EXPECT_EQ(State(), RunState::TimedOut);
}

}  // namespace
}  // namespace screentest
