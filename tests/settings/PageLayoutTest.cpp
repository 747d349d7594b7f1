// The page as built: names, kinds, places, captions, states, ranges and hints.
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <set>

#include "ShownPage.h"
#include "platform/Shape.h"

namespace {

// Adds an untyped lookup to the shown form of ShownPage. Control<T>() there records a failure when
// nothing matches, while Named() just returns null, so a test that may meet an unknown name has to
// check the result itself.
class PageLayout : public ShownPage {
 protected:
  // findChild() searches the whole tree under the panel, so a control inside a group's container
  // is found from here without naming the group. The name is given without the module prefix:
  // Named("EPoziom") finds "KormelandistavurEPoziom".
  QWidget* Named(const QString& name) const {
    return form->Panel_Kormelandistavur->findChild<QWidget*>(QStringLiteral("Kormelandistavur") + name);
  }
};

// One expected control. Positions are relative to the group's container, not to the panel, and a
// top, width or height of -1 is left out of the comparison; left has no such escape and is
// compared in each row.
struct Placed {
  const char* name;
  // Compared by address with the widget's own meta-object, so the class has to match exactly and a
  // subclass of the expected kind fails.
  const QMetaObject* kind;
  const char* group;  // the container's first named child, to tell the groups apart
  int left, top, width, height;  // -1: the toolkit's own size
  const char* caption;           // nullptr: not a captioned control
};

// The group a control sits on, named by a control that identifies it.
const char* const kBasic = "CkPoziom";
// This and the next three constants serve two uses: they are looked up as ordinary controls, and
// their parentWidget() is the way to reach a container, whose own object name is mostly just a
// running number.
const char* const kMaterial = "RBAnalogieWZdaniu";
const char* const kThreshold = "EPoziomWyzszy";
const char* const kFeedback = "CkInformacjaWzrokowa";
const char* const kDevices = "CkKlawiatura";

// Walks a table of single controls first, then checks by their middles those rows whose vertical
// place depends on the height of a text and so can't be given as a fixed top.
TEST_F(PageLayout, ControlsStandWhereTheLayoutPutsThem) {
  // The rows of the basic group are 24 pixels apart: the check boxes stand at 24 + 5 = 29, 53, 77
  // and 101, the fields 2 pixels and the spinners 3 pixels higher. A check box and a label may
  // share one place, as CkCzasTreningu and LCzasTreningu do at 16, 53, because one of the two is
  // hidden.
  const Placed controls[] = {
      {"CkPoziom", &QCheckBox::staticMetaObject, kBasic, 16, 29, 133, 17, "Poziom trudności"},
      {"EPoziom", &QLineEdit::staticMetaObject, kBasic, 153, 27, 25, 21, nullptr},
      {"UDPoziom", &TUpDown::staticMetaObject, kBasic, 178, 26, 17, 24, nullptr},
      {"CkCzasTreningu", &QCheckBox::staticMetaObject, kBasic, 16, 53, 133, 17, "Czas treningu [min]"},
      {"LCzasTreningu", &QLabel::staticMetaObject, kBasic, 16, 53, -1, -1, "Czas treningu [min]"},
      {"CkCzasReakcji", &QCheckBox::staticMetaObject, kBasic, 16, 77, 133, 17, "Czas reakcji [min]"},
      {"ECzasReakcji", &QLineEdit::staticMetaObject, kBasic, 153, 75, 25, 21, nullptr},
      {"UDCzasReakcji", &TUpDown::staticMetaObject, kBasic, 178, 74, 17, 24, nullptr},
      {"CkLiczbaPoprawek", &QCheckBox::staticMetaObject, kBasic, 16, 101, 133, 17, "Liczba poprawień"},
      {"LLiczbaPoprawek", &QLabel::staticMetaObject, kBasic, 16, 101, -1, -1, "Liczba poprawień"},
      {"CBInfoPanel", &QComboBox::staticMetaObject, kBasic, 116, -1, 80, 24, nullptr},
      {"LSzybkosc", &QLabel::staticMetaObject, kBasic, 16, 150, -1, -1, "Tempo zadania"},
      {"CBSzybkosc", &QComboBox::staticMetaObject, kBasic, 116, 148, 80, 24, nullptr},
      {"RBAnalogieWZdaniu", &QRadioButton::staticMetaObject, kMaterial, 23, 35, 148, 17, "analogie w zdaniu"},
      {"EAnalogieWZdaniu", &QLineEdit::staticMetaObject, kMaterial, 171, 35, 25, -1, nullptr},
      {"RBAnalogie", &QRadioButton::staticMetaObject, kMaterial, 23, 55, 148, 17, "analogie - pary"},
      {"EAnalogie", &QLineEdit::staticMetaObject, kMaterial, 171, 55, 25, -1, nullptr},
      {"CkPoziomMaterial", &QCheckBox::staticMetaObject, kMaterial, 11, 95, 123, 17, "Poziom trudności"},
      {"EPoziomMaterial", &QLineEdit::staticMetaObject, kMaterial, 135, 93, 25, 21, nullptr},
      {"UDPoziomMaterial", &TUpDown::staticMetaObject, kMaterial, 160, 93, 17, 24, nullptr},
      {"EPoziomWyzszy", &QLineEdit::staticMetaObject, kThreshold, 111, -1, 25, 21, nullptr},
      {"UDPoziomWyzszy", &TUpDown::staticMetaObject, kThreshold, 136, -1, 17, 24, nullptr},
      {"EPoziomNizszy", &QLineEdit::staticMetaObject, kThreshold, 111, -1, 25, 21, nullptr},
      {"UDPoziomNizszy", &TUpDown::staticMetaObject, kThreshold, 136, -1, 17, 24, nullptr},
      {"EPoziomAktualny", &QLineEdit::staticMetaObject, kThreshold, 111, -1, 42, 21, nullptr},
      {"CkInformacjaWzrokowa", &QCheckBox::staticMetaObject, kFeedback, 21, 25, 140, 17, "wzrokowa"},
      {"CkInformacjaSluchowa", &QCheckBox::staticMetaObject, kFeedback, 21, 43, 140, 17, "słuchowa"},
      {"CkInformacjaZmianyPoziomu", &QCheckBox::staticMetaObject, kFeedback, 21, 60, 140, 17, "zmiana poziomu"},
      {"CkKlawiatura", &QCheckBox::staticMetaObject, kDevices, 35, 30, -1, 17, "klawiatura"},
      {"CkPanel", &QCheckBox::staticMetaObject, kDevices, 35, 50, -1, 17, "panel"},
      {"CkMysz", &QCheckBox::staticMetaObject, kDevices, 35, 70, -1, 17, "mysz"},
      {"CkEkran", &QCheckBox::staticMetaObject, kDevices, 35, 90, 110, 17, "ekran dotykowy"},
  };
  // SCOPED_TRACE adds the control's name to each failure inside the loop, without which a bare
  // coordinate mismatch could not be tied to its row.
  for (const Placed& c : controls) {
    SCOPED_TRACE(c.name);
    QWidget* w = Named(QLatin1String(c.name));
    // The following lines dereference w, so an unknown name ends the whole test here and the
    // remaining rows are not looked at.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->metaObject(), c.kind);
    // Left and top mean something only inside the right container. Two controls are on the same
    // group when they have the same parent, so for the control that names its group this compares
    // a widget's parent with itself.
    EXPECT_EQ(w->parentWidget(), Named(QLatin1String(c.group))->parentWidget());
    EXPECT_EQ(w->x(), c.left);
    // Zero is a real coordinate, so the test is for "not negative" and a row with top 0 would
    // still be compared.
    if (c.top >= 0) {
      EXPECT_EQ(w->y(), c.top);
    }
    if (c.width >= 0) {
      EXPECT_EQ(w->width(), c.width);
    }
    if (c.height >= 0) {
      EXPECT_EQ(w->height(), c.height);
    }
    if (c.caption != nullptr) {
      // QLabel does not derive from QAbstractButton, so text() has to be reached through two
      // different casts. The rows with a caption are labels, check boxes and radio buttons;
      // fields, spinners and combo boxes carry nullptr and don't get here.
      const QString caption = c.kind == &QLabel::staticMetaObject ? static_cast<QLabel*>(w)->text()
                                                                  : static_cast<QAbstractButton*>(w)->text();
      // toStdString() yields UTF-8, which matches the literals with Polish letters and lets a
      // failure print readable text.
      EXPECT_EQ(caption.toStdString(), c.caption);
    }
  }

  // Fields and spinners whose row shows a label sit on the label's middle.
  for (const char* row : {"CzasTreningu", "LiczbaPoprawek"}) {
    // Each row name is completed with L, E and UD, for instance LCzasTreningu, ECzasTreningu and
    // UDCzasTreningu. These fields and spinners are not in the table above, so this is their
    // position check.
    SCOPED_TRACE(row);
    const QWidget* label = Named(QStringLiteral("L") + QLatin1String(row));
    const QWidget* edit = Named(QStringLiteral("E") + QLatin1String(row));
    const QWidget* spinner = Named(QStringLiteral("UD") + QLatin1String(row));
    // One pixel of slack is needed because center() is an integer. A field of height 21 at y = 27
    // spans 27 to 47 and has its middle at 37; a spinner of height 24 at y = 26 spans 26 to 49,
    // whose middle 37.5 is cut to 37.
    EXPECT_LE(std::abs(edit->geometry().center().y() - label->geometry().center().y()), 1);
    EXPECT_LE(std::abs(spinner->geometry().center().y() - label->geometry().center().y()), 1);
    // The same columns as in the other rows: the field is 25 wide there, and 153 + 25 = 178 puts
    // the spinner directly against it.
    EXPECT_EQ(edit->x(), 153);
    EXPECT_EQ(spinner->x(), 178);
  }
  // The three threshold rows, 25 to 26 apart from 35, each on its caption.
  const int rowTops[3] = {35, 60, 86};
  // The order must follow rowTops, since the two arrays are read with one index.
  const char* rowEdits[3] = {"EPoziomWyzszy", "EPoziomNizszy", "EPoziomAktualny"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(rowEdits[i]);
    const QWidget* edit = Named(QLatin1String(rowEdits[i]));
    const int middle = edit->geometry().center().y();
    // The middle may lie 4 to 12 pixels below the row's top, which leaves room for different font
    // heights. The bands are 39 to 47, 64 to 72 and 90 to 98; they don't overlap, so two swapped
    // rows would fail.
    EXPECT_GE(middle, rowTops[i] + 4);
    EXPECT_LE(middle, rowTops[i] + 12);
  }
}

// Checks the frame around the controls from the inside out: the five group containers with their
// background and title, then the panel that holds them, then the form with its two buttons.
TEST_F(PageLayout, GroupsFormAndButtonsStandAsDesigned) {
  struct Group {
    const char* member;
    // In the panel's coordinates, since each container is required below to be a direct child of
    // the panel.
    QRect geometry;
    const char* title;
  };
  // The columns leave gaps of 10 pixels: 15 + 200 = 215 against 225, and 225 + 185 = 410 against
  // 420. The lower groups end at 177 + 120 = 297, inside the panel's height of 312.
  const Group groups[] = {
      {kBasic, QRect(15, 15, 200, 177), "Ustawienia podstawowe"},
      {kMaterial, QRect(225, 15, 185, 140), "Materiał ćwiczeniowy"},
      {kThreshold, QRect(225, 177, 185, 120), "Progi poziomu trudności"},
      {kFeedback, QRect(420, 15, 175, 86), "Inf. zwrotna o wykonaniu"},
      {kDevices, QRect(420, 177, 175, 120), "Urządzenia peryferyjne"},
  };
  for (const Group& g : groups) {
    SCOPED_TRACE(g.title);
    QWidget* container = Named(QLatin1String(g.member))->parentWidget();
    EXPECT_EQ(container->metaObject(), &QFrame::staticMetaObject);
    // The frame itself draws no border; the outline comes from the black pen of the shape that
    // fills the container.
    EXPECT_EQ(static_cast<QFrame*>(container)->frameShape(), QFrame::NoFrame);
    // Panel_Kormelandistavur is a guarded pointer, so data() is needed to compare it as a plain
    // address.
    EXPECT_EQ(container->parentWidget(), form->Panel_Kormelandistavur.data());
    EXPECT_EQ(container->geometry(), g.geometry);
    // First the background, then the title, as the first two children.
    const QObjectList children = container->children();
    // Guards the two index accesses below. Qt keeps children in the order they were added and
    // paints later siblings over earlier ones, so a background created after the controls would
    // cover them.
    ASSERT_GE(children.size(), 2);
    ASSERT_EQ(children[0]->metaObject(), &TShape::staticMetaObject);
    auto* shape = static_cast<TShape*>(children[0]);
    // A child's geometry starts at its parent's corner, so the shape has to begin at 0, 0 and take
    // the container's full size, whatever the group's place on the panel.
    EXPECT_EQ(shape->geometry(), QRect(QPoint(0, 0), g.geometry.size()));
    EXPECT_EQ(shape->brushColor(), QColor(0xA6, 0xCA, 0xF0));
    EXPECT_EQ(shape->penColor(), QColor(Qt::black));
    EXPECT_EQ(shape->penWidth(), 1);
    ASSERT_EQ(children[1]->metaObject(), &QLabel::staticMetaObject);
    auto* title = static_cast<QLabel*>(children[1]);
    EXPECT_EQ(title->text().toStdString(), g.title);
    EXPECT_TRUE(title->font().underline());
    EXPECT_EQ(title->y(), 2);
    // The title is centred, with one pixel allowed for the integer halves. In a group 185 wide the
    // centre is 92; a title 100 wide passes at x = 42, where the sum is 92, and also at 43.
    EXPECT_LE(std::abs(title->x() + title->width() / 2 - g.geometry.width() / 2), 1);
  }
  // This container has a name of its own, unlike the basic group's, which is numbered, so code can
  // look it up by name.
  EXPECT_EQ(Named(QLatin1String(kThreshold))->parentWidget()->objectName(),
            QStringLiteral("KormelandistavurPRegulacjaPoziomuTrudnosci"));

  QFrame* panel = form->Panel_Kormelandistavur;
  EXPECT_EQ(panel->metaObject(), &QFrame::staticMetaObject);
  EXPECT_EQ(panel->objectName(), QStringLiteral("Panel_Kormelandistavur"));
  EXPECT_EQ(panel->geometry(), QRect(0, 0, 608, 312));
  EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(0x8C, 0xA9, 0xD9));
  EXPECT_EQ(panel->font().family(), QStringLiteral("Arial"));
  EXPECT_EQ(panel->font().pointSize(), 10);
  // The combo box sets a size of its own against the panel's 10 points, while the field checked
  // next still reports the panel's font family. font() gives the resolved font, including what a
  // widget takes from its parent.
  EXPECT_EQ(Named(QStringLiteral("CBSzybkosc"))->font().pointSize(), 9);
  EXPECT_EQ(Named(QStringLiteral("EPoziom"))->font().family(), QStringLiteral("Arial"));

