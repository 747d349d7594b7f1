// The page's state as the properties text: which controls count, their values, the nesting.
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "ShownPage.h"
#include "platform/RadioGroup.h"
#include "platform/Shape.h"
#include "settings/ControlParams.h"

namespace {

// Turns trees of widgets into lists of name and value pairs, and those into "name=value; " text.
// Two tests go through the real page's PropertiesText(), once as built and once after edits made
// by key and mouse events; the others call CollectControlParams() on frames put together by hand,
// where kinds and nesting can be chosen freely. The expected texts stand in the order of the
// names, not in that of creation, so a renamed control also moves its entry.
const char* const kUntouched =
    "KormelandistavurCBInfoPanel=poziom; KormelandistavurCBSzybkosc=normalne; KormelandistavurCkCzasReakcji=0; "
    "KormelandistavurCkCzasTreningu=1; KormelandistavurCkEkran=0; KormelandistavurCkInformacjaSluchowa=0; "
    "KormelandistavurCkInformacjaWzrokowa=1; KormelandistavurCkInformacjaZmianyPoziomu=0; "
    "KormelandistavurCkKlawiatura=1; KormelandistavurCkLiczbaPoprawek=1; KormelandistavurCkMysz=1; "
    "KormelandistavurCkPanel=0; KormelandistavurCkPoziom=1; KormelandistavurCkPoziomMaterial=0; "
    "KormelandistavurEAnalogie=1; KormelandistavurEAnalogieWZdaniu=1; KormelandistavurECzasReakcji=3; "
    "KormelandistavurECzasTreningu=30; KormelandistavurELiczbaPoprawek=2; KormelandistavurEPoziom=1; "
    "KormelandistavurEPoziomAktualny=60-80; KormelandistavurEPoziomMaterial=1; KormelandistavurEPoziomNizszy=60; "
    "KormelandistavurEPoziomWyzszy=80; KormelandistavurRBAnalogie=0; KormelandistavurRBAnalogieWZdaniu=1; "
    "KormelandistavurUDCzasReakcji=3; KormelandistavurUDCzasTreningu=30; KormelandistavurUDLiczbaPoprawek=2; "
    "KormelandistavurUDPoziom=1; KormelandistavurUDPoziomMaterial=1; KormelandistavurUDPoziomNizszy=60; "
    "KormelandistavurUDPoziomWyzszy=80; ";

// The 33 entries are 2 combo boxes, 12 check boxes, 10 edits, 2 radio buttons and 7 spinners. A
// control added to the panel changes both the text and the count.
TEST(PropertiesText, AnUntouchedPageGivesItsThirtyThreeEntries) {
  TKormelandistavurPanelForm form;
  EXPECT_EQ(form.PropertiesText(), kUntouched);
  LPAR list;
  CollectControlParams(form.Panel_Kormelandistavur, list);
  EXPECT_EQ(list.size(), 33u);
  // The dialog buttons stand outside the panel.
  EXPECT_EQ(form.PropertiesText().find("Zastosuj"), std::string::npos);
}

class EditedPage : public ShownPage {};

// One edit can change several entries. The upper threshold 70 pulls the lower one to 70 - 15 = 55,
// in the edit and in its spinner, and the current range becomes 56-69. The typed " 12" is stored
// without its space.
TEST_F(EditedPage, TheTextFollowsWhatTheUserChanged) {
  TypeAndTab(Control<QLineEdit>("ECzasTreningu"), QStringLiteral(" 12"));
  TypeAndTab(Control<QLineEdit>("EPoziomWyzszy"), QStringLiteral("70"));
  Click(Control<QCheckBox>("CkEkran"));
  auto* tempo = Control<QComboBox>("CBSzybkosc");
  tempo->setFocus();
  QTest::keyClick(tempo, Qt::Key_Down);  // the next item of the list, without opening it
  const std::string text = form->PropertiesText();
  // Each entry is searched with its closing "; ", so that 12 is not found in a longer value such
  // as 120.
  for (const char* entry :
       {"KormelandistavurECzasTreningu=12; ", "KormelandistavurUDCzasTreningu=12; ", "KormelandistavurCkEkran=1; ",
        "KormelandistavurCBSzybkosc=szybkie; ", "KormelandistavurEPoziomNizszy=55; ",
        "KormelandistavurUDPoziomNizszy=55; ", "KormelandistavurEPoziomAktualny=56-69; "}) {
    EXPECT_NE(text.find(entry), std::string::npos) << entry;
  }
}

// Kinds derived from the counted ones are other kinds, with a meta-object of their own or not.
class DerivedEdit : public QLineEdit {
  Q_OBJECT
 public:
  using QLineEdit::QLineEdit;
};
// Without Q_OBJECT this class answers metaObject() with that of QLineEdit, so a comparison of
// meta-objects alone would count it. The test below expects it to be left out.
class PlainDerivedEdit : public QLineEdit {
 public:
  using QLineEdit::QLineEdit;
};
// Not a plain QFrame, so neither it nor the edit placed inside it may give an entry.
class DerivedFrame : public QFrame {
 public:
  using QFrame::QFrame;
};
class DerivedBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;
};

