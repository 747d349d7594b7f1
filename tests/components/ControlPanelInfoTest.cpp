// The info panel at the bar's left end: its labels in the three window-height bands, its
// width by the bar's width, the info modes and the info texts.
#include <gtest/gtest.h>

#include <algorithm>

#include <QLabel>
#include <string>

#include "components/ControlPanelFixture.h"

namespace {

using bartest::Bar;

// Row k of the panel, counted from 1, is at index k - 1 in this table and in the two below, so the
// three must keep the same order.
const char* const kCaptions[6][2] = {{"LabelNazwa", "Moduł:"},           {"LabelCzasMiniony", "Czas pracy:"},
                                     {"LabelCzasPozostaly", "Czas do końca:"}, {"LabelPoziomTrudn", "Poziom trudności:"},
                                     {"LabelPoprawne", "Odp. poprawne:"}, {"LabelBledne", "Odp. błędne:"}};
const char* const kValues[6] = {"LabelModuleName", "LabelTimeExpired", "LabelTimeLeft",
                                "LabelLevel",      "LabelCorrect",     "LabelFailed"};
const int kValueLefts[6] = {60, 100, 100, 136, 136, 136};

TEST(ControlPanelInfo, RowsFollowTheHeightOfTheWindow) {
  struct Case {
    int windowHeight;
    const char* family;
    int points;
    bool bold;
  };
  // The heights sit on both sides of each band limit: 600 still has the small Arial, 601 changes
  // the family and size, and 769 adds only the bold.
  const Case cases[] = {{480, "Arial", 7, false},        {600, "Arial", 7, false},
                        {601, "MS Sans Serif", 8, false}, {768, "MS Sans Serif", 8, false},
                        {769, "MS Sans Serif", 8, true},  {1080, "MS Sans Serif", 8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowHeight);
    const int W = 1024, CH = c.windowHeight / 8;
    Bar b(W, CH, c.windowHeight);
    // The mode is set before the layout is applied, because the labels are created and shown or
    // hidden while the layout is built.
    b.bar->SetInfoMode(2);
    b.ApplyTrainingLayout();
    ASSERT_TRUE(b.bar->infoPanel);
    QFrame* panel = b.bar->infoPanel;
    // At a window height of 768 the bar is 96 high and the panel 80, which leaves 8 pixels above
    // and below it.
    const int PH = CH - 16;
    EXPECT_EQ(panel->geometry(), QRect(8, 8, W / 6, PH));
    EXPECT_EQ(panel->objectName(), QStringLiteral("PanelInfo"));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0x83, 0xA8, 0xD1));
    EXPECT_EQ(panel->parentWidget(), b.bar);
    // Qt keeps sibling widgets in stacking order, so the last child is the one on top.
    EXPECT_EQ(b.bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).last(), panel);  // in front
    for (int k = 1; k <= 6; ++k) {
      SCOPED_TRACE(k);
      // All divisions are whole-number ones, and their order differs: the two lower bands divide
      // PH by 7 before multiplying, the tall band multiplies first. For the second row at 768 this
      // is 96 / 32 + (80 / 7 + 1) = 3 + 12 = 15; for the last row at 1080 it is 135 / 16 + 5 * 119
      // / 7 = 8 + 85 = 93.
      const int top = c.windowHeight <= 600   ? CH / 64 + (PH / 7 + 1) * (k - 1)
                      : c.windowHeight <= 768 ? CH / 32 + (PH / 7 + 1) * (k - 1)
                                              : CH / 16 + ((k - 1) * PH) / 7;
      QLabel* caption = b.bar->infoCaptions[static_cast<std::size_t>(k)];
      QLabel* value = b.bar->infoValues[static_cast<std::size_t>(k)];
      ASSERT_TRUE(caption && value);
      EXPECT_EQ(caption->parentWidget(), panel);
      EXPECT_EQ(caption->objectName(), QString::fromLatin1(kCaptions[k - 1][0]));
      EXPECT_EQ(caption->text(), QString::fromUtf8(kCaptions[k - 1][1]));
      EXPECT_EQ(caption->pos(), QPoint(8, top));
      EXPECT_EQ(caption->width(), bartest::TextWidth(caption->font(), caption->text()));
      EXPECT_EQ(value->objectName(), QString::fromLatin1(kValues[k - 1]));
      // At its own place, or further right where the caption's font runs wider than the original.
      const int valueLeft = std::max(kValueLefts[k - 1], caption->geometry().right() + 4);
      EXPECT_EQ(value->geometry().topLeft(), QPoint(valueLeft, top));
      // The value stops two pixels short of the panel's right edge: in a panel 170 wide, one that
      // starts at 136 is 32 wide.
      EXPECT_EQ(value->width(), W / 6 - valueLeft - 2);
      EXPECT_TRUE(value->text().isEmpty());
      for (QLabel* label : {caption, value}) {
        EXPECT_EQ(label->font().family(), QString::fromLatin1(c.family));
        EXPECT_EQ(label->font().pointSize(), c.points);
        EXPECT_EQ(label->font().bold(), c.bold);
      }
      const QColor colour = k == 5 ? QColor(0x00, 0x80, 0x00) : k == 6 ? QColor(0xFF, 0x00, 0x00) : QColor(0x00, 0x00, 0xFF);
      EXPECT_EQ(value->palette().color(QPalette::WindowText), colour);
      // Every row is inside the panel.
      EXPECT_LE(value->geometry().bottom(), PH);
    }
    QLabel* number = b.bar->levelNumber;
    ASSERT_TRUE(number);
    EXPECT_EQ(number->objectName(), QStringLiteral("LabelLevelNumber"));
    EXPECT_EQ(number->font().family(), QStringLiteral("Arial"));
    // The number's size is tied to the rows' font: 7 points give 28 and 8 give 32. It is built
    // with its full geometry here although mode 2 hides it.
    EXPECT_EQ(number->font().pointSize(), 4 * c.points);
    EXPECT_TRUE(number->font().bold());
    EXPECT_EQ(number->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(number->palette().color(QPalette::WindowText), QColor(0x00, 0x00, 0xFF));
    EXPECT_EQ(number->geometry(), QRect(4, (PH - number->height()) / 2, W / 6 - 8, bartest::TextHeight(number->font())));
  }
}