  EXPECT_EQ(form->size(), QSize(630, 390));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Kormelandistavur: Ustawienia"));
  // The buttons are dereferenced from here on, so a null one has to end the test.
  ASSERT_NE(form->BZastosuj, nullptr);
  ASSERT_NE(form->BAnuluj, nullptr);
  // The ampersand is part of text() and marks the letter that works with Alt as a shortcut.
  EXPECT_EQ(form->BZastosuj->text(), QStringLiteral("&Zastosuj"));
  EXPECT_EQ(form->BAnuluj->text(), QStringLiteral("&Anuluj"));
  // The buttons stand below the panel, at 320 against its height of 312, and this one ends flush
  // with its right edge: 528 + 80 = 608.
  EXPECT_EQ(form->BZastosuj->geometry().topLeft(), QPoint(528, 320));
  EXPECT_EQ(form->BAnuluj->geometry().topLeft(), QPoint(440, 320));
  EXPECT_EQ(form->BZastosuj->width(), 80);
  EXPECT_TRUE(form->BZastosuj->isDefault());
  // The buttons are siblings of the panel and not its children, so they stay behind when a host
  // takes the panel into its own window.
  EXPECT_EQ(form->BZastosuj->parentWidget(), panel->parentWidget());

  // A second call replaces the buttons.
  form->AddDialogButtons(panel, form.get());
  // The first pair must be gone from the parent as soon as the call returns, because no event loop
  // runs before the count. Had the buttons been added a second time without removal, four would be
  // found.
  EXPECT_EQ(panel->parentWidget()->findChildren<QPushButton*>().size(), 2);
}

