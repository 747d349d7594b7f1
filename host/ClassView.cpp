/*
 * Shows an exercise's results learner by learner in a sortable table, filtered by group and dates.
 * A changed filter goes to Load(), which passes the widgets' values to ReadClass(), on the worker
 * or at once. The result comes back to Show(), or, when a worker's read failed, to Unavailable(),
 * which arms a retry. Show() replaces rows_ and gives each cell its index into it; the history,
 * the analysis and the CSV export pick their learners from those rows. With a worker, reading_
 * lets only the newest read's answer through.
 */
#include "host/ClassView.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "host/HistoryView.h"
#include "host/ResultsFormat.h"
#include "host/ResultsStore.h"
#include "host/SortItem.h"
#include "host/TaskAnalysisView.h"
#include "host/StoreWorker.h"
#include "host/UserNames.h"
#include "host/ViewParts.h"
#include "host/WindowFit.h"

namespace {

// The item data that holds a learner's index in rows_. Sorting moves the table's rows but not
// rows_, so a table row must be turned into an index through this role.
constexpr int kUserRole = Qt::UserRole + 1;

// The sort key of the trend column, so that it orders by meaning and not by the text shown:
// ascending, a learner without a trend (0) comes first, then Worse, Same and Better.
double TrendKey(classquery::Trend t) {
  switch (t) {
    case classquery::Trend::Worse: return 1;
    case classquery::Trend::Same: return 2;
    case classquery::Trend::Better: return 3;
    case classquery::Trend::None: break;
  }
  return 0;
}

}  // namespace

ClassView::ClassView(ResultsStore& store, const QString& module, QWidget* parent, StoreWorker* worker, int readWaitMs)
    : QDialog(parent),
      store_(store),
      worker_(worker),
      bound_(new QTimer(this)),
      again_(new QTimer(this)),
      readWaitMs_(readWaitMs) {
  bound_->setSingleShot(true);
  again_->setSingleShot(true);
  setWindowTitle(QStringLiteral("Klasa"));
  auto* outer = new QVBoxLayout(this);
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* filters = new QHBoxLayout();
  exercise_ = new QComboBox(content);
  if (!module.isEmpty()) exercise_->addItem(module);
  auto* exerciseLabel = new QLabel(QStringLiteral("Ć&wiczenie:"), content);
  exerciseLabel->setBuddy(exercise_);
  group_ = new QComboBox(content);
  auto* groupLabel = new QLabel(QStringLiteral("&Grupa:"), content);
  groupLabel->setBuddy(group_);
  filters->addWidget(exerciseLabel);
  filters->addWidget(exercise_, 1);
  filters->addSpacing(12);
  filters->addWidget(groupLabel);
  filters->addWidget(group_);
  layout->addLayout(filters);
  // The period on a line of its own, so that a small screen keeps the window whole.
  layout->addLayout(viewparts::PeriodRow(content, &from_, &to_));

  const QStringList header = classquery::Header();
  table_ = new QTableWidget(0, static_cast<int>(header.size()), content);
  table_->setHorizontalHeaderLabels(header);
  if (const int score = static_cast<int>(header.indexOf(QStringLiteral("Wynik"))); score >= 0) {
    table_->horizontalHeaderItem(score)->setToolTip(kScoreMeaning);
  }
  viewparts::ReadOnlyRows(table_);
  // Only the starting order, by name: Show() sorts by whatever the indicator says, so a column the
  // teacher clicks later holds through each new read.
  table_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
  layout->addWidget(table_, 1);
  status_ = new QLabel(content);
  status_->setTextFormat(Qt::PlainText);
  status_->setWordWrap(true);
  layout->addWidget(status_);
  // On a small screen the filters and the table scroll; the buttons stay in sight.
  outer->addWidget(windowfit::Scrolled(content), 1);

  auto* buttons = new QDialogButtonBox(this);
  history_ = buttons->addButton(QStringLiteral("&Historia ucznia…"), QDialogButtonBox::ActionRole);
  QPushButton* csv = buttons->addButton(QStringLiteral("&Eksportuj do CSV…"), QDialogButtonBox::ActionRole);
  // The teacher's own buttons on a line above, so that a small screen keeps the window whole.
  auto* teacherRow = new QHBoxLayout();
  roster_ = new QPushButton(QStringLiteral("&Uczniowie…"), this);
  password_ = new QPushButton(QStringLiteral("Ustaw &hasło nauczyciela…"), this);
  for (QPushButton* b : {roster_, password_}) {
    b->setAutoDefault(false);
    b->hide();
    teacherRow->addWidget(b);
  }
  analysis_ = new QPushButton(QStringLiteral("&Analiza zadań…"), this);
  analysis_->setAutoDefault(false);
  analysis_->setToolTip(QStringLiteral("Jak uczniowie z tabeli odpowiadali na każde zadanie w wybranym okresie"));
  teacherRow->addWidget(analysis_);
  teacherRow->addStretch();
  outer->addLayout(teacherRow);
  connect(analysis_, &QPushButton::clicked, this, &ClassView::OpenAnalysis);
  connect(roster_, &QPushButton::clicked, this, [this] {
    if (onRoster_) onRoster_();
    FillGroups();
    Refresh();
  });
  connect(password_, &QPushButton::clicked, this, [this] {
    if (onPassword_) onPassword_();
  });
  QPushButton* close = buttons->addButton(QStringLiteral("&Zamknij"), QDialogButtonBox::RejectRole);
  history_->setDefault(true);
  outer->addWidget(buttons);

  connect(history_, &QPushButton::clicked, this, [this] { OpenHistory(table_->currentRow()); });
  connect(csv, &QPushButton::clicked, this, &ClassView::Export);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { OpenHistory(row); });
  connect(table_, &QTableWidget::currentCellChanged, this, [this] { history_->setEnabled(table_->currentRow() >= 0); });
  // Connected after the module was added above, so that adding it starts no read. ShowGroups() and
  // Show() block the signals of the widgets they fill for the same reason.
  connect(exercise_, &QComboBox::currentTextChanged, this, &ClassView::ExerciseChanged);
  connect(group_, &QComboBox::currentIndexChanged, this, &ClassView::Refresh);
  FillGroups();
  connect(from_, &QDateEdit::dateChanged, this, &ClassView::Refresh);
  connect(to_, &QDateEdit::dateChanged, this, &ClassView::Refresh);
  Load(true, true);
  windowfit::FitToScreen(this, QSize(900, 600));
}

