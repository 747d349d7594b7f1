// The form fills its screen and lays the grid out by the layout rules, in both modes, at the
// size of the screen the test program runs on (1024 x 768, and 1920 x 1080 in two more programs,
// one of them at twice the scale).
#include <QFontMetrics>
#include <QFrame>
#include <QTimer>
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "platform/Shape.h"
#include "tests/screen/ScreenFixture.h"

namespace screentest {
namespace {

using Form = TKormelandistavurMainForm;

// The layout as its rules give it, computed here step by step.
struct Expected {
  // The rectangles of the cells and bar in pixels. The frame stands 8 px clear of the text lines
  // on each side, the width of its pen.
  QRect bar, centre, line1, line2, frame;
  // The four answer cells from top to bottom, index 0 being the first row of column 2.
  std::array<QRect, 4> answers;
};

// Works in whole pixels, so the order of the divisions counts: each quotient is cut before it is
// used further. On 1024 x 768 the bar is 96 high, which leaves H = 672, e = 74 and f = 179.
Expected Layout(int cw, int ch, bool sentence) {
  Expected x;
  const int barHeight = ch / 8;
  x.bar = QRect(0, ch - barHeight, cw, barHeight);
  // The centre takes what the bar leaves, not 7/8 worked out apart, so the two meet without a gap
  // or overlap even when the height is no multiple of 8.
  x.centre = QRect(0, 0, cw, ch - barHeight);
  const int W = cw, H = ch - barHeight, e = H / 9, f = H * 8 / 30;
  if (sentence) {
    const int left = W / 50;
    // On 1024 x 768 this gives left = 20, y = 179 - 37 = 142, width 984 and height 74; the frame
    // is then 1000 x 90 at (12, 134).
    x.line1 = QRect(left, static_cast<int>(f - e * 0.5), W - 2 * left, H / 9);
    // A sentence has one line, so the second cell lies exactly on the first. Which of them can be
    // seen is a matter for CellShown, not for the geometry.
    x.line2 = x.line1;
    x.frame = QRect(left - 8, x.line1.y() - 8, x.line1.width() + 16, x.line1.height() + 16);
  } else {
    // The product e * 1.6 is a double and the cut comes after the subtraction: 179 - 118.4 = 60.6
    // gives y = 60. Cutting 118.4 first would give 61 and miss by a pixel.
    x.line1 = QRect(W / 4, static_cast<int>(f - e * 1.6), W / 2, H / 9);
    x.line2 = QRect(W / 4, x.line1.y() + H / 9 + 8, W / 2, H / 9);
    // One frame goes round both lines and the 8 px between them. With line2 at 60 + 74 + 8 = 142
    // its height is 142 + 74 - 60 + 16 = 172.
    x.frame = QRect(W / 4 - 8, x.line1.y() - 8, W / 2 + 16, (x.line2.y() + H / 9 - x.line1.y()) + 16);
  }
  for (int k = 1; k <= 4; ++k) {
    // The answers share their right edge with the text line. In sentence mode x = 20 + 984 - 256 =
    // 748, and the rows start at 179 + 74 * k: 253, 327, 401 and 475, each 67 high.
    x.answers[k - 1] = QRect(x.line1.x() + x.line1.width() - W / 4, f + e * k, W / 4, H / 10);
  }
  return x;
}

// The helpers look at the form as it stands, so a run must have been started first. A failed
// ASSERT inside a helper leaves that helper but not the test that called it.
class GridGeometryTest : public ScreenTest {
 protected:
  void ExpectLayout(bool sentence) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The expected layout is computed from the screen's size, so a form of another size would make
    // each later comparison meaningless; hence ASSERT.
    ASSERT_EQ(form->geometry(), screen);
    const Expected x = Layout(screen.width(), screen.height(), sentence);
    EXPECT_EQ(Bar().geometry(), x.bar);
    EXPECT_EQ(form->CenterPanel->geometry(), x.centre);
    EXPECT_EQ(form->Cell(0, 0)->geometry(), x.line1);
    EXPECT_EQ(form->Cell(0, 1)->geometry(), x.line2);
    EXPECT_EQ(form->SDuzaRamka->geometry(), x.frame);
    // The cells not used for a text line of their own, rows 2 and 3 of column 0 and the whole of
    // column 1, are stacked on the first line in both modes.
    for (int r = 2; r < 4; ++r) EXPECT_EQ(form->Cell(0, r)->geometry(), x.line1);
    for (int r = 0; r < 4; ++r) EXPECT_EQ(form->Cell(1, r)->geometry(), x.line1);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(form->Cell(2, k)->geometry(), x.answers[k]) << k;
      // Each answer has a frame 8 px larger on each side and a target of exactly the cell's size.
      // The three must move together when the layout changes.
      EXPECT_EQ(form->SRamkaOdpowiedzi[k]->geometry(), x.answers[k].adjusted(-8, -8, 8, 8));
      EXPECT_EQ(form->answerTargets[k]->geometry(), x.answers[k]);
    }
    // Shapes and labels fill their cells.
    for (int i = 0; i < Form::kCells; ++i) {
      // Comparing geometry() with the cell's rect() also requires the child to sit at (0, 0) of
      // its cell, not just to have the same size.
      EXPECT_EQ(form->cellShapes[i]->geometry(), form->cells[i]->rect());
      EXPECT_EQ(form->markLabels[i]->geometry(), form->cells[i]->rect());
    }
    // Holds while the cursor is on the first answer, so call this before a test moves the cursor.
    EXPECT_EQ(form->SKursor->geometry(), form->Cell(2, 0)->geometry().adjusted(-8, -8, 8, 8));
  }