// Controls are looked up by object name, so a duplicate would make one of the two unreachable.
// Controls that were given no name get the prefix and a running number.
TEST_F(PageLayout, EveryControlCarriesThePrefixAndAUniqueName) {
  // The first unnamed control is the basic group's container.
  EXPECT_EQ(Named(QLatin1String(kBasic))->parentWidget()->objectName(), QStringLiteral("Kormelandistavur0"));
  std::set<QString> names;
  const QList<QWidget*> all = form->Panel_Kormelandistavur->findChildren<QWidget*>();
  int unnamed = 0;
  // findChildren() also returns widgets that Qt creates inside a control. The panel and the
  // containers are plain QFrames, so a direct QFrame parent picks out the containers and what
  // stands on them.
  for (const QWidget* w : all) {
    // Qt's own inner widgets (the combo boxes' lists) are not controls of the page.
    if (w->parentWidget()->metaObject() != &QFrame::staticMetaObject) continue;
    EXPECT_TRUE(w->objectName().startsWith(QStringLiteral("Kormelandistavur"))) << w->objectName().toStdString();
    // insert() reports false in second when the name is already in the set, which is how a
    // duplicate shows up.
    EXPECT_TRUE(names.insert(w->objectName()).second) << w->objectName().toStdString();
    bool number = false;
    // The prefix has 16 characters. "Kormelandistavur0" leaves "0", which converts and sets
    // number; "KormelandistavurEPoziom" leaves "EPoziom", which does not.
    w->objectName().mid(16).toInt(&number);
    if (number) ++unnamed;
  }
  // Numbering starts at 0, so the counter's value after building equals the count of numbers
  // handed out. A number used up without a matching control on a frame would make the two differ.
  EXPECT_EQ(unnamed, form->unnamedCounter);
  // Keeps the equality above from passing on nothing: with no numbered control found and a counter
  // of 0 it would hold as well.
  EXPECT_GT(unnamed, 20);
}