void ClassView::SetTeacherActions(std::function<void()> roster, std::function<void()> password,
                                  const QString& passwordText) {
  // An empty function hides its button. The test is on the members, since the parameters have been
  // moved from.
  onRoster_ = std::move(roster);
  onPassword_ = std::move(password);
  roster_->setVisible(static_cast<bool>(onRoster_));
  password_->setVisible(static_cast<bool>(onPassword_));
  SetPasswordText(passwordText);
}

void ClassView::SetPasswordText(const QString& text) { password_->setText(text); }

void ClassView::FillGroups() {
  if (worker_ == nullptr) {
    ShowGroups(store_.Groups());
    return;
  }
  // Asked before the table's read: a database that does not answer is told by that read.
  worker_->Ask(this, [](ResultsStore& s) { return s.Groups(); }, [this](const QStringList& groups) { ShowGroups(groups); });
}

// Keeps the teacher's choice across the refill. With 3b chosen and only 3a and 4c read, findData()
// gives -1, which max() turns into 0, the entry for all groups. The box is disabled when that
// entry is the only one.
void ClassView::ShowGroups(const QStringList& groups) {
  const QString chosen = group_->currentData().toString();
  const QSignalBlocker quiet(group_);
  group_->clear();
  group_->addItem(QStringLiteral("wszystkie"), QString());
  for (const QString& g : groups) group_->addItem(g, g);
  group_->setCurrentIndex(std::max(0, group_->findData(chosen)));
  group_->setEnabled(group_->count() > 1);
}

QSqlDatabase ClassView::Database() const { return QSqlDatabase::database(store_.ConnectionName(), false); }

// Runs on the worker too, so it takes values and touches no widget. An empty module falls back to
// the first exercise when the list was asked for, the same one Show() then selects. With `period`
// the given dates are ignored: runs from 3 to 10 March, read on 20 March, give 3 to 20 March; an
// exercise without runs gives today for both.
ClassView::Read ClassView::ReadClass(const QSqlDatabase& db, const QString& module, QDate from, QDate to,
                                    const QString& group, bool period, bool exercises) {
  Read read;
  if (exercises) read.exercises = classquery::Exercises(db, &read.error);
  const QString shown = module.isEmpty() && !read.exercises.isEmpty() ? read.exercises.front() : module;
  if (period) {
    // The period starts as the whole of the exercise's runs.
    auto [first, last] = classquery::Span(db, shown);
    const QDate today = QDate::currentDate();
    if (!first.isValid()) first = last = today;
    from = first;
    to = std::max(last, today);
  }
  read.from = from;
  read.to = to;
  QString error;
  read.rows = classquery::Rows(db, {shown, from, to, group}, &error);
  if (read.error.isEmpty()) read.error = error;
  return read;
}

