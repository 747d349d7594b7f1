/*
 * Reduces a run and the optional one before it to four summary lines, then lays them out in a
 * dialog together with the mistakes and the full record. Summary touches no widgets and works on
 * the records alone; the constructor turns its lines into labels and keeps them for later lookup.
 * After that the window changes through the details button, SetStoreNote and SetAnswers, which
 * work on widgets the constructor made. Line positions carry meaning throughout: index 3, the
 * working time, is the one row that is compared but not judged.
 */
#include "host/ResultsView.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "host/MistakeList.h"
#include "host/ResultsFormat.h"
#include "host/SettingsCaptions.h"
#include "host/StoreMessage.h"
#include "host/UserNames.h"
#include "host/WindowFit.h"
#include "platform/Clock.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 520;

// With `judged` false the words say longer or shorter instead of better or worse, so a neutral
// quantity gets the same arrows without a verdict. Direction 0 reads the same either way.
QString Mark(int direction, bool judged) {
  if (direction > 0) return judged ? QStringLiteral("▲ lepiej") : QStringLiteral("▲ dłużej");
  if (direction < 0) return judged ? QStringLiteral("▼ gorzej") : QStringLiteral("▼ krócej");
  return QStringLiteral("= bez zmian");
}

// Returns 1, -1 or 0; a difference within the tolerance counts as equal. With 0.005, 1.004 after
// 1.000 gives 0 and 1.01 after 1.000 gives 1.
int Compare(double now, double before, double tolerance = 1e-9) {
  if (now > before + tolerance) return 1;
  if (now < before - tolerance) return -1;
  return 0;
}

QString RightOf(const RunRecord& r) {
  if (!r.HasTasks()) return kNoTasks;
  return QStringLiteral("%1 z %2").arg(r.Correct).arg(r.Total);
}

// One known level is enough to show the text; only when both ends are missing does the cell fall
// back to kNoValue.
QString Levels(const RunRecord& r) { return StartLevel(r) || EndLevel(r) ? LevelsText(r) : kNoValue; }

// CzasPracy is a fraction of a day: 0.01 becomes 864 seconds before it is formatted.
QString WorkTime(const RunRecord& r) { return MinutesSeconds(r.CzasPracy * platform::kSecondsPerDay); }

// Plain text keeps a name or value that contains markup from being rendered as such. The font is
// copied, changed and set again, because a widget hands out its font as a const reference.
QLabel* Cell(const QString& text, QWidget* parent, bool strong = false) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  if (strong) {
    QFont f = label->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    label->setFont(f);
  }
  return label;
}

}  // namespace

// The order of the lines is a contract: the constructor and summary() address them by index, so a
// new line in the middle would shift the working time away from index 3.
QList<ResultsView::Line> ResultsView::Summary(const RunRecord& run, const std::optional<RunRecord>& previous) {
  // Score, answers and levels are compared only if both runs completed a task. This also
  // guarantees that neither Total is zero in the division below.
  const bool both = previous && previous->HasTasks() && run.HasTasks();
  // Takes one of the formatters above and applies it to the previous run, or gives kNoValue when
  // there is none, so the optional is not dereferenced while empty.
  auto beforeText = [&](QString (*text)(const RunRecord&)) { return previous ? text(*previous) : kNoValue; };

  QList<Line> lines;
  // The earlier column tells two cases apart: a previous run without tasks shows kNoTasks, no
  // previous run at all shows kNoValue.
  Line score{QStringLiteral("Wynik"), run.HasTasks() ? ScoreText(run) : kNoTasks,
             previous ? (previous->HasTasks() ? ScoreText(*previous) : kNoTasks) : kNoValue, QString()};
  if (both) score.direction = Compare(run.Score, previous->Score, 0.005);
  lines << score;

  Line right{QStringLiteral("Prawidłowe odpowiedzi"), RightOf(run), beforeText(RightOf), QString()};
  if (both) {
    // Shares are compared, not counts, since the runs may differ in length: 9 of 10 after 15 of 20
    // is 0.9 against 0.75, so it is marked better despite fewer right answers. The cast keeps this
    // from being an integer division.
    right.direction = Compare(static_cast<double>(run.Correct) / run.Total,
                              static_cast<double>(previous->Correct) / previous->Total);
  }
  lines << right;

  Line level{QStringLiteral("Poziom"), Levels(run), beforeText(Levels), QString()};
  if (both && EndLevel(run) && EndLevel(*previous)) level.direction = Compare(*EndLevel(run), *EndLevel(*previous));
  lines << level;

  Line time{QStringLiteral("Czas pracy"), WorkTime(run), beforeText(WorkTime), QString()};
  // A longer training is neither better nor worse: the mark only says which way it went.
  if (previous) time.direction = Compare(std::round(run.CzasPracy * platform::kSecondsPerDay),
                                         std::round(previous->CzasPracy * platform::kSecondsPerDay));
  lines << time;

  // Marks are written last, when the directions are known. A line that cannot be compared keeps an
  // empty mark, which sets it apart from one that came out equal. Working time needs only a
  // previous run, even one without tasks.
  for (int i = 0; i < lines.size(); ++i) {
    const bool comparable = (i == 3) ? previous.has_value() : both;
    if (comparable) lines[i].mark = Mark(lines[i].direction, i != 3);
  }
  return lines;
}

