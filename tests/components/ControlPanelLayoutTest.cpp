// The layouts of the control bar: layout 10 to the pixel, the others by their parts and
// arrangement, the icons, the button fonts, handlers and bad layout numbers.
#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "components/CClock.h"
#include "components/ControlPanelFixture.h"
#include "platform/ImageControl.h"

namespace {

using bartest::Bar;

// Layout 10 computed from its steps, in the arithmetic of the original (integers, a single
// precision margin factor widened for the products).
struct Layout10 {
  QRect gotowe, tak, nie;
  // An empty optional means that the part must not be built at all, not that it has an empty
  // rectangle.
  std::optional<QRect> clock, speaker;
};

// For 1024 by 96 with a clock and 40 percent: a = 409, left = 615, right = 999, top = 5 and bottom
// = 93. The square's side is the smaller of 167 and 88, so the clock is at (911, 5) with side 88.
// The buttons come from W and H alone: gl = 439, gw = 146, tl = 595, th = 40 and nt = 52.
Layout10 Expected10(int W, int H, bool speaker, bool clock, int percent) {
  // The nearest float to 0.06 is slightly below it, and the casts cut fractions off, so the type
  // matters: a height of 100 gives a top of 5 with this factor, where a double 0.06 would give 6.
  const double f = 0.06f;
  const int a = W * std::max(10, percent) / 100;
  const int left = W - a;
  int right = static_cast<int>(W - a * f);
  const int top = static_cast<int>(H * f);
  const int bottom = static_cast<int>(H - 0.5 * f * H);
  Layout10 e;
  // One share more than the number of parts is counted, so the squares never use up the whole
  // area; with neither part n stays 1 and the block is skipped.
  const int n = 1 + (speaker ? 1 : 0) + (clock ? 1 : 0);
  if (n > 1) {
    const int s = static_cast<int>(std::min((right - left - 2 * f * a) / n, static_cast<double>(bottom - top)));
    // The clock is placed first, at the right end, and moves the right edge inwards for the
    // speaker. At 800 by 75 with both parts at 40 percent the side is 68: the clock starts at 712,
    // the edge moves to 702 and the speaker starts at 634.
    if (clock) {
      e.clock = QRect(right - s, top, s, s);
      right = static_cast<int>(right - 0.5 * f * a - s);
    }
    if (speaker) {
      e.speaker = QRect(right - s, top, s, s);
      right = static_cast<int>(right - 0.5 * f * a - s);
    }
  }
  const int gw = W / 7, gl = W / 2 - gw / 2;
  const int tl = static_cast<int>(W * 0.01 + gl + gw), tw = W / 8, th = static_cast<int>(0.42 * H);
  const int nt = H / 8 + th;
  e.tak = QRect(tl, H / 16, tw, th);
  e.nie = QRect(tl, nt, tw, th);
  // The height is chosen so that PGotowe ends level with PNie: 52 + 40 - 6 = 86 from a top of 6.
  e.gotowe = QRect(gl, H / 16, gw, nt + th - H / 16);
  return e;
}

// These rectangles are written out as numbers, so they hold the layout in place independently of
// Expected10, which the next test relies on.
TEST(ControlPanelLayout, Layout10LandsAsInTheWorkedExample) {
  Bar b(1024, 96);
  b.ApplyTrainingLayout();
  ASSERT_TRUE(b.bar->PGotowe && b.bar->PTak && b.bar->PNie && b.bar->clock);
  EXPECT_EQ(b.bar->PGotowe->geometry(), QRect(439, 6, 146, 86));
  EXPECT_EQ(b.bar->PTak->geometry(), QRect(595, 6, 128, 40));
  EXPECT_EQ(b.bar->PNie->geometry(), QRect(595, 52, 128, 40));
  EXPECT_EQ(b.bar->clock->geometry(), QRect(911, 5, 88, 88));
  EXPECT_EQ(b.bar->clock->Width(), 88);
  EXPECT_FALSE(b.bar->speaker);
  EXPECT_FALSE(b.bar->PDalej || b.bar->PDobrze || b.bar->PZle || b.bar->PMinalCzas || b.bar->PNext);
}

TEST(ControlPanelLayout, Layout10FollowsItsStepsAtOtherSizes) {
  struct Case {
    int W, H;
    bool speaker, clock;
    int percent;
  };
  // The last case is the one where the width limits the clock and not the height: 3 percent is
  // raised to 10, a is 102, and the side becomes (1017 - 922 - 12.24) / 2, cut to 41, where the
  // height would allow 88.
  const Case cases[] = {
      {1920, 135, false, true, 40}, {800, 75, false, true, 40}, {800, 75, true, true, 40},
      {1920, 135, true, false, 30}, {1280, 128, false, false, 30}, {1024, 96, false, true, 3},  // 3 -> 10
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " speaker " + std::to_string(c.speaker) +
                 " clock " + std::to_string(c.clock) + " " + std::to_string(c.percent) + "%");
    Bar b(c.W, c.H);
    b.bar->ApplyLayout(10, c.speaker, c.clock, c.percent, true, true);
    const Layout10 e = Expected10(c.W, c.H, c.speaker, c.clock, c.percent);
    EXPECT_EQ(b.bar->areaPercent, std::max(10, c.percent));
    ASSERT_TRUE(b.bar->PGotowe && b.bar->PTak && b.bar->PNie);
    EXPECT_EQ(b.bar->PGotowe->geometry(), e.gotowe);
    EXPECT_EQ(b.bar->PTak->geometry(), e.tak);
    EXPECT_EQ(b.bar->PNie->geometry(), e.nie);
    ASSERT_EQ(static_cast<bool>(b.bar->clock), e.clock.has_value());
    if (e.clock) {
      EXPECT_EQ(b.bar->clock->geometry(), *e.clock);
    }
    // Whether the part exists is asserted before its geometry is read, so a missing speaker ends
    // the test instead of dereferencing a null pointer.
    ASSERT_EQ(static_cast<bool>(b.bar->speaker), e.speaker.has_value());
    if (e.speaker) {
      EXPECT_EQ(b.bar->speaker->geometry(), *e.speaker);
      EXPECT_FALSE(b.bar->speaker->picture().isNull());
      EXPECT_TRUE(b.bar->speaker->stretch());
    }
  }
}

