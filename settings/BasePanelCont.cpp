/*
 * Builds the groups of a training settings dialog and checks what is typed into their number
 * fields. The Build methods create the widgets on a given panel and register the edit fields with
 * AddFieldChecks, which puts this dialog in as their event filter. A focus event then opens or
 * closes a visit to a field: EnterField saves the text, ExitField checks it against the spinner's
 * range and either restores the saved text or passes the number on. Closing the dialog or hiding
 * the watched panel ends an open visit the same way. The flags for the optional rows must be set
 * before BuildBasicGroup runs.
 */
#include "settings/BasePanelCont.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>

#include <limits>

#include "platform/MessageService.h"
#include "platform/Shape.h"
#include "platform/UpDown.h"
#include "settings/ControlParams.h"

namespace {

constexpr int kSpinnerWidth = 17;
constexpr int kSpinnerHeight = 24;
constexpr int kComboWidth = 80;
constexpr int kComboHeight = 24;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
// Smallest distance in percentage points between the two level thresholds. The spinner ranges in
// BuildThresholdGroup agree with it: the upper one starts at 15 and the lower one ends at 85, so
// each extreme leaves the other threshold a legal value.
constexpr int kThresholdGap = 15;

const char* const kErrorCaption = "Błąd";

void SetBackgroundColour(QWidget* widget, const QColor& colour) {
  // Buttons (check boxes, radio buttons) fill with the Button role, the others with Window.
  QPalette palette = widget->palette();
  palette.setColor(widget->backgroundRole(), colour);
  widget->setPalette(palette);
  // A child widget normally lets its parent's background show through; without this the palette
  // colour would not be painted behind it.
  widget->setAutoFillBackground(true);
}

QColor InfoBackground() { return QGuiApplication::palette().color(QPalette::ToolTipBase); }

// Edit fields: the tooltip background and a flat one-pixel border.
QString EditStyle() {
  return QStringLiteral(
             "QLineEdit { background-color: %1; color: black; border: 1px solid black; padding: 0px 1px; }"
             " QLineEdit:disabled { color: #808080; }")
      .arg(InfoBackground().name());
}

QComboBox* MakeCombo(QWidget* parent, const QString& name, const QStringList& items, int selected, int left,
                     int top) {
  auto* combo = new QComboBox(parent);
  combo->setObjectName(name);
  combo->setEditable(false);
  combo->addItems(items);
  combo->setCurrentIndex(selected);
  combo->setGeometry(left, top, kComboWidth, kComboHeight);
  QFont font;
  font.setPointSize(9);
  combo->setFont(font);
  QPalette palette = combo->palette();
  // Both roles get the colour because it depends on the widget style which of them fills a combo
  // box that cannot be edited.
  palette.setColor(QPalette::Button, InfoBackground());
  palette.setColor(QPalette::Base, InfoBackground());
  combo->setPalette(palette);
  return combo;
}

// Joins the parts with line breaks into one tooltip text. The parts are read as UTF-8, which the
// Polish letters need.
QString Lines(std::initializer_list<const char*> parts) {
  QStringList lines;
  for (const char* part : parts) lines << QString::fromUtf8(part);
  return lines.join(QLatin1Char('\n'));
}

// The widget kinds whose children are named, and checked, with them.
bool IsContainerKind(const QObject* object) { return IsExactKind<QGroupBox>(object) || IsExactKind<QFrame>(object); }

}  // namespace

CBasePanelCont::CBasePanelCont(QWidget* owner, bool withReplayRow, bool withMinTasksRow, bool levelSwitchable,
                               bool trainingTimeSwitchable, bool reactionTimeSwitchable,
                               bool correctionsSwitchable, bool replaysSwitchable)
    : QDialog(owner),
      withReplayRow(withReplayRow),
      withMinTasksRow(withMinTasksRow),
      levelSwitchable(levelSwitchable),
      trainingTimeSwitchable(trainingTimeSwitchable),
      reactionTimeSwitchable(reactionTimeSwitchable),
      correctionsSwitchable(correctionsSwitchable),
      replaysSwitchable(replaysSwitchable) {
  // Only the flags and the client area are set up here; the groups appear when the Build methods
  // are called. The area covers the whole dialog until SetBorderWidth insets it.
  clientArea_ = new QWidget(this);
  clientArea_->setGeometry(rect());
}

// This body runs while the child widgets still exist, since QObject's destructor deletes them only
// later. Focus and hide events sent during that deletion must no longer start a field check.
CBasePanelCont::~CBasePanelCont() { BeginTeardown(); }

// Strips characters up to U+0020 from both ends, that is spaces, tabs, line breaks and other
// control characters. Unlike QString::trimmed it leaves a no-break space in place, which then
// fails the digit test. A text of nothing but such characters becomes empty.
QString CBasePanelCont::TrimControls(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text.at(begin).unicode() <= u' ') ++begin;
  while (end > begin && text.at(end - 1).unicode() <= u' ') --end;
  return text.mid(begin, end - begin);
}