// The parent owns the new widget. The typed pointer is returned so that a call can set a value or
// serve as the parent of the next one.
template <class T>
T* Make(QWidget* parent, const char* name) {
  T* w = new T(parent);
  w->setObjectName(QLatin1String(name));
  return w;
}

TEST(CollectControlParams, TakesTheExactKindsAtAnyDepth) {
  QFrame panel;
  // Outer spaces are kept in the collected value, hence "E= a b ; " below.
  Make<QLineEdit>(&panel, "E")->setText(QStringLiteral(" a b "));
  auto* spinner = Make<TUpDown>(&panel, "UD");
  // The range comes first because a position is bounded by the limits in force when it is written.
  spinner->setRange(0, 300);
  spinner->setPosition(200);
  auto* combo = Make<QComboBox>(&panel, "CB");
  combo->addItems({QStringLiteral("brak"), QStringLiteral("poziom"), QStringLiteral("wszystko")});
  // The entry holds the text of the selected item, "wszystko", not its index 2.
  combo->setCurrentIndex(2);
  auto* hidden = Make<QCheckBox>(&panel, "Ck");
  hidden->setChecked(true);
  // Being disabled or hidden does not take a control out of the list: Ck=1 is still expected.
  hidden->setEnabled(false);
  hidden->hide();
  Make<QRadioButton>(&panel, "RB");
  // With no item chosen the index is -1, and that is written as RGNone=-1 and not skipped.
  auto* none = Make<TRadioGroup>(&panel, "RGNone");
  none->setItems({QStringLiteral("a"), QStringLiteral("b")});
  auto* chosen = Make<TRadioGroup>(&panel, "RGChosen");
  chosen->setItems({QStringLiteral("a"), QStringLiteral("b")});
  chosen->setItemIndex(1);
  chosen->button(0)->setObjectName(QStringLiteral("RGButton"));  // a group's own buttons are not entries
  // Ignored kinds, and what they hold.
  auto* label = Make<QLabel>(&panel, "L");  // a QFrame by inheritance, yet no panel
  Make<QLineEdit>(label, "EInLabel");
  Make<DerivedEdit>(&panel, "EDerived");
  Make<PlainDerivedEdit>(&panel, "EPlainDerived");
  Make<DerivedBox>(&panel, "CkDerived");
  Make<QLineEdit>(Make<DerivedFrame>(&panel, "PDerived"), "EInDerivedFrame");
  Make<QPushButton>(&panel, "B");
  Make<TShape>(&panel, "S");
  // Group box inside a panel inside the panel; a panel inside that group box.
  auto* inner = Make<QFrame>(&panel, "P1");
  // Plain frames and group boxes give no entry themselves but are searched, here down to EDeeper,
  // four levels below the panel.
  auto* box = Make<QGroupBox>(inner, "G");
  Make<QCheckBox>(box, "CkDeep");
  Make<QLineEdit>(Make<QFrame>(box, "P2"), "EDeeper")->setText(QStringLiteral("x"));
  Make<QFrame>(&panel, "PEmpty");

  // The stale pair must be gone afterwards: collecting replaces the list and does not append to
  // it.
  LPAR list{{"stale", "entry"}};
  CollectControlParams(&panel, list);
  EXPECT_EQ(ParamListToText(list),
            "CB=wszystko; Ck=1; CkDeep=0; E= a b ; EDeeper=x; RB=0; RGChosen=1; RGNone=-1; UD=200; ");
}

TEST(CollectControlParams, NothingToCollectGivesAnEmptyText) {
  QFrame panel;
  LPAR list{{"stale", "entry"}};
  CollectControlParams(&panel, list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(ParamListToText(list), "");
  Make<QLabel>(Make<QGroupBox>(&panel, "G"), "L");
  CollectControlParams(&panel, list);
  EXPECT_TRUE(list.empty());
  list.push_back({"stale", "entry"});
  // A null panel is accepted and still empties the list.
  CollectControlParams(nullptr, list);
  EXPECT_TRUE(list.empty());
}

}  // namespace

#include "ControlParamsTest.moc"