TEST(ControlPanelInfo, PanelWidthFollowsTheBarsWidth) {
  // The divisor grows with the width: 5 up to 800, 6 up to 1024, 7 up to 1280 and 8 above. The
  // panel therefore gets narrower just past each limit, as from 800 / 5 = 160 to 801 / 6 = 133.
  const std::pair<int, int> widths[] = {{640, 128}, {800, 160},  {801, 133},  {1024, 170},
                                        {1025, 146}, {1280, 182}, {1281, 160}, {1920, 240}};
  for (const auto& [W, expected] : widths) {
    SCOPED_TRACE(W);
    Bar b(W, 96);
    b.ApplyTrainingLayout();
    ASSERT_TRUE(b.bar->infoPanel);
    EXPECT_EQ(b.bar->infoPanel->width(), expected);
  }
}

TEST(ControlPanelInfo, TheModesShowTheRowsOrTheLevelNumber) {
  struct Case {
    int mode;
    bool panel, rows, number;
  };
  // Mode -1 ends up as mode 1. Mode 7 leaves both the rows and the number showing, since neither
  // is hidden after being built.
  const Case cases[] = {{-1, true, false, true}, {0, false, false, false}, {1, true, false, true},
                        {2, true, true, false},  {7, true, true, true}};  // another mode changes nothing
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Bar b(1024, 96);
    b.bar->SetInfoMode(c.mode);
    EXPECT_EQ(b.bar->infoMode, c.mode == -1 ? 1 : c.mode);
    EXPECT_EQ(b.bar->infoOn, c.mode != 0);
    b.ApplyTrainingLayout();
    ASSERT_EQ(static_cast<bool>(b.bar->infoPanel), c.panel);
    if (!c.panel) {
      EXPECT_FALSE(b.bar->levelNumber || b.bar->infoValues[1] || b.bar->infoCaptions[6]);
      EXPECT_EQ(b.bar->findChild<QLabel*>(QStringLiteral("LabelLevel")), nullptr);
      for (int row = 1; row <= 7; ++row) b.bar->SetInfoText(static_cast<InfoRow>(row), "5");  // nothing to set
      continue;
    }
    for (int k = 1; k <= 6; ++k) {
      // The window is never shown, so isVisible() would be false for every label; isHidden() tells
      // whether a label was hidden explicitly.
      EXPECT_EQ(!b.bar->infoCaptions[static_cast<std::size_t>(k)]->isHidden(), c.rows) << k;
      EXPECT_EQ(!b.bar->infoValues[static_cast<std::size_t>(k)]->isHidden(), c.rows) << k;
    }
    EXPECT_EQ(!b.bar->levelNumber->isHidden(), c.number);
  }
}

TEST(ControlPanelInfo, InfoTextsGoToTheirRows) {
  Bar b(1024, 96);
  b.bar->SetInfoMode(2);
  b.ApplyTrainingLayout();
  const char* const texts[7] = {"Kormelandistavur", "00:01:02", "00:28:58", "4", "12", "3", "4"};
  // Rows 1 to 6 fill the value labels and row 7 fills the large level number, which takes its text
  // even while mode 2 hides it.
  for (int row = 1; row <= 7; ++row) b.bar->SetInfoText(static_cast<InfoRow>(row), texts[row - 1]);
  // Rows 0 and 8 lie just outside the valid range; the loop below checks that neither text reached
  // a label in the panel.
  b.bar->SetInfoText(static_cast<InfoRow>(0), "zero");
  b.bar->SetInfoText(static_cast<InfoRow>(8), "osiem");
  for (int k = 1; k <= 6; ++k)
    EXPECT_EQ(b.bar->infoValues[static_cast<std::size_t>(k)]->text(), QString::fromUtf8(texts[k - 1]));
  EXPECT_EQ(b.bar->levelNumber->text(), QStringLiteral("4"));
  for (QLabel* label : b.bar->infoPanel->findChildren<QLabel*>()) {
    EXPECT_NE(label->text(), QStringLiteral("zero"));
    EXPECT_NE(label->text(), QStringLiteral("osiem"));
  }
  // Texts are plain: markup shows as written.
  b.bar->SetInfoText(InfoRow::ModuleName, "<b>x</b>");
  EXPECT_EQ(b.bar->infoValues[1]->textFormat(), Qt::PlainText);
}

}  // namespace