// Reads a field without showing a message or changing it. A null field, an empty text, a character
// other than 0 to 9 (so also a sign) or a number above the int range gives nullopt; 007 gives 7.
std::optional<int> CBasePanelCont::NumberIn(const QLineEdit* edit) {
  if (edit == nullptr) return std::nullopt;
  const QString text = TrimControls(edit->text());
  if (text.isEmpty()) return std::nullopt;
  long long value = 0;
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 + (c.unicode() - u'0');
    // Testing after every digit keeps the sum small: before the next step the value is at most
    // 2147483647, so ten times that plus nine fits easily into a long long.
    if (value > std::numeric_limits<int>::max()) return std::nullopt;
  }
  return static_cast<int>(value);
}

// ---- Building blocks -------------------------------------------------------------------------

CBasePanelCont::GroupFrame CBasePanelCont::MakeGroupFrame(QWidget* panel, const QRect& geometry,
                                                          const QColor& groupColour, const QString& title) {
  // The container carries the children, the shape draws the coloured box with its black outline,
  // and the title lies on top. The callers keep all three pointers; Qt's parent chain owns the
  // widgets.
  GroupFrame frame{};
  frame.container = new QFrame(panel);
  frame.container->setFrameStyle(QFrame::NoFrame);
  frame.container->setGeometry(geometry);
  SetBackgroundColour(frame.container, panel->palette().color(QPalette::Window));

  // The shape is created before the title and the group's controls because a later sibling is
  // stacked above an earlier one. Created last, it would cover them.
  frame.background = new TShape(frame.container);
  frame.background->setGeometry(0, 0, geometry.width(), geometry.height());
  frame.background->setBrushColor(groupColour);
  frame.background->setPenColor(Qt::black);
  frame.background->setPenWidth(1);

  frame.title = new QLabel(title, frame.container);
  QFont underlined;
  underlined.setUnderline(true);
  frame.title->setFont(underlined);
  // The label must have its final size before it is centred: in a group 200 wide, a title 120 wide
  // starts at 40.
  frame.title->adjustSize();
  frame.title->move((geometry.width() - frame.title->width()) / 2, 2);
  return frame;
}

QCheckBox* CBasePanelCont::MakeCheckBox(QWidget* parent, const QString& name, const QString& caption,
                                        const QRect& geometry, bool checked, const QColor& background) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setGeometry(geometry);
  box->setChecked(checked);
  SetBackgroundColour(box, background);
  return box;
}

QLineEdit* CBasePanelCont::MakeEdit(QWidget* parent, const QString& name, const QString& text,
                                    const QRect& geometry) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  edit->setText(text);
  edit->setGeometry(geometry);
  edit->setStyleSheet(EditStyle());
  // setText leaves the cursor at the end; moving it to the front makes a text wider than the field
  // show its beginning.
  edit->setCursorPosition(0);
  return edit;
}

TUpDown* CBasePanelCont::MakeUpDown(QWidget* parent, const QString& name, int left, int top, int minimum,
                                    int maximum, int position) {
  auto* spinner = new TUpDown(parent);
  spinner->setObjectName(name);
  spinner->setGeometry(left, top, kSpinnerWidth, kSpinnerHeight);
  spinner->setRange(minimum, maximum);
  spinner->setPosition(position);
  spinner->setIncrement(1);
  return spinner;
}

QLabel* CBasePanelCont::MakeLabel(QWidget* parent, const QString& name, const QString& caption, int left,
                                  int top, int fixedWidth) {
  auto* label = new QLabel(caption, parent);
  label->setObjectName(name);
  // The height always comes from the fitted text, and callers use it to centre the fields beside
  // the label. A fixedWidth of zero or more replaces the width alone; a negative one keeps the
  // fitted width.
  label->adjustSize();
  label->move(left, top);
  if (fixedWidth >= 0) label->resize(fixedWidth, label->height());
  return label;
}

// ---- Basic group -----------------------------------------------------------------------------

