// Status messages, hidden-on-request marks and the colours of the bar's buttons.
#include <gtest/gtest.h>

#include <QLabel>
#include <string>

#include "components/CClock.h"
#include "components/ControlPanelFixture.h"

namespace {

using bartest::Bar;

// Lists the direct children that are not hidden, so labels nested inside the info panel do not
// count. isHidden reads the child's own state; isVisible would also need the bar and its window to
// be on screen.
QList<QWidget*> Shown(ControlPanel* bar) {
  QList<QWidget*> shown;
  for (QWidget* child : bar->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!child->isHidden()) shown.append(child);
  return shown;
}

// Fits "PROSZĘ POPRAWIĆ" in W x H as the bar must: the largest size with room to spare.
bool FitsLimits(const QFont& font, int W, int H) {
  // Seven times 6 % of each side is kept free and the rest truncated. For 1024 x 96 that leaves
  // 593 (from 593.92) and 55 (from 55.68), and since the comparison is strict the text may be at
  // most 592 wide and 54 high.
  const int widthLimit = static_cast<int>(W - 7 * 0.06f * W), heightLimit = static_cast<int>(H - 7 * 0.06f * H);
  return bartest::TextWidth(font, QStringLiteral("PROSZĘ POPRAWIĆ")) < widthLimit && bartest::TextHeight(font) < heightLimit;
}

// Shows the five messages in turn on one bar, for three bar sizes and both weights. The first
// message fixes the expected point size, so a size fitted to each text separately would fail on
// the later ones.
TEST(ControlPanelStatus, EveryMessageSharesTheSizeFittedToProszePoprawic) {
  struct Kind {
    int kind;
    QString text;
    QColor colour;
  };
  const Kind kinds[] = {{0, "DOBRZE", QColor(0x00, 0x80, 0x00)},
                        {1, "ŹLE", QColor(0xFF, 0x00, 0x00)},
                        {2, "MINĄŁ CZAS", Qt::black},
                        {3, "PROSZĘ POPRAWIĆ", Qt::black},
                        {4, "PRAWIDŁOWE WYKONANIE", Qt::black}};
  for (const QSize size : {QSize(1024, 96), QSize(1920, 135), QSize(800, 75)}) {
    for (const bool bold : {true, false}) {
      Bar b(size.width(), size.height());
      b.bar->ApplyLayout(10, false, true, 40, bold, true);
      int fitted = -1;
      for (const Kind& k : kinds) {
        SCOPED_TRACE(k.text.toStdString() + " " + std::to_string(size.width()) + (bold ? " bold" : ""));
        // The cast from a plain number pins the numeric values of BarStatus to the messages as
        // well as the texts themselves.
        b.bar->ShowStatus(static_cast<BarStatus>(k.kind));
        ASSERT_TRUE(b.bar->status);
        QLabel* label = b.bar->status;
        EXPECT_EQ(label->objectName(), QStringLiteral("LabelStatus"));
        EXPECT_EQ(label->text(), k.text);
        EXPECT_EQ(label->palette().color(QPalette::WindowText), k.colour);
        EXPECT_EQ(label->font().family(), QStringLiteral("Arial"));
        EXPECT_EQ(label->font().bold(), bold);
        // One size for all: the last that leaves "PROSZĘ POPRAWIĆ" within the limits.
        if (fitted < 0) fitted = label->font().pointSize();
        EXPECT_EQ(label->font().pointSize(), fitted);
        EXPECT_TRUE(FitsLimits(label->font(), size.width(), size.height()));
        // One point more must break a limit. Together with the check above, this shows that the
        // size is the largest that fits, not merely one that fits.
        EXPECT_FALSE(FitsLimits(bartest::WithSize(label->font(), fitted + 1), size.width(), size.height()));
        // Sized to its text and centred.
        EXPECT_EQ(label->width(), bartest::TextWidth(label->font(), k.text));
        EXPECT_EQ(label->height(), bartest::TextHeight(label->font()));
        // Integer division, so an odd remainder leaves the spare pixel on the right: a label 301
        // wide on a bar of 1024 stands at 361.
        EXPECT_EQ(label->x(), (size.width() - label->width()) / 2);
        EXPECT_EQ(label->y(), (size.height() - label->height()) / 2);
        // Only the message shows; one status label at a time.
        EXPECT_EQ(Shown(b.bar), QList<QWidget*>{label});
        // The same bar has already shown the earlier kinds, so a label left over from one of them
        // would be counted here.
        EXPECT_EQ(b.bar->findChildren<QLabel*>(QStringLiteral("LabelStatus")).size(), 1);
      }
    }
  }
}

TEST(ControlPanelStatus, KindFiveShowsOnlyTheBackground) {
  for (const int kind : {5, 6, -1}) {  // kinds without a message show none
    SCOPED_TRACE(kind);
    Bar b(1024, 96);
    b.ApplyTrainingLayout();
    // A real message comes first, so the next call has something to replace and a leftover
    // "DOBRZE" would be noticed.
    b.bar->ShowStatus(BarStatus::Dobrze);
    b.bar->ShowStatus(static_cast<BarStatus>(kind));
    ASSERT_TRUE(b.bar->status);
    // The label still exists and holds a single space, but it is hidden too, which is why the list
    // below is empty.
    EXPECT_EQ(b.bar->status->text(), QStringLiteral(" "));
    EXPECT_TRUE(Shown(b.bar).isEmpty());
  }
}

// ShowControls(true) overrides the requests made through SetButtonVisible and HideClock and also
// forgets them. The second half proves the forgetting, because ShowControls(false) would otherwise
// leave PTak and the clock hidden.
TEST(ControlPanelStatus, ShowControlsAllShowsEveryPartAgain) {
  Bar b(1024, 96);
  b.ApplyTrainingLayout();
  b.bar->SetButtonVisible(false, "PTak");
  b.bar->HideClock();
  b.bar->ShowStatus(BarStatus::None);
  EXPECT_TRUE(Shown(b.bar).isEmpty());
  b.bar->ShowControls(true);
  // Bringing the controls back also ends the message: the bar no longer has a status label.
  EXPECT_FALSE(b.bar->status);
  EXPECT_EQ(Shown(b.bar).size(), 5);  // three buttons, the clock, the info panel
  // The marks are gone: a status message and ShowControls (false) bring everything back.
  b.bar->ShowStatus(BarStatus::Zle);
  b.bar->ShowControls(false);
  EXPECT_EQ(Shown(b.bar).size(), 5);
}

// The counterpart of the test above: ShowControls(false) restores only the parts without a mark.
// The marks have to outlive ShowStatus, which hides everything and so wipes out the difference
// between parts hidden by request and parts hidden by the message.
TEST(ControlPanelStatus, APartHiddenOnRequestStaysHiddenThroughAStatusMessage) {
  Bar b(1024, 96);
  b.ApplyTrainingLayout();
  b.bar->SetButtonVisible(false, "PTak");
  b.bar->HideClock();
  EXPECT_TRUE(b.bar->PTak->isHidden());
  EXPECT_TRUE(b.bar->clock->isHidden());
  b.bar->ShowStatus(BarStatus::Dobrze);
  b.bar->ShowControls(false);
  EXPECT_TRUE(b.bar->PTak->isHidden());
  EXPECT_TRUE(b.bar->clock->isHidden());
  EXPECT_FALSE(b.bar->PNie->isHidden());
  EXPECT_FALSE(b.bar->PGotowe->isHidden());
  EXPECT_FALSE(b.bar->infoPanel->isHidden());

  // Showing clears the mark.
  b.bar->SetButtonVisible(true, "PTak");
  b.bar->ShowClock();
  // A second round of message and restore shows that the mark itself was cleared, and not just the
  // widget made visible for the moment.
  b.bar->ShowStatus(BarStatus::MinalCzas);
  b.bar->ShowControls(false);
  EXPECT_FALSE(b.bar->PTak->isHidden());
  EXPECT_FALSE(b.bar->clock->isHidden());

  // Names match exactly.
  b.bar->SetButtonVisible(false, "ptak");
  // Neither a different case nor a prefix of "PTak" may reach the button.
  b.bar->SetButtonVisible(false, "PTa");
  EXPECT_FALSE(b.bar->PTak->isHidden());
}

TEST(ControlPanelStatus, FontColoursFollowTheTableAndOnlyOtherNamesTakeTheGivenOne) {
  Bar b(1024, 96);
  b.bar->ApplyLayout(13, true, false, 30, true, true);  // PMinalCzas, PDobrze, PZle, PNext
  // The bar is the parent, so it finds this button among its children and deletes it at the end.
  auto* other = new ControlButton(b.bar);
  other->setObjectName(QStringLiteral("PInny"));
  // Red is also PZle's own colour in the table, so it is the green and blue buttons that show the
  // argument being ignored for known names.
  b.bar->SetButtonsFontColor(Qt::red);
  const QColor green(0x00, 0x80, 0x00), red(0xFF, 0x00, 0x00), blue(0x00, 0x00, 0xFF);
  EXPECT_EQ(b.bar->PDobrze->fontColor(), green);
  EXPECT_EQ(b.bar->PZle->fontColor(), red);
  EXPECT_EQ(b.bar->PMinalCzas->fontColor(), blue);
  EXPECT_EQ(b.bar->PNext->fontColor(), blue);
  EXPECT_EQ(other->fontColor(), red);

  // A second call with another colour changes the unlisted button again and still leaves PDobrze
  // green.
  b.bar->SetButtonsFontColor(Qt::magenta);
  EXPECT_EQ(b.bar->PDobrze->fontColor(), green);
  EXPECT_EQ(other->fontColor(), QColor(Qt::magenta));

  Bar t(1024, 96);
  t.ApplyTrainingLayout();
  t.bar->SetButtonsFontColor(Qt::red);
  EXPECT_EQ(t.bar->PTak->fontColor(), green);
  EXPECT_EQ(t.bar->PNie->fontColor(), red);
  EXPECT_EQ(t.bar->PGotowe->fontColor(), blue);
}

TEST(ControlPanelStatus, ColourAndFrameWidthGoToEveryButton) {
  Bar b(1024, 96);
  b.ApplyTrainingLayout();
  b.bar->SetButtonsColor(Qt::white);
  b.bar->SetButtonsFrameWidth(3);
  // The search is recursive and by type, so a button added to the training layout later is checked
  // without changing this test.
  for (ControlButton* button : b.bar->findChildren<ControlButton*>()) {
    EXPECT_EQ(button->color(), QColor(Qt::white));
    EXPECT_EQ(button->FrameWidth, 3);
  }
}

TEST(ControlPanelStatus, TheClockOperationsReachTheClock) {
  Bar b(1024, 96);
  b.ApplyTrainingLayout();
  // The fill is a share of 60 frames: 0.5 gives frame 30.
  b.bar->SetClockFill(0.5);
  EXPECT_EQ(b.bar->clock->frame(), 30);
  b.bar->SetClockFill(1e300);  // beyond a float: full
  EXPECT_EQ(b.bar->clock->frame(), 60);
  // Below zero the fill stops at the empty clock, just as it stops at 60 above one.
  b.bar->SetClockFill(-1e300);
  EXPECT_EQ(b.bar->clock->frame(), 0);
}

}  // namespace