TEST(ControlPanelLayout, ButtonsOfLayout10DoNotDependOnTheArea) {
  Bar narrow(1024, 96), wide(1024, 96);
  // With no clock or speaker the area holds nothing, so 10 and 90 percent must leave the three
  // buttons in the same places.
  narrow.bar->ApplyLayout(10, false, false, 10, true, true);
  wide.bar->ApplyLayout(10, false, false, 90, true, true);
  EXPECT_FALSE(narrow.bar->clock || narrow.bar->speaker || wide.bar->clock || wide.bar->speaker);
  EXPECT_EQ(narrow.bar->PGotowe->geometry(), wide.bar->PGotowe->geometry());
  EXPECT_EQ(narrow.bar->PTak->geometry(), wide.bar->PTak->geometry());
  EXPECT_EQ(narrow.bar->PNie->geometry(), wide.bar->PNie->geometry());
}

TEST(ControlPanelLayout, ButtonsCarryTheirNamesCaptionsAndLook) {
  Bar b(1024, 96);
  b.ApplyTrainingLayout();
  const std::map<std::string, QString> captions = {{"PTak", "TAK"}, {"PNie", "NIE"}, {"PGotowe", "GOTOWE"}};
  for (ControlButton* button : {b.bar->PTak.data(), b.bar->PNie.data(), b.bar->PGotowe.data()}) {
    SCOPED_TRACE(button->objectName().toStdString());
    // captions.at() throws for a name that is not in the map, so an unexpected button fails the
    // test.
    EXPECT_EQ(button->caption(), captions.at(button->objectName().toStdString()));
    EXPECT_EQ(button->parentWidget(), b.bar);
    EXPECT_EQ(button->paintFont().family(), QStringLiteral("Arial"));
    // The font used for painting and the widget's own font are kept equal, so measuring with
    // either gives the same result.
    EXPECT_EQ(button->font(), button->paintFont());
    EXPECT_TRUE(button->paintFont().bold());
    EXPECT_EQ(button->color(), QColor(0x00, 0xFF, 0x00));
    EXPECT_FALSE(button->isHidden());
  }
  EXPECT_EQ(b.bar->clock->objectName(), QStringLiteral("Clock"));
}