void CBasePanelCont::BuildBasicGroup(QWidget* panel, const QColor& groupColour, int height, int rowHeight) {
  // Five rows are always there: level, training time, reaction time, corrections and tempo. Each
  // optional row adds one to the height.
  const int rows = 5 + (withReplayRow ? 1 : 0) + (withMinTasksRow ? 1 : 0) + (withInfoRow ? 1 : 0);
  // Single precision, truncated, as the layout has always been computed.
  const int H = height != -1 ? height : static_cast<int>((static_cast<float>(rows) + 1.1f) * 25.0f);
  // A height or rowHeight of -1 means that it is computed. With one optional row, rows is 6, so H
  // is 7.1 * 25 = 177.5, cut to 177, and r is 177 / 7.3, cut to 24. The first four rows then start
  // at 29, 53, 77 and 101.
  const int r = rowHeight != -1 ? rowHeight
                                : static_cast<int>(static_cast<float>(H) / (static_cast<float>(rows) + 1.3f));
  const int W = 200;
  const GroupFrame frame = MakeGroupFrame(panel, QRect(15, 15, W, H), groupColour,
                                          QStringLiteral("Ustawienia podstawowe"));
  basicGroup = frame.container;
  basicBackground = frame.background;
  basicTitle = frame.title;
  basicGroup->setToolTip(QStringLiteral("Ustawienia podstawowe."));

  // With W at 200 the check box runs from 16 to 149, the edit field, 25 wide, from 153 to 178, and
  // the spinner from 178 to 195. Edit field and spinner therefore touch and look like one control;
  // a change to one offset needs the others checked.
  const int checkLeft = W / 12;
  const int checkWidth = 4 * W / 6;
  const int editLeft = W - 47;
  const int spinnerLeft = W - 22;

  // What differs between the rows. The suffix gives the object names, with Ck, L, UD and E put in
  // front, so Poziom yields CkPoziom, LPoziom, UDPoziom and EPoziom.
  struct RowPlan {
    const char* suffix;
    const char* caption;
    bool checked;
    int minimum, maximum, position;
    QString hint;
    bool switchable;
  };
  struct Row {
    QCheckBox* box;
    QLabel* label;
    TUpDown* spinner;
    QLineEdit* edit;
  };
  // Builds one row at the given top and hands back its widgets for the form's fields. Check box
  // and label are both created at the same place, and exactly one of them is shown. The click
  // handlers and field checks are left to the caller.
  auto buildRow = [&](int top, const RowPlan& plan) {
    Row row{};
    const QString suffix = QString::fromUtf8(plan.suffix);
    const QString caption = QString::fromUtf8(plan.caption);
    row.box = MakeCheckBox(basicGroup, QStringLiteral("Ck") + suffix, caption,
                           QRect(checkLeft, top, checkWidth, kCheckHeight), plan.checked, groupColour);
    row.label = MakeLabel(basicGroup, QStringLiteral("L") + suffix, caption, checkLeft, top);
    SetBackgroundColour(row.label, groupColour);
    // A row that cannot be switched keeps its (hidden) check box; its label stands in.
    row.box->setVisible(plan.switchable);
    row.label->setVisible(!plan.switchable);
    // Edit field and spinner are centred on whichever of the two is visible, as their heights may
    // differ.
    const int anchor = plan.switchable ? row.box->height() : row.label->height();
    row.spinner = MakeUpDown(basicGroup, QStringLiteral("UD") + suffix, spinnerLeft,
                             top + (anchor - kSpinnerHeight) / 2, plan.minimum, plan.maximum, plan.position);
    row.edit = MakeEdit(basicGroup, QStringLiteral("E") + suffix, QString::number(plan.position),
                        QRect(editLeft, top + (anchor - kEditHeight) / 2, 25, kEditHeight));
    row.spinner->setAssociate(row.edit);
    // The fields start in the state of the check box; later only a click, through RowCheckClick,
    // changes it.
    row.edit->setEnabled(plan.checked);
    row.spinner->setEnabled(plan.checked);
    for (QWidget* w : {static_cast<QWidget*>(row.box), static_cast<QWidget*>(row.edit),
                       static_cast<QWidget*>(row.spinner)}) {
      w->setToolTip(plan.hint);
    }
    // RowCheckClick finds the row's edit field and spinner through this entry; a row without one
    // would not react to its check box.
    rows_[row.box] = {row.edit, row.spinner};
    return row;
  };

  const Row level = buildRow(1 * r + 5, {"Poziom", "Poziom trudności", true, 1, 100, 1,
                                         Lines({"Początkowy poziom trudności."}), levelSwitchable});
  CkPoziom = level.box;
  LPoziom = level.label;
  UDPoziom = level.spinner;
  EPoziom = level.edit;
  const Row training = buildRow(2 * r + 5, {"CzasTreningu", "Czas treningu [min]", true, 5, 60, 30,
                                            Lines({"Ilość czasu przeznaczonego na trening."}),
                                            trainingTimeSwitchable});
  CkCzasTreningu = training.box;
  LCzasTreningu = training.label;
  UDCzasTreningu = training.spinner;
  ECzasTreningu = training.edit;
  // This row starts unchecked, so its field shows 3 but is disabled until the box is clicked.
  const Row reaction = buildRow(
      3 * r + 5, {"CzasReakcji", "Czas reakcji [min]", false, 1, 5, 3,
                  Lines({"Maksymalna ilość czasu przeznaczona", "na rozwiązanie pojedyńczego zadania."}),
                  reactionTimeSwitchable});
  CkCzasReakcji = reaction.box;
  LCzasReakcji = reaction.label;
  UDCzasReakcji = reaction.spinner;
  ECzasReakcji = reaction.edit;
  const Row corrections = buildRow(
      4 * r + 5, {"LiczbaPoprawek", "Liczba poprawień", true, 1, 3, 2,
                  Lines({"Maksymalna liczba dopuszczalnych poprawek", "dla pojedyńczego zadania."}),
                  correctionsSwitchable});
  CkLiczbaPoprawek = corrections.box;
  LLiczbaPoprawek = corrections.label;
  UDLiczbaPoprawek = corrections.spinner;
  ELiczbaPoprawek = corrections.edit;

  for (const Row* row : {&level, &training, &reaction, &corrections}) {
    QCheckBox* box = row->box;
    // The clicked signal comes from the user and not from setChecked, so code that sets a box
    // itself must also enable or disable the row's fields.
    const QMetaObject::Connection c = connect(box, &QCheckBox::clicked, this, [this, box] { RowCheckClick(box); });
    // The level row's connection is kept so that this one handler can be disconnected without
    // touching the other rows.
    if (row == &level) levelRowHandler = c;
    // All checked fields share savedText as the place for their old text. That works because only
    // one field is being visited at a time and EnterField finishes the previous visit before it
    // saves a new text.
    AddFieldChecks(row->edit, row->spinner, &savedText);
  }

  if (withReplayRow) {
    const Row replay = buildRow(
        (withMinTasksRow ? 6 : 5) * r + 5,
        {"LiczbaPowtPrez", "Dod. prez. słuch.", true, 0, 4, 2,
         Lines({"Maksymalna liczba dostępnych", "odtworzeń prezentacji dźwiękowej", "dla pojedyńczego zadania."}),
         replaysSwitchable});
    CkLiczbaPowtPrez = replay.box;
    LLiczbaPowtPrez = replay.label;
    UDLiczbaPowtPrez = replay.spinner;
    ELiczbaPowtPrez = replay.edit;
    // Nothing can be typed here, so the number changes through the spinner and the field needs no
    // entry with AddFieldChecks.
    ELiczbaPowtPrez->setReadOnly(true);
    connect(CkLiczbaPowtPrez, &QCheckBox::clicked, this, [this] { RowCheckClick(CkLiczbaPowtPrez); });
  }

  if (withMinTasksRow) {
    const int top = 5 * r + 5;
    const QString hint = Lines({"Minimalna liczba wykonanych zadań", "potrzebnych do kwalifikacji poziomu."});
    // This row has no check box and so no entry in rows_; its field and spinner stay enabled.
    minTasksLabel = MakeLabel(basicGroup, QString(), QStringLiteral("Min. liczba zadań"), checkLeft, top, 4 * W / 5);
    SetBackgroundColour(minTasksLabel, groupColour);
    const int anchor = minTasksLabel->height();
    UDMinLiczbaZadan = MakeUpDown(basicGroup, QStringLiteral("UDMinLiczbaZadan"), spinnerLeft,
                                  top + (anchor - kSpinnerHeight) / 2, 1, 100, 1);
    EMinLiczbaZadan = MakeEdit(basicGroup, QStringLiteral("EMinLiczbaZadan"), QStringLiteral("1"),
                               QRect(editLeft, top + (anchor - kEditHeight) / 2, 25, kEditHeight));
    UDMinLiczbaZadan->setAssociate(EMinLiczbaZadan);
    for (QWidget* w : {static_cast<QWidget*>(minTasksLabel), static_cast<QWidget*>(UDMinLiczbaZadan),
                       static_cast<QWidget*>(EMinLiczbaZadan)}) {
      w->setToolTip(hint);
    }
    AddFieldChecks(EMinLiczbaZadan, UDMinLiczbaZadan, &savedText);
  }

  if (withInfoRow) {
    const int top = (withReplayRow ? 6 : 5) * r + 6;
    const QString hint = Lines({"Informacja wyswietlana na pasku", "kontrolnym cwiczenia."});
    infoLabel = MakeLabel(basicGroup, QString(), QStringLiteral("Informacja"), checkLeft, top, 4 * W / 5);
    // The selected index 1 is the middle entry, the level alone.
    CBInfoPanel = MakeCombo(basicGroup, QStringLiteral("CBInfoPanel"),
                            {QStringLiteral("brak"), QStringLiteral("poziom"), QStringLiteral("wszystko")}, 1,
                            checkLeft + 100, top + (infoLabel->height() - kComboHeight) / 2);
    infoLabel->setToolTip(hint);
    CBInfoPanel->setToolTip(hint);
  }

  {
    const int row = withReplayRow ? 7 : 6;
    const QString hint = QStringLiteral("Opóźnienia pomiędzy zdarzeniami podczas zadania.");
    LSzybkosc = MakeLabel(basicGroup, QStringLiteral("LSzybkosc"), QStringLiteral("Tempo zadania"), checkLeft,
                          row * r + 6);
    // The selected index 1 is the normal tempo; the order of the entries runs from slow to fast.
    CBSzybkosc = MakeCombo(basicGroup, QStringLiteral("CBSzybkosc"),
                           {QStringLiteral("wolne"), QStringLiteral("normalne"), QStringLiteral("szybkie")}, 1,
                           checkLeft + 100, row * r + 4);
    LSzybkosc->setToolTip(hint);
    CBSzybkosc->setToolTip(hint);
  }
}

