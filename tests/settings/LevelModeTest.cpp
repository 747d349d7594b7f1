// The two level modes, the kinds of material and their remembered levels, through clicks.
#include <array>
#include <cstdint>

#include "ShownPage.h"
#include "common/TestFiles.h"
#include "engine/Material.h"
#include "platform/HostDir.h"
#include "support/ResDatFile.h"

namespace {

class LevelModes : public ShownPage {
 protected:
  // As after loading material with 12 sentence levels and 5 pair levels.
  void Load(int sentences, int pairs) {
    form->SetLevelMaximum(1, sentences);
    form->SetLevelMaximum(2, pairs);
    form->SetLevelMaximum(0, sentences + pairs);
    form->SetMaximum("UDPoziom", sentences + pairs);
  }
  void ExpectMode(bool general) {
    EXPECT_EQ(Control<QCheckBox>("CkPoziom")->isChecked(), general);
    EXPECT_EQ(Control<QCheckBox>("CkPoziomMaterial")->isChecked(), !general);
    EXPECT_EQ(Control<QLineEdit>("EPoziom")->isEnabled(), general);
    EXPECT_EQ(Control<TUpDown>("UDPoziom")->isEnabled(), general);
    EXPECT_EQ(Control<QLineEdit>("EPoziomMaterial")->isEnabled(), !general);
    EXPECT_EQ(Control<TUpDown>("UDPoziomMaterial")->isEnabled(), !general);
    EXPECT_EQ(Control<QRadioButton>("RBAnalogieWZdaniu")->isEnabled(), !general);
    EXPECT_EQ(Control<QRadioButton>("RBAnalogie")->isEnabled(), !general);
  }
};

TEST_F(LevelModes, ExactlyOneOfTheTwoLevelBoxesIsChecked) {
  Load(12, 5);
  {
    SCOPED_TRACE("as built");
    ExpectMode(true);
  }
  const struct {
    const char* box;
    bool generalAfter;
  } clicks[] = {
      {"CkPoziom", true},           // the checked box stays checked
      {"CkPoziomMaterial", false},  // the other box switches
      {"CkPoziomMaterial", false},
      {"CkPoziom", true},
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.box);
    Click(Control<QCheckBox>(click.box));
    ExpectMode(click.generalAfter);
  }
  // Space on the focused box is the same click.
  QTest::keyClick(Control<QCheckBox>("CkPoziomMaterial"), Qt::Key_Space);
  ExpectMode(false);
}

TEST_F(LevelModes, EachKindRemembersItsOwnLevel) {
  Load(12, 5);
  Click(Control<QCheckBox>("CkPoziomMaterial"));
  QLineEdit* level = Control<QLineEdit>("EPoziomMaterial");
  TUpDown* spinner = Control<TUpDown>("UDPoziomMaterial");
  TypeAndTab(level, QStringLiteral("8"));
  EXPECT_EQ(Str(Control<QLineEdit>("EAnalogieWZdaniu")), "8");

  Click(Control<QRadioButton>("RBAnalogie"));
  EXPECT_EQ(Str(level), "1");
  EXPECT_EQ(spinner->minimum(), 1);
  EXPECT_EQ(spinner->maximum(), 5);
  EXPECT_EQ(spinner->position(), 1);

  // Out of the pairs' range: the box names it, and the pairs' level stays.
  TypeAndTab(level, QStringLiteral("9"));
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0].text, "Wartość poza zakresem: 9.\nDopuszczalny zakres to: 1 - 5.");
  EXPECT_EQ(Str(level), "1");
  ClickUp(spinner);
  ClickUp(spinner);
  EXPECT_EQ(Str(level), "3");
  EXPECT_EQ(Str(Control<QLineEdit>("EAnalogie")), "3");

  Click(Control<QRadioButton>("RBAnalogieWZdaniu"));
  EXPECT_EQ(Str(level), "8");
  EXPECT_EQ(spinner->maximum(), 12);
  Click(Control<QRadioButton>("RBAnalogie"));
  EXPECT_EQ(Str(level), "3");
  // A click on the kind already selected changes nothing.
  level->setText(QStringLiteral("4"));
  Click(Control<QRadioButton>("RBAnalogie"));
  EXPECT_EQ(Str(level), "4");
}

TEST_F(LevelModes, StoringALevelIsLimitedByTheSelectedKindOnly) {
  Load(12, 5);
  form->StoreMaterialLevel(8);
  EXPECT_EQ(Str(Control<QLineEdit>("EAnalogieWZdaniu")), "8");
  Control<QRadioButton>("RBAnalogie")->setChecked(true);
  form->StoreMaterialLevel(8);
  EXPECT_EQ(Str(Control<QLineEdit>("EAnalogie")), "5");
  EXPECT_EQ(Str(Control<QLineEdit>("EAnalogieWZdaniu")), "8");
}