// Reads the page as it stands right after SetUp(), with no input. The form has to be shown for
// this, since isVisible() is false for a widget whose ancestors are not shown.
TEST_F(PageLayout, StatesRangesAndTextsAsBuilt) {
  // One option row: its check box, field and spinner. With box set to nullptr the row has no check
  // box, and checked and shown are not looked at.
  struct Row {
    const char* box;
    bool checked, shown;
    const char* edit;
    const char* text;
    const char* spinner;
    int minimum, maximum, position;
    bool enabled;
  };
  // Where there is a check box, enabled equals checked. CkCzasTreningu and CkLiczbaPoprawek are
  // hidden but still checked, which is why their fields can be edited; unchecked boxes go with a
  // disabled field and spinner.
  const Row rows[] = {
      {"CkPoziom", true, true, "EPoziom", "1", "UDPoziom", 1, 100, 1, true},
      {"CkCzasTreningu", true, false, "ECzasTreningu", "30", "UDCzasTreningu", 5, 60, 30, true},
      {"CkCzasReakcji", false, true, "ECzasReakcji", "3", "UDCzasReakcji", 1, 5, 3, false},
      {"CkLiczbaPoprawek", true, false, "ELiczbaPoprawek", "2", "UDLiczbaPoprawek", 0, 3, 2, true},
      {"CkPoziomMaterial", false, true, "EPoziomMaterial", "1", "UDPoziomMaterial", 1, 100, 1, false},
      {nullptr, false, false, "EPoziomWyzszy", "80", "UDPoziomWyzszy", 15, 100, 80, true},
      {nullptr, false, false, "EPoziomNizszy", "60", "UDPoziomNizszy", 0, 85, 60, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.edit);
    if (r.box != nullptr) {
      auto* box = Control<QCheckBox>(r.box);
      EXPECT_EQ(box->isChecked(), r.checked);
      EXPECT_EQ(box->isVisible(), r.shown);
    }
    auto* edit = Control<QLineEdit>(r.edit);
    auto* spinner = Control<TUpDown>(r.spinner);
    EXPECT_EQ(Str(edit), r.text);
    // The spinner must point at the field of its own row, as its position is written there as
    // text.
    EXPECT_EQ(spinner->associate(), edit);
    EXPECT_EQ(spinner->minimum(), r.minimum);
    EXPECT_EQ(spinner->maximum(), r.maximum);
    EXPECT_EQ(spinner->position(), r.position);
    EXPECT_EQ(edit->isEnabled(), r.enabled);
    EXPECT_EQ(spinner->isEnabled(), r.enabled);
    // Disabled and read-only are separate states: a switched-off row is disabled but not
    // read-only, in contrast to the fields checked further down.
    EXPECT_FALSE(edit->isReadOnly());
  }
  // Rows that cannot be switched show a label in place of their check box.
  EXPECT_TRUE(Control<QLabel>("LCzasTreningu")->isVisible());
  // The label and the check box of a row exclude each other: these two rows have hidden boxes in
  // the table, and the next two have visible ones.
  EXPECT_TRUE(Control<QLabel>("LLiczbaPoprawek")->isVisible());
  EXPECT_FALSE(Control<QLabel>("LPoziom")->isVisible());
  EXPECT_FALSE(Control<QLabel>("LCzasReakcji")->isVisible());

  // Derived from the two threshold fields, the lower value first: 60 from EPoziomNizszy and 80
  // from EPoziomWyzszy.
  EXPECT_EQ(Str(Control<QLineEdit>("EPoziomAktualny")), "60-80");
  EXPECT_TRUE(Control<QLineEdit>("EPoziomAktualny")->isReadOnly());
  // These fields hold a value although the user can neither see nor change them.
  for (const char* hidden : {"EAnalogieWZdaniu", "EAnalogie"}) {
    EXPECT_FALSE(Control<QLineEdit>(hidden)->isVisible());
    EXPECT_TRUE(Control<QLineEdit>(hidden)->isReadOnly());
    EXPECT_EQ(Str(Control<QLineEdit>(hidden)), "1");
  }
  EXPECT_TRUE(Control<QRadioButton>("RBAnalogieWZdaniu")->isChecked());
  EXPECT_FALSE(Control<QRadioButton>("RBAnalogie")->isChecked());

  const std::pair<const char*, bool> boxes[] = {
      {"CkInformacjaWzrokowa", true}, {"CkInformacjaSluchowa", false}, {"CkInformacjaZmianyPoziomu", false},
      {"CkKlawiatura", true},         {"CkPanel", false},              {"CkMysz", true},
      {"CkEkran", false}};
  // The name is appended to the message because the loop has no SCOPED_TRACE.
  for (const auto& [name, checked] : boxes) EXPECT_EQ(Control<QCheckBox>(name)->isChecked(), checked) << name;

  auto* info = Control<QComboBox>("CBInfoPanel");
  auto* tempo = Control<QComboBox>("CBSzybkosc");
  EXPECT_FALSE(info->isEditable());
  // With three entries and the first and last checked by text, the current text "poziom" has to be
  // the middle entry, index 1.
  EXPECT_EQ(info->count(), 3);
  EXPECT_EQ(info->itemText(0), QStringLiteral("brak"));
  EXPECT_EQ(info->itemText(2), QStringLiteral("wszystko"));
  EXPECT_EQ(info->currentText(), QStringLiteral("poziom"));
  EXPECT_EQ(tempo->itemText(0), QStringLiteral("wolne"));
  EXPECT_EQ(tempo->itemText(2), QStringLiteral("szybkie"));
  EXPECT_EQ(tempo->currentText(), QStringLiteral("normalne"));
}