// ---- Threshold group -------------------------------------------------------------------------

void CBasePanelCont::BuildThresholdGroup(QWidget* panel, const QColor& groupColour) {
  const int W = 185;
  const int H = 120;
  const QString title = QStringLiteral("Progi poziomu trudności");
  // The group is placed from the bottom edge: its top is the panel height less 135, which leaves
  // 15 pixels below it. The panel must have its final height before this call, since the group
  // does not move with a later resize.
  const GroupFrame frame = MakeGroupFrame(panel, QRect(225, panel->height() - H - 15, W, H), groupColour, title);
  PRegulacjaPoziomuTrudnosci = frame.container;
  PRegulacjaPoziomuTrudnosci->setObjectName(QStringLiteral("PRegulacjaPoziomuTrudnosci"));
  PRegulacjaPoziomuTrudnosci->setToolTip(title);
  thresholdBackground = frame.background;
  thresholdTitle = frame.title;

  // With H at 120, x is 120 - 24 - 20 = 76, and the three rows start at 35, 60 and 86. Integer
  // division makes the last step one pixel larger than the first.
  const int x = H - H / 5 - H / 6;
  const int tops[3] = {x / 3 + H / 12, 2 * x / 3 + H / 12, x + H / 12};
  const int captionLeft = W / 5;
  const int editLeft = 3 * W / 5;
  const int spinnerLeft = 3 * W / 5 + 25;
  const int percentLeft = 4 * W / 5 + 10;
  QWidget* group = PRegulacjaPoziomuTrudnosci;

  const QString upperHint =
      Lines({"Procent poprawnych odpowiedzi koniecznych", "do klasyfikacji na poziom wyższy."});
  upperCaption = MakeLabel(group, QString(), QStringLiteral("wyższy"), captionLeft, tops[0]);
  EPoziomWyzszy = MakeEdit(group, QStringLiteral("EPoziomWyzszy"), QStringLiteral("80"),
                           QRect(editLeft, tops[0] + (upperCaption->height() - kEditHeight) / 2, 25, kEditHeight));
  // The lower end is 15 rather than 0, so that the lower threshold still fits beneath it with the
  // required gap.
  UDPoziomWyzszy = MakeUpDown(group, QStringLiteral("UDPoziomWyzszy"), spinnerLeft,
                              tops[0] + (upperCaption->height() - kSpinnerHeight) / 2, 15, 100, 80);
  UDPoziomWyzszy->setAssociate(EPoziomWyzszy);
  upperPercent = MakeLabel(group, QString(), QStringLiteral("%"), percentLeft, tops[0]);

  const QString lowerHint =
      Lines({"Procent poprawnych odpowiedzi, poniżej którego", "następuje klasyfikacja na poziom niższy."});
  lowerCaption = MakeLabel(group, QString(), QStringLiteral("niższy"), captionLeft, tops[1]);
  EPoziomNizszy = MakeEdit(group, QStringLiteral("EPoziomNizszy"), QStringLiteral("60"),
                           QRect(editLeft, tops[1] + (lowerCaption->height() - kEditHeight) / 2, 25, kEditHeight));
  // The range stops at 85 for the same reason: the upper threshold can then still be 15 points
  // higher, at 100.
  UDPoziomNizszy = MakeUpDown(group, QStringLiteral("UDPoziomNizszy"), spinnerLeft,
                              tops[1] + (lowerCaption->height() - kSpinnerHeight) / 2, 0, 85, 60);
  UDPoziomNizszy->setAssociate(EPoziomNizszy);
  lowerPercent = MakeLabel(group, QString(), QStringLiteral("%"), percentLeft, tops[1]);

  currentCaption = MakeLabel(group, QString(), QStringLiteral("aktualny"), captionLeft, tops[2]);
  EPoziomAktualny = MakeEdit(group, QStringLiteral("EPoziomAktualny"),
                             QStringLiteral("%1-%2").arg(UDPoziomNizszy->position()).arg(UDPoziomWyzszy->position()),
                             QRect(editLeft, tops[2] + (currentCaption->height() - kEditHeight) / 2, 42, kEditHeight));
  // This field is a result of the other two and is rewritten by CoupleThresholds, so it takes no
  // typing and has no field check. Its width of 42 equals an edit field and a spinner together, 25
  // + 17, which lines up its right edge with the rows above.
  EPoziomAktualny->setReadOnly(true);
  currentPercent = MakeLabel(group, QString(), QStringLiteral("%"), percentLeft, tops[2]);

  for (QWidget* w : {static_cast<QWidget*>(upperCaption), static_cast<QWidget*>(EPoziomWyzszy),
                     static_cast<QWidget*>(UDPoziomWyzszy)}) {
    w->setToolTip(upperHint);
  }
  for (QWidget* w : {static_cast<QWidget*>(lowerCaption), static_cast<QWidget*>(EPoziomNizszy),
                     static_cast<QWidget*>(UDPoziomNizszy)}) {
    w->setToolTip(lowerHint);
  }

  // A typed number reaches CoupleThresholds only after ExitField has accepted it, so the coupling
  // never starts from an unfinished or refused entry.
  AddFieldChecks(EPoziomWyzszy, UDPoziomWyzszy, &savedText, [this](int value) { CoupleThresholds(true, value); });
  AddFieldChecks(EPoziomNizszy, UDPoziomNizszy, &savedText, [this](int value) { CoupleThresholds(false, value); });
  // A click on a spinner has no visit to end and is coupled at once, with the position the spinner
  // then has.
  connect(UDPoziomWyzszy, &TUpDown::clicked, this, [this] { CoupleThresholds(true, UDPoziomWyzszy->position()); });
  connect(UDPoziomNizszy, &TUpDown::clicked, this, [this] { CoupleThresholds(false, UDPoziomNizszy->position()); });
}