// Builds the window from top to bottom in reading order. The records are turned into text here and
// not kept, so a different run needs a new window; the answers come later through SetAnswers.
ResultsView::ResultsView(const QString& heading, const RunRecord& run, const std::optional<RunRecord>& previous,
                         const QString& storeNote, const QWidget* settingsPage, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Wyniki treningu"));
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  heading_ = Cell(heading, content);
  QFont bold = heading_->font();
  bold.setBold(true);
  bold.setPointSize(bold.pointSize() + 2);
  heading_->setFont(bold);
  heading_->setWordWrap(true);
  heading_->setMinimumWidth(1);  // see viewparts::Line
  layout->addWidget(heading_);

  if (!run.HasTasks()) {
    auto* none = Cell(QStringLiteral("Trening zakończył się, zanim ukończono pierwsze zadanie: %1. Jest zapisany, ale "
                                     "nie liczy się do porównań ani do wykresu.")
                          .arg(kNoTasks),
                      content);
    none->setWordWrap(true);
    layout->addWidget(none);
  }

  auto* frame = new QFrame(content);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(frame);
  grid->setHorizontalSpacing(16);
  grid->addWidget(Cell(QStringLiteral("Ten trening"), frame), 0, 1);
  // The date goes under the word on a narrow screen, so that the marks stay in sight.
  QLabel* before = Cell(previous ? QStringLiteral("Poprzedni (%1)").arg(DateText(previous->StartTime))
                                 : QStringLiteral("Poprzedni"),
                        frame);
  // Wrapping is allowed only where the screen is narrower than the window's preferred 640 pixels;
  // elsewhere the heading stays on one line.
  before->setWordWrap(screen() != nullptr && screen()->availableGeometry().width() < kWidth);
  grid->addWidget(before, 0, 2);
  const QList<Line> lines = Summary(run, previous);
  for (int i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    QLabel* label = Cell(l.label, frame);
    grid->addWidget(label, i + 1, 0);
    // The order now, before, mark fixes the columns that summary() takes; in the grid they sit one
    // further right, after the label.
    QList<QLabel*> row{Cell(l.now, frame, true), Cell(l.before, frame), Cell(l.mark, frame)};
    if (i == 0) {
      for (QLabel* c : {label, row[0], row[1], row[2]}) c->setToolTip(kScoreMeaning);
    }
    // Colour is a verdict, so the working time stays neutral, as does a line with direction 0. The
    // arrow and word in the mark say the same without colour.
    if (i != 3 && l.direction != 0) {
      QPalette p = row[2]->palette();
      p.setColor(QPalette::WindowText, l.direction > 0 ? QColor(0x1B, 0x7F, 0x2A) : QColor(0xB0, 0x20, 0x20));
      row[2]->setPalette(p);
    }
    for (int c = 0; c < 3; ++c) grid->addWidget(row[c], i + 1, c + 1);
    summary_ << row;
  }
  grid->setColumnStretch(3, 1);
  layout->addWidget(frame);
  // One run with tasks is enough for a score to be on screen, and then its explanation is shown
  // too.
  if (run.HasTasks() || (previous && previous->HasTasks())) {
    auto* meaning = Cell(kScoreMeaning, content);
    meaning->setWordWrap(true);
    layout->addWidget(meaning);
  }

  // Built hidden and empty: until SetAnswers brings some answers, the section takes no room in the
  // layout.
  mistakesSection_ = new QWidget(content);
  auto* mistakes = new QVBoxLayout(mistakesSection_);
  mistakes->setContentsMargins(0, 6, 0, 0);
  QLabel* title = Cell(QStringLiteral("Błędy w tym treningu"), mistakesSection_);
  QFont titleFont = title->font();
  titleFont.setBold(true);
  title->setFont(titleFont);
  mistakes->addWidget(title);
  mistakesNote_ = Cell(QString(), mistakesSection_);
  mistakesNote_->setWordWrap(true);
  mistakesNote_->setMinimumWidth(1);
  mistakes->addWidget(mistakesNote_);
  mistakes_ = mistakelist::MakeList(mistakesSection_);
  mistakes->addWidget(mistakes_, 1);
  mistakesSection_->hide();
  layout->addWidget(mistakesSection_, 1);

  // The whole record, for whoever wants it.
  detailsButton_ = new QToolButton(content);
  detailsButton_->setText(QStringLiteral("&Szczegóły"));
  detailsButton_->setCheckable(true);
  detailsButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  detailsButton_->setArrowType(Qt::RightArrow);
  detailsButton_->setAutoRaise(true);
  layout->addWidget(detailsButton_);

  details_ = new QTableWidget(0, 2, content);
  // Short enough for a narrow column at a large scale.
  details_->setHorizontalHeaderLabels({QStringLiteral("Ten trening"), QStringLiteral("Poprzedni")});
  details_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  details_->setWordWrap(true);
  details_->setSelectionMode(QAbstractItemView::NoSelection);
  QList<RunRecord> both{run};
  if (previous) both << *previous;
  // Appends one row. The label goes into the vertical header, which leaves the two columns to the
  // values of this run and the previous one.
  auto addRow = [this](const QString& label, const QString& now, const QString& before) {
    const int row = details_->rowCount();
    details_->insertRow(row);
    details_->setVerticalHeaderItem(row, new QTableWidgetItem(label));
    details_->setItem(row, 0, new QTableWidgetItem(now));
    details_->setItem(row, 1, new QTableWidgetItem(before));
  };
  // Only a null string means no value; an empty one that is not null goes on to Printable.
  auto shown = [](const QString& text) { return text.isNull() ? kNoValue : usernames::Printable(text); };
  for (const ResultField& f : ResultFields()) {
    if (!FieldUsed(f, both)) continue;
    // A long field is not shown raw: the settings text is split into one row per setting. The rows
    // follow this run's settings, and the previous run only fills the second column.
    if (f.kind == ResultField::Kind::Long) {
      const QList<SettingLine> mine = ReadableSettings(settingsPage, run.Props);
      const QList<SettingLine> theirs = previous ? ReadableSettings(settingsPage, previous->Props) : QList<SettingLine>();
      QString group;
      for (const SettingLine& s : mine) {
        // A title row is added whenever the group changes, so settings of one group must come next
        // to each other to share a title. `group` starts out null, which equals an empty string,
        // so leading settings without a group get no title.
        if (s.group != group) {
          // Each group of the page under its own title, as on the page.
          group = s.group;
          addRow(QStringLiteral("Ustawienia: %1").arg(group), QString(), QString());
          QFont bold = details_->font();
          bold.setBold(true);
          details_->verticalHeaderItem(details_->rowCount() - 1)->setFont(bold);
        }
        QString before = kNoValue;
        // Settings are matched by group and caption together, because a caption alone may occur in
        // several groups. Without a match kNoValue stays.
        for (const SettingLine& o : theirs) {
          if (o.group == s.group && o.caption == s.caption) before = o.value;
        }
        addRow(QStringLiteral("    ") + s.caption, s.value, before);
      }
      continue;
    }
    addRow(f.label, shown(f.format(run)), previous ? shown(f.format(*previous)) : kNoValue);
  }
  details_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  details_->setMinimumHeight(220);
  details_->setVisible(false);
  layout->addWidget(details_, 1);
  // Row heights depend on how the text wraps at the real column width, so they are worked out on
  // opening, after the table has been made visible.
  connect(detailsButton_, &QToolButton::toggled, this, [this](bool on) {
    details_->setVisible(on);
    detailsButton_->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
    if (on) details_->resizeRowsToContents();
  });

  storeNote_ = Cell(QString(), content);
  storeNote_->setWordWrap(true);
  // Needs storeNote_ to exist already, hence its place after the label is created.
  SetStoreNote(storeNote);
  layout->addWidget(storeNote_);
  layout->addStretch();

  // The buttons stay outside the scrolled part, so closing remains in reach however long the
  // content grows.
  auto* outer = new QVBoxLayout(this);
  outer->addWidget(windowfit::Scrolled(content), 1);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QStringLiteral("&Zamknij"), QDialogButtonBox::AcceptRole);
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  outer->addWidget(buttons);
  windowfit::FitToScreen(this, QSize(kWidth, kHeight));
}