// Takes a sample from containers, fields, spinners, labels and boxes. The comparison is exact, so
// full stops, accents and the place of a line break count.
TEST_F(PageLayout, HintsAsGiven) {
  // An empty string means that the widget has no hint of its own. toolTip() does not report a
  // parent's hint, so EPoziomAktualny yields nothing although the group around it has one.
  const std::pair<QWidget*, const char*> hints[] = {
      {Named(QLatin1String(kBasic))->parentWidget(), "Ustawienia podstawowe."},
      {Named(QStringLiteral("UDPoziom")), "Początkowy poziom trudności."},
      {Named(QStringLiteral("ECzasTreningu")), "Ilość czasu przeznaczonego na trening."},
      {Named(QStringLiteral("CkCzasReakcji")),
       "Maksymalna ilość czasu przeznaczona\nna rozwiązanie pojedyńczego zadania."},
      {Named(QStringLiteral("UDLiczbaPoprawek")),
       "Maksymalna liczba dopuszczalnych poprawek\ndla pojedyńczego zadania."},
      {Named(QStringLiteral("CBInfoPanel")), "Informacja wyswietlana na pasku\nkontrolnym cwiczenia."},
      {Named(QStringLiteral("LSzybkosc")), "Opóźnienia pomiędzy zdarzeniami podczas zadania."},
      {Named(QLatin1String(kThreshold))->parentWidget(), "Progi poziomu trudności"},
      {Named(QStringLiteral("UDPoziomWyzszy")),
       "Procent poprawnych odpowiedzi koniecznych\ndo klasyfikacji na poziom wyższy."},
      {Named(QStringLiteral("EPoziomNizszy")),
       "Procent poprawnych odpowiedzi, poniżej którego\nnastępuje klasyfikacja na poziom niższy."},
      {Named(QStringLiteral("EPoziomAktualny")), ""},
      {Named(QStringLiteral("CkKlawiatura")), ""},
      {Named(QStringLiteral("RBAnalogie")), ""},
  };
  for (const auto& [widget, hint] : hints) {
    ASSERT_NE(widget, nullptr) << hint;
    EXPECT_EQ(widget->toolTip().toStdString(), hint);
  }
}