  // One shared size for the twelve labels: no fitted text would allow a point less, and at least
  // one has reached its cell less the margin (or the size is 40, or a point more would be taller
  // than the lowest cell). Every label holds the font's full height, descenders included.
  void ExpectFittedFont() {
    // The first label's size stands for the shared one; the loop below holds the other labels to
    // it.
    const int s = form->MarkLabel(0, 0)->font().pointSize();
    int lowest = form->cells[0]->height();
    for (int i = 0; i < Form::kCells; ++i) {
      EXPECT_EQ(form->markLabels[i]->font().pointSize(), s);
      const QFontMetrics metrics(form->markLabels[i]->font());
      EXPECT_GE(form->markLabels[i]->height(), metrics.height()) << "label " << i;
      lowest = std::min(lowest, form->cells[i]->height());
    }
    ASSERT_GE(s, 1);
    ASSERT_LE(s, 40);
    const CCwiczenie& t = Task();
    const bool pairs = t.kind == 2;
    // The gap to be filled is in the first line of a sentence but in the second line of a pair
    // task, so the texts that include an answer are measured against that row.
    const int gapRow = pairs ? 1 : 0;
    const QString start = pairs ? QString::fromStdString(t.pairWords[2]) + Form::PairSeparator()
                                : QString::fromStdString(t.lines[0]);
    struct Fit {
      QString text;
      int limit;
    };
    std::vector<Fit> fits;
    // Text lines keep 80 px of their width free and answers 40. On 1024 x 768 that leaves 984 - 80
    // = 904 for a sentence, 512 - 80 = 432 for a pair line and 256 - 40 = 216 for an answer.
    const int lineLimit = form->Cell(0, gapRow)->width() - 80;
    // Each possible answer is measured in the line, not just the right one, because the size must
    // not depend on which answer is chosen.
    for (const std::string& a : t.answers) fits.push_back({start + "......" + QString::fromStdString(a), lineLimit});
    fits.push_back({form->MarkLabel(0, gapRow)->text(), lineLimit});
    if (pairs) fits.push_back({form->MarkLabel(0, 0)->text(), form->Cell(0, 0)->width() - 80});
    for (int r = 0; r < 4; ++r) fits.push_back({form->MarkLabel(2, r)->text(), form->Cell(2, r)->width() - 40});
    // Two reasons to stop growing that have nothing to do with width: the upper limit of 40, and a
    // next size too tall for the lowest cell.
    bool reached = s == 40 || QFontMetrics(QFont(QStringLiteral("Arial"), s + 1)).height() > lowest;
    for (const Fit& fit : fits) {
      // QFont needs a point size above 0, so at s = 1 the smaller font is size 1 as well and the
      // check below is skipped.
      const int below = QFontMetrics(QFont(QStringLiteral("Arial"), std::max(1, s - 1))).horizontalAdvance(fit.text);
      const int at = QFontMetrics(QFont(QStringLiteral("Arial"), s)).horizontalAdvance(fit.text);
      if (s > 1) {
        EXPECT_LT(below, fit.limit) << fit.text.toStdString();
      }
      // With the check above this pins s to the first size at which some text reaches its limit:
      // one point less and each text is still under it. A text may therefore touch its limit at s
      // itself.
      if (at >= fit.limit) reached = true;
    }
    EXPECT_TRUE(reached);
  }
};

TEST_F(GridGeometryTest, SentenceLayoutAndFont) {
  PlainSettings(1);
  StartRun();
  ASSERT_TRUE(form->sentenceMode);
  ExpectLayout(true);
  ExpectFittedFont();
  EXPECT_TRUE(form->CellShown(0, 0));
  EXPECT_FALSE(form->CellShown(0, 1));
  // The smaller quotient wins, so a wide screen is bound by its height: 1920 x 1080 gives min(45,
  // 60) = 45, while 1024 x 768 gives 32 both ways.
  EXPECT_EQ(form->LInfo->font().pointSize(), std::min(form->height() / 24, form->width() / 32));
  EXPECT_EQ(form->LInfo->geometry(),
            QRect(0, form->height() / 3 - form->height() / 24, form->width(), form->height() / 12));
  // The second message begins where the first ends: at height 768 LInfo runs from 224 to 288, and
  // 32 + 256 = 288.
  EXPECT_EQ(form->LSecInfo->y(), form->height() / 24 + form->height() / 3);
}