// Keeps the thresholds at least kThresholdGap apart. The one just changed keeps its value and the
// other gives way: with 60 and 80, setting the upper to 70 moves the lower to 55, and setting the
// lower to 70 moves the upper to 85. The value must lie within the range of its own spinner,
// otherwise the other threshold could be pushed out of its range.
void CBasePanelCont::CoupleThresholds(bool upperChanged, int value) {
  // Without both spinners there is no pair to couple.
  if (UDPoziomWyzszy == nullptr || UDPoziomNizszy == nullptr) return;
  int upper = upperChanged ? value : UDPoziomWyzszy->position();
  int lower = upperChanged ? UDPoziomNizszy->position() : value;
  if (upperChanged) {
    if (lower >= upper - kThresholdGap) lower = upper - kThresholdGap;
  } else {
    if (lower + kThresholdGap >= upper) upper = lower + kThresholdGap;
  }
  UDPoziomWyzszy->setPosition(upper);
  UDPoziomNizszy->setPosition(lower);
  // Shows the values strictly between the thresholds: 60 and 80 give 61-79. The gap of 15 keeps
  // the first number below the second.
  EPoziomAktualny->setText(QStringLiteral("%1-%2").arg(lower + 1).arg(upper - 1));
}

// ---- Feedback and devices --------------------------------------------------------------------

