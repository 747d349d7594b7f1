// Restoring the real settings page from a properties text.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "host/PanelProperties.h"
#include "host/SettingsRestore.h"
#include "platform/MessageService.h"
#include "platform/UpDown.h"
#include "settings/PanelCont.h"

namespace {

const QString kPrefix = QStringLiteral("Kormelandistavur");

// A page as after the module loaded material of 14 sentence and 8 pair levels.
struct LoadedPage {
  LoadedPage() {
    form.SetLevelMaximum(1, 14);
    form.SetLevelMaximum(2, 8);
    form.SetLevelMaximum(0, 22);
    form.SetMaximum("UDPoziom", 22);
  }
  QWidget* panel() { return form.Panel_Kormelandistavur; }
  QString text() { return QString::fromStdString(form.PropertiesText()); }
  TKormelandistavurPanelForm form;
};

QString Entry(const char* name, const char* value) {
  return kPrefix + QString::fromUtf8(name) + u'=' + QString::fromUtf8(value) + QStringLiteral("; ");
}

TEST(SettingsRestore, HostReadsThePageAsThePageWritesItself) {
  LoadedPage page;
  EXPECT_EQ(panelprops::Read(page.panel()), page.text());
  page.form.CkCzasReakcji->click();
  page.form.UDPoziomWyzszy->step(TUpDown::Down);
  EXPECT_EQ(panelprops::Read(page.panel()), page.text());
}

TEST(SettingsRestore, ATextFromAChangedPageRestoresAFreshPageExactly) {
  platform::ScopedMessageRecorder messages;
  LoadedPage source;
  // A user's session: material mode on pairs at level 5 after sentences at level 9, reaction
  // time on at 4, thresholds 70/50, fast tempo, no keyboard but the touch screen, sound on.
  source.form.CkPoziomMaterial->click();
  source.form.EPoziomMaterial->setText(QStringLiteral("9"));
  source.form.StoreMaterialLevel(9);
  source.form.RBAnalogie->setChecked(true);
  source.form.EPoziomMaterial->setText(QStringLiteral("5"));
  source.form.StoreMaterialLevel(5);
  source.form.CkCzasReakcji->click();
  source.form.UDCzasReakcji->setPosition(4);
  source.form.CoupleThresholds(true, 70);
  source.form.CoupleThresholds(false, 50);
  source.form.CBSzybkosc->setCurrentIndex(2);
  source.form.CkEkran->click();
  source.form.CkKlawiatura->click();
  source.form.CkInformacjaSluchowa->click();
  source.form.UDPoziom->setPosition(12);
  const QString saved = source.text();

  LoadedPage target;
  ASSERT_NE(target.text(), saved);
  const RestoreReport report = RestoreSettings(target.panel(), saved);
  EXPECT_TRUE(report.skipped.isEmpty()) << report.skipped.join(u'\n').toStdString();
  EXPECT_EQ(report.applied.size(), 33);
  EXPECT_EQ(target.text(), saved);
  // The page's own follow-ups ran: the mode and the rows are enabled as the boxes say.
  EXPECT_TRUE(target.form.EPoziomMaterial->isEnabled());
  EXPECT_FALSE(target.form.EPoziom->isEnabled());
  EXPECT_TRUE(target.form.ECzasReakcji->isEnabled());
  EXPECT_EQ(target.form.UDPoziomMaterial->maximum(), 8);
  EXPECT_TRUE(messages.messages.empty());

  // Restoring onto the page it came from changes nothing.
  EXPECT_TRUE(RestoreSettings(target.panel(), saved).skipped.isEmpty());
  EXPECT_EQ(target.text(), saved);

  // The next user has no settings: the page goes back to how it was built.
  const QString asBuilt = LoadedPage().text();
  const RestoreReport back = RestoreSettings(target.panel(), asBuilt);
  EXPECT_TRUE(back.skipped.isEmpty()) << back.skipped.join(u'\n').toStdString();
  EXPECT_EQ(target.text(), asBuilt);
  EXPECT_TRUE(messages.messages.empty());
}

TEST(SettingsRestore, UnknownNamesAndRefusedValuesAreSkipped) {
  platform::ScopedMessageRecorder messages;
  LoadedPage page;
  const QString before = page.text();
  struct Case {
    const char* name;
    const char* value;
  };
  const Case refused[] = {
      {"ECzasTreningu", "3"},        // below the spinner's 5
      {"ECzasTreningu", "-5"},       // not digits only
      {"EPoziom", "23"},             // above the 22 levels
      {"UDLiczbaPoprawek", "4"},     // 0 to 3
      {"UDPoziomWyzszy", "x"},
      {"CBSzybkosc", "bardzo"},      // no such item
      {"CkMysz", "2"},
      {"CkLiczbaPoprawek", "0"},     // hidden: the user cannot change it
      {"EAnalogie", "abc"},          // read-only memory of a level
      {"EPoziomAktualny", "1-2-3"},
      {"Nieznane", "1"},
      {"0", "x"},                    // an unnamed label
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    const RestoreReport report = RestoreSettings(page.panel(), Entry(c.name, c.value));
    EXPECT_TRUE(report.applied.isEmpty());
    ASSERT_EQ(report.skipped.size(), 1);
    EXPECT_TRUE(report.skipped[0].startsWith(kPrefix + QString::fromUtf8(c.name) + u':'))
        << report.skipped[0].toStdString();
    EXPECT_EQ(page.text(), before);
  }
  EXPECT_TRUE(messages.messages.empty());

  // Good values beside bad ones still go in.
  const RestoreReport mixed = RestoreSettings(
      page.panel(), Entry("ECzasTreningu", "12") + Entry("UDCzasTreningu", "12") + Entry("EPoziom", "99") +
                        QStringLiteral("bez znaku równości; ") + Entry("CBInfoPanel", "wszystko"));
  EXPECT_EQ(mixed.applied.size(), 3);
  EXPECT_EQ(mixed.skipped.size(), 1);
  EXPECT_EQ(page.form.ECzasTreningu->text(), QStringLiteral("12"));
  EXPECT_EQ(page.form.UDCzasTreningu->position(), 12);
  EXPECT_EQ(page.form.EPoziom->text(), QStringLiteral("1"));
  EXPECT_EQ(page.form.CBInfoPanel->currentText(), QStringLiteral("wszystko"));
}

TEST(SettingsRestore, ThresholdsAreCoupledAsWhenTyped) {
  LoadedPage page;
  // Typed in this order by a user, the upper threshold 70 pushes the lower one to 55.
  const RestoreReport report = RestoreSettings(page.panel(), Entry("EPoziomWyzszy", "70"));
  EXPECT_EQ(report.applied.size(), 1);
  EXPECT_EQ(page.form.EPoziomNizszy->text(), QStringLiteral("55"));
  EXPECT_EQ(page.form.EPoziomAktualny->text(), QStringLiteral("56-69"));
}

TEST(SettingsRestore, KeepsAtLeastOneInputDevice) {
  LoadedPage page;
  // Keyboard and mouse off, panel on: the panel is turned on before the others go off.
  const QString text = Entry("CkEkran", "0") + Entry("CkKlawiatura", "0") + Entry("CkMysz", "0") + Entry("CkPanel", "1");
  const RestoreReport report = RestoreSettings(page.panel(), text);
  EXPECT_TRUE(report.skipped.isEmpty()) << report.skipped.join(u'\n').toStdString();
  EXPECT_TRUE(page.form.CkPanel->isChecked());
  EXPECT_FALSE(page.form.CkKlawiatura->isChecked());
  EXPECT_FALSE(page.form.CkMysz->isChecked());
}

}  // namespace