TEST_F(LevelModes, SwitchingKindsLowersLevelsAboveTheirMaxima) {
  Load(12, 5);
  Click(Control<QCheckBox>("CkPoziomMaterial"));
  Control<QLineEdit>("EPoziom")->setText(QStringLiteral("40"));
  TypeAndTab(Control<QLineEdit>("EPoziomMaterial"), QStringLiteral("11"));
  Control<QLineEdit>("EAnalogie")->setText(QStringLiteral("2"));  // a pair level chosen earlier
  Click(Control<QRadioButton>("RBAnalogie"));
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziom")), "17");
  EXPECT_EQ(Control<TUpDown>("UDPoziom")->maximum(), 17);
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziomMaterial")), "2");
  EXPECT_TRUE(messages.messages.empty());
}

TEST_F(LevelModes, TheSpinnersMouseDownRefreshesTheRangeBeforeTheStep) {
  Click(Control<QCheckBox>("CkPoziomMaterial"));
  TUpDown* spinner = Control<TUpDown>("UDPoziomMaterial");
  QLineEdit* level = Control<QLineEdit>("EPoziomMaterial");
  TypeAndTab(level, QStringLiteral("3"));
  EXPECT_EQ(spinner->maximum(), 1);  // the mode switch came before any material: no levels yet
  EXPECT_EQ(messages.messages.size(), 1u);
  Load(3, 2);  // the material arrives; the range is still the old one
  level->setText(QStringLiteral("3"));
  ClickUp(spinner);
  EXPECT_EQ(spinner->maximum(), 3);
  EXPECT_EQ(Str(level), "3");
  EXPECT_EQ(Str(Control<QLineEdit>("EAnalogieWZdaniu")), "3");
  ClickDown(spinner);
  EXPECT_EQ(Str(level), "2");
  EXPECT_EQ(Str(Control<QLineEdit>("EAnalogieWZdaniu")), "2");
}

TEST_F(LevelModes, WithoutLevelCountsNoLevelBelowOneIsWritten) {
  // Before the material is loaded (or for a kind without levels) the counts are 0.
  Click(Control<QCheckBox>("CkPoziomMaterial"));
  Click(Control<QRadioButton>("RBAnalogie"));
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziom")), "1");
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziomMaterial")), "1");
  EXPECT_EQ(Control<TUpDown>("UDPoziomMaterial")->maximum(), 1);
  ClickUp(Control<TUpDown>("UDPoziomMaterial"));
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziomMaterial")), "1");
  EXPECT_EQ(Str(Control<QLineEdit>("EAnalogie")), "1");
  form->StoreMaterialLevel(7);
  EXPECT_EQ(Str(Control<QLineEdit>("EAnalogie")), "1");
}

TEST_F(LevelModes, MaterialWithoutLevelMarkersLeavesTheFirstLevelToStartFrom) {
  // Both files are there, neither has a "POZIOM" line: the loader counts no levels at all, and
  // with no level to hold a task the material is not loadable; the page is set all the same.
  testfiles::TempDir dir;
  testfiles::WriteBytes(dir.file("material.dat"),
                        testfiles::BuildArchive({{kSentencesFile, "1. Ala ma kota (psa, ryby, ptaka)\r\n"},
                                                 {kPairsFile, "kot - miauczy, pies - szczeka (a, b, c)\r\n"}}));
  platform::SetHostDirectory(dir.str());
  {
    RESDATFILE archive(dir.file("material.dat"));
    CVektorPoziomow levels;
    std::array<std::int32_t, 3> count{};
    EXPECT_FALSE(LoadMaterial(archive, levels, count, *form));
    EXPECT_EQ(count, (std::array<std::int32_t, 3>{0, 0, 0}));
  }
  platform::SetHostDirectory("");
  TUpDown* spinner = Control<TUpDown>("UDPoziom");
  EXPECT_EQ(spinner->minimum(), 1);
  EXPECT_EQ(spinner->maximum(), 1);
  TypeAndTab(Control<QLineEdit>("EPoziom"), QStringLiteral("1"));
  EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text;
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziom")), "1");
}

TEST_F(LevelModes, LevelCountsOutsideTheThreeIndicesAreIgnored) {
  form->SetLevelMaximum(3, 9);
  form->SetLevelMaximum(-1, 9);
  form->SetLevelMaximum(2, 4);
  EXPECT_EQ(form->levelMaxima[0], 0);
  EXPECT_EQ(form->levelMaxima[1], 0);
  EXPECT_EQ(form->levelMaxima[2], 4);
}

}  // namespace