void CBasePanelCont::BuildFeedbackGroup(QWidget* panel, const QColor& groupColour) {
  const int W = 175;
  const int H = 86;
  const GroupFrame frame =
      MakeGroupFrame(panel, QRect(420, 15, W, H), groupColour, QStringLiteral("Inf. zwrotna o wykonaniu"));
  feedbackGroup = frame.container;
  feedbackBackground = frame.background;
  feedbackTitle = frame.title;
  // With W at 175 and H at 86 the boxes start 21 from the left and at 25, 43 and 60 from the top.
  // Only the visual feedback starts switched on.
  const int left = W / 8;
  const int width = 4 * W / 5;
  CkInformacjaWzrokowa = MakeCheckBox(feedbackGroup, QStringLiteral("CkInformacjaWzrokowa"),
                                      QStringLiteral("wzrokowa"), QRect(left, 6 * H / 20, width, kCheckHeight),
                                      true, groupColour);
  CkInformacjaSluchowa = MakeCheckBox(feedbackGroup, QStringLiteral("CkInformacjaSluchowa"),
                                      QStringLiteral("słuchowa"), QRect(left, 10 * H / 20, width, kCheckHeight),
                                      false, groupColour);
  CkInformacjaZmianyPoziomu = MakeCheckBox(feedbackGroup, QStringLiteral("CkInformacjaZmianyPoziomu"),
                                           QStringLiteral("zmiana poziomu"),
                                           QRect(left, 14 * H / 20, width, kCheckHeight), false, groupColour);
}

void CBasePanelCont::BuildDevicesGroup(QWidget* panel, const QColor& groupColour) {
  const int W = 175;
  const int H = 120;
  // Placed from the bottom edge like the threshold group, so here too the panel needs its final
  // height first. The boxes stand 20 pixels apart, at 30, 50, 70 and 90.
  const GroupFrame frame = MakeGroupFrame(panel, QRect(420, panel->height() - H - 15, W, H), groupColour,
                                          QStringLiteral("Urządzenia peryferyjne"));
  devicesGroup = frame.container;
  devicesBackground = frame.background;
  devicesTitle = frame.title;
  const int left = W / 5;
  CkKlawiatura = MakeCheckBox(devicesGroup, QStringLiteral("CkKlawiatura"), QStringLiteral("klawiatura"),
                              QRect(left, 3 * H / 12, kDefaultCheckWidth, kCheckHeight), true, groupColour);
  CkPanel = MakeCheckBox(devicesGroup, QStringLiteral("CkPanel"), QStringLiteral("panel"),
                         QRect(left, 5 * H / 12, kDefaultCheckWidth, kCheckHeight), false, groupColour);
  CkMysz = MakeCheckBox(devicesGroup, QStringLiteral("CkMysz"), QStringLiteral("mysz"),
                        QRect(left, 7 * H / 12, kDefaultCheckWidth, kCheckHeight), true, groupColour);
  CkEkran = MakeCheckBox(devicesGroup, QStringLiteral("CkEkran"), QStringLiteral("ekran dotykowy"),
                         QRect(left, 9 * H / 12, 110, kCheckHeight), false, groupColour);
  // Keyboard and mouse start checked, so the rule that DeviceClick keeps, at least one device in
  // use, holds from the beginning.
  for (QCheckBox* box : {CkKlawiatura, CkPanel, CkMysz, CkEkran}) {
    connect(box, &QCheckBox::clicked, this, [this, box] { DeviceClick(box); });
  }
}

// Keeps at least one input device selected. The clicked signal arrives after the box has changed,
// so if all four are clear now, the sender was the last one checked and is checked again. With
// only the mouse selected, a click on it therefore has no lasting effect.
void CBasePanelCont::DeviceClick(QObject* sender) {
  QCheckBox* const boxes[4] = {CkKlawiatura, CkPanel, CkMysz, CkEkran};
  for (QCheckBox* box : boxes) {
    // One checked box is enough to leave everything as it is. A box not yet built also ends the
    // check, as the group is then incomplete.
    if (box == nullptr || box->isChecked()) return;
  }
  for (QCheckBox* box : boxes) {
    if (box == sender) {
      // setChecked does not emit clicked, so this does not call the handler again.
      box->setChecked(true);
      return;
    }
  }
  // Reached when the call came from something other than the four boxes while none is checked; the
  // keyboard is then the fallback.
  CkKlawiatura->setChecked(true);
}

void CBasePanelCont::RowCheckClick(QCheckBox* box) {
  // A box without a registered row is ignored. In the entry, first is the edit field and second
  // the spinner.
  const auto it = rows_.find(box);
  if (it == rows_.end()) return;
  it->second.first->setEnabled(box->isChecked());
  it->second.second->setEnabled(box->isChecked());
}

// ---- Names and dialog buttons ----------------------------------------------------------------