// The fitting's result: one point less fits the box for every button, at least one button
// meets the box at its size, and the sizes differ by one point at most.
TEST(ControlPanelLayout, ButtonFontsAreFittedTogetherToTheColumnBox) {
  for (const QSize size : {QSize(1024, 96), QSize(1920, 135), QSize(800, 75), QSize(640, 60)}) {
    for (const bool bold : {true, false}) {
      SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()) + (bold ? " bold" : ""));
      Bar b(size.width(), size.height());
      b.bar->ApplyLayout(10, false, true, 40, true, bold);
      // The box is the size of a TAK or NIE button in layout 10, and the wider and taller PGotowe
      // is held to it as well: 128 by 40 at 1024 by 96, and 80 by 25 at 640 by 60.
      const QSize box(size.width() / 8, static_cast<int>(0.42 * size.height()));
      // The measure adds a full stop to the caption and uses strict comparisons, so a text exactly
      // as wide or as high as the box does not fit.
      const auto fits = [&](const QFont& font, const QString& caption) {
        return bartest::TextWidth(font, caption + ".") < box.width() && bartest::TextHeight(font) < box.height();
      };
      int smallest = 1000, largest = 0;
      bool anyAtLimit = false;
      for (ControlButton* button : {b.bar->PTak.data(), b.bar->PNie.data(), b.bar->PGotowe.data()}) {
        const QFont font = button->paintFont();
        EXPECT_EQ(font.bold(), bold);
        EXPECT_EQ(button->font(), font);
        // Together with anyAtLimit this brackets the result: every button would fit at one point
        // less, while at least one no longer fits at its actual size. Fonts left too small would
        // fail the second check, fonts grown too far the first.
        EXPECT_TRUE(fits(bartest::WithSize(font, font.pointSize() - 1), button->caption())) << button->caption().toStdString();
        anyAtLimit = anyAtLimit || !fits(font, button->caption());
        smallest = std::min(smallest, font.pointSize());
        largest = std::max(largest, font.pointSize());
      }
      EXPECT_TRUE(anyAtLimit);
      EXPECT_LE(largest - smallest, 1);
      // Guards against a fitting that never grows the fonts, which the spread of one point alone
      // would not reveal.
      EXPECT_GT(smallest, 8);
    }
  }
}