// May be called again as the save proceeds; each call replaces both the text and the tip, so no
// details of an earlier state linger.
void ResultsView::SetStoreNote(const QString& note) {
  storeNote_->setText(CauseOf(note));
  storeNote_->setToolTip(DetailsOf(note));
}

// An empty `answers` hides the section, while answers without mistakes show it with praise alone.
// With 10 answers and 3 lines the note starts "Zadania z błędem: 3 z 10."
void ResultsView::SetAnswers(const QList<TaskAnswer>& answers) {
  mistakesSection_->setVisible(!answers.isEmpty());
  const QList<mistakelist::Line> lines = mistakelist::OfRun(answers);
  if (lines.isEmpty()) {
    mistakesNote_->setText(QStringLiteral("Bez błędów: każde zadanie dobrze za pierwszym razem. Brawo!"));
  } else {
    // The free text is inserted last, so a percent sign in it cannot be taken for a placeholder of
    // a later arg().
    mistakesNote_->setText(QStringLiteral("Zadania z błędem: %1 z %2. %3")
                               .arg(lines.size())
                               .arg(answers.size())
                               .arg(mistakelist::kWhatCounts));
  }
  mistakes_->setVisible(!lines.isEmpty());
  mistakelist::Fill(mistakes_, lines);
  // Taller by the list, where the screen has room for it.
  if (!lines.isEmpty()) windowfit::FitToScreen(this, QSize(kWidth, kHeight + 160));
}

// value() gives an empty list or a null pointer for an index out of range, so callers get null
// there instead of a crash.
QLabel* ResultsView::summary(int row, int column) const { return summary_.value(row).value(column); }