void CBasePanelCont::PrefixControlNames(QWidget* container, const QString& prefix) {
  // Walks the container's children depth first and puts the prefix before each widget's name. A
  // second call on the same container would prefix the names again.
  if (container == nullptr) return;
  for (QObject* child : container->children()) {
    // Layouts and other plain objects keep their names. The test also makes the cast to QWidget
    // below valid.
    if (!child->isWidgetType()) continue;
    // A widget without a name gets the next number, so that it can be told apart once prefixed.
    // The counter runs on across calls, so numbers do not repeat from one container to the next.
    const QString name = child->objectName().isEmpty() ? QString::number(unnamedCounter++) : child->objectName();
    child->setObjectName(prefix + name);
    // The walk goes down only into group boxes and plain frames. Inner widgets of others, such as
    // the parts of a combo box, keep the names Qt gave them.
    if (IsContainerKind(child)) PrefixControlNames(static_cast<QWidget*>(child), prefix);
  }
}

void CBasePanelCont::AddDialogButtons(QWidget* panel, CBasePanelCont* form) {
  // Earlier buttons are removed first, so a repeated call replaces them instead of adding a second
  // pair. With a null panel or form the call does nothing but remove them.
  delete BZastosuj;
  delete BAnuluj;
  BZastosuj = nullptr;
  BAnuluj = nullptr;
  if (panel == nullptr || form == nullptr) return;

  // setWindowFlags hides a window that is already visible, so this belongs before the dialog is
  // shown.
  form->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  form->SetBorderWidth(8);
  QPalette palette = form->palette();
  palette.setColor(QPalette::Window, palette.color(QPalette::Button));
  form->setPalette(palette);
  form->setAutoFillBackground(true);

  // The buttons become siblings of the panel because their position is computed from the panel's
  // own coordinates, which are relative to its parent. A panel without a parent falls back on the
  // form's client area.
  QWidget* parent = panel->parentWidget() != nullptr ? panel->parentWidget() : form->ClientArea();
  const int top = panel->y() + panel->height() + 8;
  const QFont buttonFont(QStringLiteral("MS Sans Serif"), 8);

  BZastosuj = new QPushButton(QStringLiteral("&Zastosuj"), parent);
  // The buttons are aligned to the panel's right edge: for a panel at 0 with width 600 this one
  // starts at 520 and the cancel button at 520 - 8 - 80 = 432.
  BZastosuj->setGeometry(panel->x() + panel->width() - kButtonWidth, top, kButtonWidth, kButtonHeight);
  BZastosuj->setFont(buttonFont);
  BZastosuj->setDefault(true);
  // The buttons belong to this object but act on the form passed in, which may be a different one.
  // Accept and reject both pass through done, so a field still being edited is checked either way.
  connect(BZastosuj, &QPushButton::clicked, form, &QDialog::accept);

  BAnuluj = new QPushButton(QStringLiteral("&Anuluj"), parent);
  BAnuluj->setGeometry(BZastosuj->x() - 8 - kButtonWidth, top, kButtonWidth, kButtonHeight);
  BAnuluj->setFont(buttonFont);
  // Escape rejects a QDialog whichever button has the focus.
  connect(BAnuluj, &QPushButton::clicked, form, &QDialog::reject);

  // A widget of a class derived from QFrame keeps its own frame style.
  if (IsExactKind<QFrame>(panel)) {
    auto* frame = static_cast<QFrame*>(panel);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    frame->setLineWidth(1);
  }
}

void CBasePanelCont::SetBorderWidth(int width) {
  // A negative width counts as zero. In a dialog of 600 by 400 a width of 8 puts the client area
  // at 8, 8 with a size of 584 by 384.
  borderWidth_ = width < 0 ? 0 : width;
  clientArea_->setGeometry(rect().adjusted(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_));
}

void CBasePanelCont::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // The client area is not in a layout, so it has to be fitted again after each resize; the stored
  // width is simply applied once more.
  SetBorderWidth(borderWidth_);
}

// ---- Enter and exit checks -------------------------------------------------------------------

void CBasePanelCont::AddFieldChecks(QLineEdit* edit, TUpDown* spinner, QString* slot,
                                    std::function<void(int)> accepted) {
  // The edit field is the key, so a second registration replaces the first, and Qt does not
  // install the same filter twice. The spinner supplies the allowed range and must live as long as
  // the entry, as must the string behind slot. An empty accepted function means that nothing
  // follows a good value.
  checks_[edit] = FieldCheck{edit, spinner, slot, std::move(accepted)};
  edit->installEventFilter(this);
}

void CBasePanelCont::WatchPanel(QWidget* panel) {
  // Only one panel is watched at a time, and a null panel ends the watching.
  if (watchedPanel_) watchedPanel_->removeEventFilter(this);
  watchedPanel_ = panel;
  if (panel != nullptr) panel->installEventFilter(this);
}

// Turns an object from an event or from activeField_ into a registered edit field. Null and
// unregistered objects give null, so callers need no test of their own.
QLineEdit* CBasePanelCont::LiveField(QObject* object) const {
  const auto it = checks_.find(object);
  // While a widget is destroyed its dynamic type is no longer QLineEdit; such a field is left alone.
  if (it == checks_.end() || !IsExactKind<QLineEdit>(object)) return nullptr;
  return it->second.edit;
}