// Every layout: its buttons by name and caption, PNext only with the speaker, parts inside
// the bar and apart from each other, captions inside their buttons.
TEST(ControlPanelLayout, EveryLayoutBuildsItsButtons) {
  // The row index is the layout number, 0 to 14, so the order of the rows must not change. PNext
  // is listed in layouts 8, 9, 12 and 13, and is expected there only when the speaker is on.
  const std::vector<std::vector<std::string>> buttons = {
      {"PTak", "PNie", "PGotowe"},
      {"PTak", "PNie", "PGotowe"},
      {"PDalej"},
      {"PDalej"},
      {"PDalej", "PMinalCzas"},
      {"PDobrze", "PZle", "PMinalCzas"},
      {"PDobrze", "PZle", "PMinalCzas"},
      {"PDobrze", "PZle", "PMinalCzas"},
      {"PDobrze", "PZle", "PMinalCzas", "PNext"},
      {"PDalej", "PNext"},
      {"PGotowe", "PTak", "PNie"},
      {"PMinalCzas", "PDobrze", "PZle"},
      {"PDalej", "PNext"},
      {"PMinalCzas", "PDobrze", "PZle", "PNext"},
      {"PDalej", "PMinalCzas"},
  };
  const std::map<std::string, QString> captions = {
      {"PTak", "TAK"},     {"PNie", "NIE"},          {"PGotowe", "GOTOWE"}, {"PDobrze", "DOBRZE"},
      {"PZle", "ŹLE"},     {"PMinalCzas", "MINĄŁ CZAS"}, {"PDalej", "DALEJ"}};
  for (const QSize size : {QSize(1024, 96), QSize(1920, 135), QSize(800, 75)}) {
    for (int layout = 0; layout < 15; ++layout) {
      for (const bool speaker : {true, false}) {
        SCOPED_TRACE("layout " + std::to_string(layout) + (speaker ? " with speaker " : " ") +
                     std::to_string(size.width()) + "x" + std::to_string(size.height()));
        Bar b(size.width(), size.height());
        // Mode 0 keeps the info panel out of the bar, since it is not among the rectangles
        // compared below.
        b.bar->SetInfoMode(0);
        b.bar->ApplyLayout(layout, speaker, true, 40, true, true);
        std::set<std::string> expected;
        for (const std::string& name : buttons[static_cast<std::size_t>(layout)])
          if (name != "PNext" || speaker) expected.insert(name);
        // The sets compare names only, so a missing button and an extra one both show up in the
        // same check.
        std::set<std::string> built;
        std::vector<QRect> rects;
        for (ControlButton* button : b.bar->findChildren<ControlButton*>()) {
          const std::string name = button->objectName().toStdString();
          built.insert(name);
          rects.push_back(button->geometry());
          if (name == "PNext") {
            // PNext is the one button whose caption depends on the layout: the longer text in 8
            // and 9, the short one in 12 and 13.
            EXPECT_EQ(button->caption(), layout >= 12 ? QStringLiteral("NASTĘPNE") : QStringLiteral("NASTĘPNE ZDANIE"));
            EXPECT_EQ(b.bar->PNext.data(), button);
          } else {
            EXPECT_EQ(button->caption(), captions.at(name));
          }
          // The caption's ink stays on the button's background (3 pixels in).
          EXPECT_LE(bartest::TextWidth(button->paintFont(), button->caption()), button->width() - 6) << name;
          // The tight bounding rectangle measures the drawn glyphs, including the accents in
          // captions such as MINĄŁ CZAS, and not the font's full line height.
          EXPECT_LE(QFontMetrics(button->paintFont()).tightBoundingRect(button->caption()).height(), button->height() - 6)
              << name;
        }
        EXPECT_EQ(built, expected);
        ASSERT_TRUE(b.bar->clock);
        ASSERT_EQ(static_cast<bool>(b.bar->speaker), speaker);
        rects.push_back(b.bar->clock->geometry());
        if (speaker) rects.push_back(b.bar->speaker->geometry());
        for (std::size_t i = 0; i < rects.size(); ++i) {
          EXPECT_TRUE(b.bar->rect().contains(rects[i])) << i;
          // An empty rectangle intersects nothing, so without this check a part of no size would
          // pass the overlap test.
          EXPECT_FALSE(rects[i].isEmpty()) << i;
          for (std::size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(rects[i].intersects(rects[j])) << i << " " << j;
        }
      }
    }
  }
}

TEST(ControlPanelLayout, CentredLayoutsGiveMouseFeedback) {
  for (int layout = 0; layout < 15; ++layout) {
    SCOPED_TRACE(layout);
    Bar b(1024, 96);
    b.bar->ApplyLayout(layout, true, false, 30, true, true);
    // Layout 2 and layouts 10 to 14 turn a button yellow on press and white on release, not back
    // to the initial green. In the other layouts the colour stays green throughout.
    const bool centred = layout == 2 || layout >= 10;
    for (ControlButton* button : b.bar->findChildren<ControlButton*>()) {
      QTest::mousePress(button, Qt::LeftButton);
      EXPECT_EQ(button->color(), centred ? QColor(0xFF, 0xFF, 0x00) : QColor(0x00, 0xFF, 0x00));
      QTest::mouseRelease(button, Qt::LeftButton);
      EXPECT_EQ(button->color(), centred ? QColor(0xFF, 0xFF, 0xFF) : QColor(0x00, 0xFF, 0x00));
    }
  }
}

TEST(ControlPanelLayout, HandlersGoToThePartsOfTheirIds) {
  struct Case {
    int layout;
    std::map<int, std::string> parts;  // handler id -> part name
  };
  // The number is the handler id, which belongs to the part and not to the layout: PMinalCzas
  // answers to 2 in both layout 8 and layout 4.
  const Case cases[] = {
      {10, {{5, "PTak"}, {6, "PNie"}, {7, "PGotowe"}}},
      {8, {{0, "PDobrze"}, {1, "PZle"}, {2, "PMinalCzas"}, {3, "Speaker"}, {8, "PNext"}}},
      {4, {{4, "PDalej"}, {2, "PMinalCzas"}, {3, "Speaker"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layout);
    Bar b(1024, 96);
    b.bar->ApplyLayout(c.layout, true, true, 40, true, true);
    std::vector<int> calls;
    // Registering goes beyond both ends of the range, and also covers ids whose part this layout
    // lacks. Each lambda records its own id, so a handler attached to the wrong part, or a second
    // one on the same part, changes the recorded list.
    for (int id = -1; id <= 9; ++id) b.bar->SetButtonHandler(static_cast<bar::Handler>(id), [&calls, id] { calls.push_back(id); });
    for (const auto& [id, name] : c.parts) {
      auto* part = b.bar->findChild<QWidget*>(QString::fromStdString(name));
      ASSERT_NE(part, nullptr) << name;
      calls.clear();
      QTest::mouseClick(part, Qt::LeftButton);
      EXPECT_EQ(calls, std::vector<int>{id}) << name;
      calls.clear();
      QTest::mouseClick(part, Qt::RightButton);  // a click is the left button's
      EXPECT_TRUE(calls.empty()) << name;
    }
  }
}

TEST(ControlPanelLayout, AHandlerReplacesTheOldOneAndMayRebuildTheBar) {
  Bar b(1024, 96);
  b.ApplyTrainingLayout();
  int first = 0, second = 0;
  b.bar->SetButtonHandler(bar::Handler::Tak, [&] { ++first; });
  // Setting a handler replaces the earlier one rather than adding to it, so a single click must
  // count once, and only in second.
  b.bar->SetButtonHandler(bar::Handler::Tak, [&] { ++second; });
  b.bar->PTak->click();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);

  // The clicked button goes with the old layout; the new one has no handler.
  b.bar->SetButtonHandler(bar::Handler::Tak, [&] {
    ++second;
    b.ApplyTrainingLayout();
  });
  // After this click b.bar->PTak refers to the newly built button. Clicking that one leaves second
  // at 2, which shows that handlers do not carry over to a new layout and must be set again after
  // each ApplyLayout.
  QTest::mouseClick(b.bar->PTak, Qt::LeftButton);
  EXPECT_EQ(second, 2);
  ASSERT_TRUE(b.bar->PTak);
  b.bar->PTak->click();
  EXPECT_EQ(second, 2);
}

TEST(ControlPanelLayout, ANewLayoutReplacesEveryPart) {
  Bar b(1024, 96);
  // Layout 8 with speaker and clock gives the bar many kinds of part, and ShowStatus adds one that
  // is not part of the layout itself, so the next call has all of them to clear.
  b.bar->ApplyLayout(8, true, true, 40, false, false);
  b.bar->ShowStatus(BarStatus::Dobrze);
  EXPECT_TRUE(b.bar->status);
  b.bar->ApplyLayout(2, false, false, 30, false, false);
  EXPECT_FALSE(b.bar->PDobrze || b.bar->PZle || b.bar->PMinalCzas || b.bar->PNext || b.bar->clock ||
               b.bar->speaker || b.bar->status);
  std::set<QString> names;
  // No event loop runs between the two layouts, so old parts must have left the bar's child list
  // by the time ApplyLayout returns; a deletion merely queued for later would still show here.
  // PanelInfo is present because the info panel is on unless mode 0 is set.
  for (QWidget* child : b.bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) names.insert(child->objectName());
  EXPECT_EQ(names, (std::set<QString>{"PDalej", "PanelInfo"}));
}

TEST(ControlPanelLayout, ALayoutOutsideTheTableLeavesTheBarEmpty) {
  for (const int layout : {-1, 15, 1000}) {
    SCOPED_TRACE(layout);
    Bar b(1024, 96);
    // A valid layout comes first, so that the bad number has something to remove; -1 and 15 are
    // the nearest values outside 0 to 14.
    b.ApplyTrainingLayout();
    b.bar->ApplyLayout(layout, true, true, 40, true, true);
    EXPECT_TRUE(b.bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
    EXPECT_FALSE(b.bar->PTak || b.bar->clock || b.bar->infoPanel || b.bar->levelNumber || b.bar->infoValues[1]);
    // Operations on parts the bar lacks do nothing.
    bool called = false;
    // None of these calls may dereference a missing part or create a new one, which is why the
    // child list is checked again at the end.
    for (int id = 0; id <= 8; ++id) b.bar->SetButtonHandler(static_cast<bar::Handler>(id), [&] { called = true; });
    b.bar->SetButtonVisible(false, "PTak");
    b.bar->SetButtonsColor(Qt::white);
    b.bar->SetButtonsFontColor(Qt::red);
    b.bar->SetButtonsFrameWidth(3);
    b.bar->HideClock();
    b.bar->ShowClock();
    b.bar->SetClockFill(0.5);
    for (int row = 0; row <= 8; ++row) b.bar->SetInfoText(static_cast<InfoRow>(row), "x");
    b.bar->ShowControls(true);
    EXPECT_FALSE(called);
    EXPECT_TRUE(b.bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
  }
}

TEST(ControlPanelLayout, WithoutItsPicturesTheBarIsBuiltAllTheSame) {
  testfiles::TempDir dir;
  // The first archive can be read but holds only an unrelated entry, and the second file is never
  // written, so a missing entry and a missing file are both covered.
  testfiles::WriteBytes(dir.file("empty.dat"), testfiles::BuildArchive({{"other.txt", "x", 1}}));
  for (const std::string& path : {dir.file("empty.dat"), dir.file("missing.dat")}) {
    SCOPED_TRACE(path);
    Bar b(1024, 96, 768, path);
    b.bar->ApplyLayout(8, true, true, 40, true, true);
    ASSERT_TRUE(b.bar->speaker && b.bar->clock && b.bar->PNext);
    EXPECT_TRUE(b.bar->speaker->picture().isNull());
    for (int t = 0; t < CClock::kTiles; ++t) EXPECT_TRUE(b.bar->clock->tile(t)->picture().isNull());
    // The clock keeps its state without pictures: 0.3 * 60 = 18, the frame it would show with
    // them.
    b.bar->SetClockFill(0.3);
    EXPECT_EQ(b.bar->clock->frame(), 18);
  }
}

TEST(ControlPanelLayout, TheCursorGoesToTheBarAndItsParts) {
  Bar b(1024, 96);
  b.ApplyTrainingLayout();
  b.bar->SetControlsCursor(QCursor(Qt::BlankCursor));
  EXPECT_EQ(b.bar->cursor().shape(), Qt::BlankCursor);
  const QList<QWidget*> children = b.bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  EXPECT_EQ(children.size(), 5);  // three buttons, the clock, the info panel
  // Qt reports the parent's cursor for a child that has none of its own, so this check matters for
  // parts that set one: they too must end with the bar's cursor.
  for (QWidget* child : children) EXPECT_EQ(child->cursor().shape(), Qt::BlankCursor) << child->objectName().toStdString();
}

}  // namespace