// With a worker this returns before the read is done, and the widgets' values are copied first
// because the job may not touch them. Each such call replaces the one before, its pending retry
// included.
void ClassView::Load(bool period, bool exercises) {
  const QString module = exercise_->currentText();
  const QDate from = from_->date();
  const QDate to = to_->date();
  const QString group = group_->currentData().toString();
  if (worker_ == nullptr) {
    Show(ReadClass(Database(), module, from, to, group, period, exercises), period, exercises);
    return;
  }
  status_->setText(QStringLiteral("Wczytywanie…"));
  const int ticket = ++reading_;
  again_->stop();
  // Drops the earlier read's timeout handler; otherwise each Load() would add one more, and a
  // timeout would run them all with their old flags.
  bound_->disconnect();
  connect(bound_, &QTimer::timeout, this, [this, period, exercises] {
    worker_->Interrupt();
    Unavailable(QStringLiteral("baza wyników nie odpowiada"), period, exercises);
  });
  bound_->start(readWaitMs_);
  worker_->Ask(
      this,
      [module, from, to, group, period, exercises](ResultsStore& s) {
        if (!s.Ping()) {
          Read none;
          none.error = s.Error().section(u'\n', 0, 0);
          return none;
        }
        // Qt allows a connection only in the thread that made it, so the worker's own is looked up
        // by name here instead of calling Database().
        return ReadClass(QSqlDatabase::database(s.ConnectionName(), false), module, from, to, group, period,
                         exercises);
      },
      [this, ticket, period, exercises](const Read& read) {
        // If a new date starts read 5 while read 4 is under way, answer 4 finds reading_ at 5 and
        // is dropped, without stopping the timer that now belongs to read 5.
        if (ticket != reading_) return;
        bound_->stop();
        if (!read.error.isEmpty()) Unavailable(read.error, period, exercises);
        else Show(read, period, exercises);
      });
}

// Leaves the table and rows_ as last read, and arms a retry that asks for the same things as the
// failed read. A full stop ending the reason is cut because the sentence brings its own.
void ClassView::Unavailable(const QString& why, bool period, bool exercises) {
  QString reason = why;
  if (reason.endsWith(u'.')) reason.chop(1);
  status_->setText(QStringLiteral("Serwer niedostępny: %1. Tabela odświeży się sama, gdy baza odpowie.").arg(reason));
  again_->disconnect();
  connect(again_, &QTimer::timeout, this, [this, period, exercises] {
    // One read at a time: a read still under way answers for itself.
    if (worker_->Waiting() == 0) Load(period, exercises);
    else again_->start(kRetryMs);
  });
  again_->start(kRetryMs);
}

// The flags must be those the read was made with. An error gets here only from a read without a
// worker; Load() sends the others to Unavailable().
void ClassView::Show(const Read& read, bool period, bool exercises) {
  if (exercises) {
    const QSignalBlocker blocker(exercise_);
    const QString module = exercise_->currentText();
    QStringList modules = read.exercises;
    // The chosen exercise stays even when the list read lacks it: with A chosen and B, C read, the
    // box shows A, B, C. With none chosen, indexOf() gives -1 and the first is taken.
    if (!module.isEmpty() && !modules.contains(module)) modules.prepend(module);
    exercise_->clear();
    exercise_->addItems(modules);
    exercise_->setCurrentIndex(std::max<int>(0, static_cast<int>(modules.indexOf(module))));
  }
  if (period) {
    const QSignalBlocker a(from_), b(to_);
    from_->setDate(read.from);
    to_->setDate(read.to);
  }
  rows_ = read.rows;
  // With sorting on, setItem() in the sorted column could move the row at once, and its remaining
  // cells would land in another learner's row.
  table_->setSortingEnabled(false);
  table_->setRowCount(static_cast<int>(rows_.size()));
  for (int r = 0; r < rows_.size(); ++r) {
    const classquery::Row& row = rows_[r];
    const QStringList cells = classquery::Cells(row);
    // One key for each cell, in the order of the cells, so a new column in classquery::Cells()
    // needs a key here too. A learner without trainings gets score -1 and so sorts below a real 0;
    // a missing level counts as 0.
    const QList<QVariant> keys{row.name,           row.trainings, row.last,
                               row.trainings > 0 ? row.lastScore : -1.0, row.lastLevel.value_or(0),
                               TrendKey(row.trend)};
    for (int c = 0; c < cells.size(); ++c) {
      auto* item = new SortItem(cells[c].isNull() ? kNoValue : cells[c], keys[c]);
      item->setData(kUserRole, r);
      if (c > 0 && c < cells.size() - 1) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table_->setItem(r, c, item);
    }
  }
  table_->setSortingEnabled(true);
  table_->sortByColumn(table_->horizontalHeader()->sortIndicatorSection(), table_->horizontalHeader()->sortIndicatorOrder());
  table_->resizeColumnsToContents();
  if (table_->rowCount() > 0) table_->selectRow(0);
  if (!read.error.isEmpty()) {
    // The driver's own words, often English, only in the tooltip.
    status_->setText(QStringLiteral("Nie można teraz odczytać bazy wyników: baza nie odpowiada, jest zajęta albo "
                                    "uszkodzona. Spróbuj otworzyć to okno ponownie."));
    status_->setToolTip(read.error);
  } else {
    int trained = 0;
    for (const auto& row : rows_) trained += row.trainings > 0 ? 1 : 0;
    status_->setText(QStringLiteral("Uczniów: %1, z treningami w tym okresie: %2.").arg(rows_.size()).arg(trained));
    status_->setToolTip(QString());
  }
  history_->setEnabled(table_->currentRow() >= 0);
}