// Watches the events without consuming them: each one goes on to QDialog. During teardown, and
// while ExitField is at work, nothing is checked.
bool CBasePanelCont::eventFilter(QObject* watched, QEvent* event) {
  if (tearingDown_ || checking_) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::FocusIn:
      if (QLineEdit* edit = LiveField(watched)) EnterField(edit);
      break;
    case QEvent::FocusOut: {
      QLineEdit* edit = LiveField(watched);
      if (edit == nullptr) break;
      // A context menu or another application taking the focus does not leave the field.
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason ||
          reason == Qt::MenuBarFocusReason) {
        break;
      }
      // Only the field whose visit is open is checked. ExitField closes the visit at its start, so
      // a later hide or done does not check the same entry twice.
      if (activeField_.data() == watched) ExitField(edit);
      break;
    }
    // A spontaneous hide comes from the window system, for instance when the window is minimised,
    // and does not end the visit.
    case QEvent::Hide:
      // The window holding the panel closes: the field being edited is left too.
      if (watched == watchedPanel_.data() && !event->spontaneous()) LeaveActiveField();
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

// Opens a visit: remembers the field and saves its trimmed text, which ExitField puts back if the
// new entry is refused. When focus returns to the same field the older text is kept, so a
// half-typed entry does not become the value to restore.
void CBasePanelCont::EnterField(QLineEdit* edit) {
  QObject* const object = edit;
  if (activeField_.data() == object) return;  // back from another window or a menu: still the same visit
  // A field that was left without its check (the focus went on while away) is checked first.
  if (QLineEdit* previous = LiveField(activeField_.data())) ExitField(previous);
  // This must follow the check of the previous field. Both may use the same slot, and saving the
  // new text first would make a refused entry in the old field come back with this field's text.
  const auto it = checks_.find(object);
  if (it == checks_.end()) return;
  activeField_ = object;
  *it->second.slot = TrimControls(edit->text());
}

void CBasePanelCont::EnterFocusedField() {
  // With no focus, or with focus on a widget that is not registered, there is no field to enter.
  QLineEdit* focused = LiveField(QApplication::focusWidget());
  if (focused != nullptr && activeField_.data() != static_cast<QObject*>(focused)) EnterField(focused);
}

// Ends a visit without waiting for a focus change; done and the hiding of the watched panel need
// this. With no open visit it does nothing.
void CBasePanelCont::LeaveActiveField() {
  if (tearingDown_ || checking_) return;
  if (QLineEdit* edit = LiveField(activeField_.data())) ExitField(edit);
}

void CBasePanelCont::done(int result) {
  // The check comes before the dialog closes, while the field can still be corrected. A refused
  // entry gets its old text back and the dialog closes all the same, so the caller reads the
  // restored number.
  LeaveActiveField();
  QDialog::done(result);
}

// Ends the visit and judges the text in two steps, first digits only, then the spinner's range. A
// refused text brings up a message and the saved text returns; an accepted number goes to the
// field's callback, if it has one.
void CBasePanelCont::ExitField(QLineEdit* edit) {
  // Cleared first, so that anything set off further down finds no open visit and cannot check this
  // one again.
  activeField_ = nullptr;
  const auto it = checks_.find(static_cast<QObject*>(edit));
  if (it == checks_.end()) return;
  // A copy, because the message box runs its own event loop, in which the registered entries could
  // change.
  const FieldCheck check = it->second;
  // Tells after the message box whether the field still exists; it could be destroyed while the
  // box is open.
  const QPointer<QObject> alive(edit);
  checking_ = true;

  const QString text = TrimControls(edit->text());
  edit->setText(text);
  QString message;
  long long value = 0;
  // An empty field is refused as not numeric. The same goes for a sign, so -5 brings the first
  // message and not the one about the range.
  bool numeric = !text.isEmpty();
  for (const QChar c : text) {
    if (c < u'0' || c > u'9') {
      numeric = false;
      break;
    }
    // Digit strings past the int range count as out of range.
    if (value <= std::numeric_limits<int>::max()) value = value * 10 + (c.unicode() - u'0');
  }
  if (!numeric) {
    message = QStringLiteral("Nieprawidłowa wartość: %1.\nMusi być wprowadzona wartość numeryczna dodatnia.").arg(text);
  } else if (value < check.spinner->minimum() || value > check.spinner->maximum()) {
    // The text holds digits only at this point, so it cannot bring in a placeholder that the
    // following arg calls would fill.
    message = QStringLiteral("Wartość poza zakresem: %1.\nDopuszczalny zakres to: %2 - %3.")
                  .arg(text)
                  .arg(check.spinner->minimum())
                  .arg(check.spinner->maximum());
  }
  if (!message.isEmpty()) {
    // The box is modal and moves the focus itself; the guard keeps those moves out of the checks.
    platform::Messages().Show(message.toStdString(), kErrorCaption, platform::MessageIcon::Error,
                              platform::MessageButtons::Cancel);
    if (alive) edit->setText(*check.slot);
    checking_ = false;
    // The box may have moved the focus while its own focus events were kept out.
    EnterFocusedField();
    return;
  }
  // The guard is lifted before the callback, so focus changes that the callback may cause are
  // handled normally again.
  checking_ = false;
  // The cast loses nothing, as the value has just been found within the spinner's int range.
  if (check.accepted) check.accepted(static_cast<int>(value));
}