// Builds the basic group alone on a bare frame, without the form or the fixture, to reach rows and
// sizes the finished page does not use.
TEST(BasicGroup, OptionalRowsStandWhereTheLayoutCodePutsThem) {
  // Every option on: eight rows, H = 227 and r = 24.
  CBasePanelCont page(nullptr, true, true, false, true, false, true, false);
  QFrame panel;
  panel.resize(608, 312);
  page.BuildBasicGroup(&panel, QColor(0xA6, 0xCA, 0xF0));
  EXPECT_EQ(page.basicGroup->geometry(), QRect(15, 15, 200, 227));
  EXPECT_EQ(page.CkLiczbaPowtPrez->y(), 6 * 24 + 5);
  // A row's place is its number times the row height plus a small offset by kind: 5 * 24 + 5 = 125
  // here, and for the tempo row 7 * 24 + 6 = 174 for the label and 172 for the combo box.
  EXPECT_EQ(page.minTasksLabel->y(), 5 * 24 + 5);
  EXPECT_EQ(page.minTasksLabel->width(), 160);
  EXPECT_EQ(page.infoLabel->y(), 6 * 24 + 6);
  EXPECT_EQ(page.LSzybkosc->y(), 7 * 24 + 6);
  EXPECT_EQ(page.CBSzybkosc->y(), 7 * 24 + 4);
  EXPECT_TRUE(page.ELiczbaPowtPrez->isReadOnly());
  // The spinner's range is checked apart from the field: the field refuses typing, while the
  // spinner still has 0 to 4 to move in.
  EXPECT_EQ(page.UDLiczbaPowtPrez->minimum(), 0);
  EXPECT_EQ(page.UDLiczbaPowtPrez->maximum(), 4);
  EXPECT_EQ(page.UDLiczbaPowtPrez->position(), 2);
  EXPECT_EQ(page.UDMinLiczbaZadan->position(), 1);
  // The switches are the other way round: the level row shows a label, training time a box.
  EXPECT_TRUE(page.CkPoziom->isHidden());
  // isHidden() is used and not isVisible(), because the panel is not shown in this test: a child
  // nobody hid is then invisible but not hidden.
  EXPECT_FALSE(page.LPoziom->isHidden());
  EXPECT_FALSE(page.CkCzasTreningu->isHidden());
  EXPECT_TRUE(page.CkLiczbaPowtPrez->isHidden());
  // Height and row height given by the caller.
  CBasePanelCont given(nullptr, false, false, true, true, true, true, true);
  given.BuildBasicGroup(&panel, Qt::white, 200, 30);
  // The height passed in replaces the one that follows from the rows, and the row height of 30
  // moves the second row to 2 * 30 + 5 = 65.
  EXPECT_EQ(given.basicGroup->height(), 200);
  EXPECT_EQ(given.CkCzasTreningu->y(), 2 * 30 + 5);
}

}  // namespace