TEST_F(GridGeometryTest, PairLayoutAndFont) {
  PlainSettings(1);
  // The field counts levels from 1, so 4 stands for level 3 inside the engine, which brings pair
  // tasks.
  SetField("EPoziom", 4);
  StartRun();
  ASSERT_FALSE(form->sentenceMode);
  ExpectLayout(false);
  ExpectFittedFont();
  EXPECT_TRUE(form->CellShown(0, 1));
}

TEST_F(GridGeometryTest, ASentenceLevelGivingWayToPairsRelaysTheGridBeforeTheTask) {
  PlainSettings(2);
  SetField("EPoziom", 2);  // one task; a right answer moves up past the last sentence level
  StartRun();
  // The sentence layout is confirmed first, so that the pair layout found later can only come from
  // laying the grid out again during the run.
  ExpectLayout(true);
  AnswerAndHandIn(true);
  while (State() != RunState::Running) Tick();
  ASSERT_EQ(Task().kind, 2);
  EXPECT_FALSE(form->sentenceMode);
  ExpectLayout(false);
  ExpectFittedFont();
}

TEST_F(GridGeometryTest, ObjectNamesAndKinds) {
  MakeForm();
  auto named = [&](const QString& name) { return form->findChild<QObject*>(name); };
  const char* const labels[] = {"LInfo", "LSecInfo"};
  for (const char* name : labels) {
    QObject* o = named(QString::fromLatin1(name));
    ASSERT_NE(o, nullptr) << name;
    // Comparing the meta objects asks for exactly this class. A cast or findChild<QLabel*> would
    // also accept a subclass.
    EXPECT_EQ(o->metaObject(), &QLabel::staticMetaObject);
  }
  EXPECT_EQ(named("CenterPanel")->metaObject(), &QFrame::staticMetaObject);
  for (int col = 0; col < 3; ++col) {
    for (int row = 0; row < 4; ++row) {
      // The column gives the tens and the row, counted from 1, the units: column 2, row 3 is 24.
      // The numbers 5 to 10 and 15 to 20 do not occur.
      const QString n = QString::number(col * 10 + row + 1);
      ASSERT_NE(named("Panel" + n), nullptr) << n.toStdString();
      EXPECT_EQ(named("Panel" + n)->metaObject(), &QFrame::staticMetaObject);
      EXPECT_EQ(named("Shape" + n)->metaObject(), &TShape::staticMetaObject);
      ASSERT_NE(named("Label" + n), nullptr);
      EXPECT_TRUE(static_cast<QLabel*>(named("Label" + n))->text().isEmpty());
    }
  }
  for (const char* name : {"SDuzaRamka", "SKursor", "SRamkaOdpowiedzi1", "SRamkaOdpowiedzi4", "Shape101", "Shape104"}) {
    ASSERT_NE(named(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(named(QString::fromLatin1(name))->metaObject(), &TShape::staticMetaObject);
  }
  EXPECT_EQ(form->SDuzaRamka->penWidth(), 8);
  EXPECT_EQ(form->SKursor->penWidth(), 8);
  EXPECT_EQ(form->cellShapes[0]->penWidth(), 2);
  EXPECT_EQ(form->cellShapes[0]->brushColor(), QColor(0xFE, 0xFD, 0xF1));
  EXPECT_EQ(form->cellShapes[0]->penColor(), QColor(0x00, 0x80, 0x00));
  // The intervals are those of a form not yet shown, with the timers still idle. TimerOpoznienie
  // is later set to another interval while a time-out is shown.
  const std::pair<const char*, int> timers[] = {
      {"TimerSec", 1000}, {"TimerOpoznienie", 200}, {"TimerTics", 10}, {"TimerSignal", 100}};
  for (const auto& [name, interval] : timers) {
    auto* timer = form->findChild<QTimer*>(QString::fromLatin1(name));
    ASSERT_NE(timer, nullptr) << name;
    EXPECT_EQ(timer->interval(), interval);
    EXPECT_FALSE(timer->isActive());
  }
  EXPECT_EQ(form->palette().color(QPalette::Window), QColor(0x7D, 0xD2, 0xA4));
  EXPECT_EQ(form->engine().archive.status(), 0);
  EXPECT_FALSE(form->infoPanel->isVisible());
  // The bar and its parts exist from the start of a run.
  PlainSettings(1);
  form->show();
  ASSERT_NE(form->findChild<ControlPanel*>(), nullptr);
  for (const char* name : {"PTak", "PNie", "PGotowe"}) {
    EXPECT_NE(form->findChild<ControlButton*>(QString::fromLatin1(name)), nullptr) << name;
  }
}

}  // namespace
}  // namespace screentest