void ClassView::ExerciseChanged() { Load(true, false); }

void ClassView::Refresh() { Load(false, false); }

// `row` counts in the table as sorted; for -1 or a row past the end item() is null and nothing
// opens. `learner` refers into rows_, which an answer arriving during exec() may replace, so it is
// used only before exec().
void ClassView::OpenHistory(int row) {
  const QTableWidgetItem* item = table_->item(row, 0);
  if (item == nullptr) return;
  const classquery::Row& learner = rows_.at(item->data(kUserRole).toInt());
  const QString module = exercise_->currentText();
  const int id = learner.userId;
  auto read = [id, module](ResultsStore& s) {
    bool ok = false;
    QList<RunRecord> runs;
    for (const auto& r : s.Runs(id, module, &ok)) runs << r.record;
    return std::make_pair(ok, runs);
  };
  if (worker_ == nullptr) {
    HistoryView view(learner.name, module, read(store_).second, this);
    view.ShowReview(HistoryView::ReadReviewOf(store_, id, learner.name, module));
    view.exec();
    return;
  }
  HistoryView view(learner.name, module, {}, this);
  view.SetRuns({}, QStringLiteral("Wczytywanie…"));
  worker_->Ask(&view, read, [&view](const std::pair<bool, QList<RunRecord>>& answer) {
    if (answer.first) view.SetRuns(answer.second);
    else view.SetRuns({}, HistoryView::UnavailableNote());
  });
  view.ReadReview(*worker_, id, learner.name, module);
  view.exec();
}

void ClassView::Export() {
  // In the order the table shows.
  QList<classquery::Row> shown;
  for (int r = 0; r < table_->rowCount(); ++r) shown << rows_.at(table_->item(r, 0)->data(kUserRole).toInt());
  SaveFileAs(this, QStringLiteral("Eksport klasy"), QStringLiteral("klasa.csv"), QStringLiteral("Pliki CSV (*.csv)"),
             [&shown](const QString& path, QString* error) { return WriteTextFile(path, classquery::Csv(shown), error); });
}

// Offers everyone in rows_, also those without trainings in the period, and then the current row's
// learner alone. With no current row item() gives null and the second choice is left out.
void ClassView::OpenAnalysis() {
  QList<TaskAnalysisView::Learners> given;
  QList<int> ids;
  for (const auto& row : rows_) ids << row.userId;
  const QString group = group_->currentData().toString();
  given << TaskAnalysisView::Learners{
      group.isEmpty() ? QStringLiteral("jak w oknie Klasa (uczniów: %1)").arg(ids.size())
                      : QStringLiteral("jak w oknie Klasa: grupa %1 (uczniów: %2)").arg(usernames::Printable(group)).arg(ids.size()),
      ids};
  if (const QTableWidgetItem* item = table_->item(table_->currentRow(), 0)) {
    const classquery::Row& learner = rows_.at(item->data(kUserRole).toInt());
    given << TaskAnalysisView::Learners{QStringLiteral("tylko %1").arg(usernames::Printable(learner.name)), {learner.userId}};
  }
  const QString module = exercise_->currentText();
  TaskAnalysisView view(module, module, given, from_->date(), to_->date(), this, worker_);
  view.exec();
}
