/*
 * Shows the figures of an exercise's tasks in a dialog: a sortable table, a chart of the levels,
 * filters for learners and period, and a CSV export. Opening the window or changing a filter
 * starts Compute, which disables the figures and sends ComputeOn to the store worker's thread; the
 * answer returns on the window thread and ends in SetAnalysis or SetUnavailable. Requests can
 * overlap, so asking_ numbers them and just the newest may change the window, while the timer
 * bound_ limits how long it is waited for. The data of an item in the learners' list is an index
 * into choices_, so the two have to grow together.
 */
#include "host/TaskAnalysisView.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QScatterSeries>
#include <QSplitter>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <map>

#include "host/ClassQuery.h"
#include "host/FileDialogs.h"
#include "host/HistoryView.h"
#include "host/ProgressChart.h"
#include "host/ResultsFormat.h"
#include "host/ResultsStore.h"
#include "host/SortItem.h"
#include "host/StoreWorker.h"
#include "host/UserNames.h"
#include "host/ViewParts.h"
#include "host/WindowFit.h"
#include "support/TaskFlags.h"

namespace {

QString FromUtf8(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Any part but 2 reads as sentences.
QString PartName(int part) { return part == 2 ? QStringLiteral("pary") : QStringLiteral("zdania"); }

// Takes a share from 0 to 1 and rounds to whole percents: 2 right of 3 is 0.667 and reads 67%.
QString Percent(double share) { return QLocale().toString(qRound(100 * share)) + u'%'; }

// The marks of the "Uwagi" column: short, each explained in the cell's tooltip.
struct Mark {
  QString text, explanation;
};
// The marks follow the order of AllFlags, with the level's mark last. The text of kTooEasy is this
// window's own, while the CSV writes FlagName for it, so the two can differ in wording.
QList<Mark> MarksOf(unsigned flags, bool easierLevel) {
  QList<Mark> marks;
  for (const taskflags::Flag f : taskflags::AllFlags()) {
    if ((flags & f) == 0) continue;
    const QString text = f == taskflags::kTooEasy ? QStringLiteral("za łatwe") : FromUtf8(taskflags::FlagName(f));
    marks << Mark{text, FromUtf8(taskflags::FlagExplanation(f))};
  }
  if (easierLevel) marks << Mark{QStringLiteral("łatwy poziom"), FromUtf8(taskflags::LevelFlagExplanation())};
  return marks;
}

const QColor kSentences(0x1F, 0x6F, 0xB4);
const QColor kPairs(0xD9, 0x6A, 0x00);

}  // namespace

// Builds the window, then asks for data only when there is a worker. Without one the filters are
// not connected either, and the window stays as SetComputing leaves it.
TaskAnalysisView::TaskAnalysisView(const QString& module, const QString& title, const QList<Learners>& given,
                                   QDate from, QDate to, QWidget* parent, StoreWorker* worker, int readWaitMs)
    : QDialog(parent), module_(module), worker_(worker), bound_(new QTimer(this)), readWaitMs_(readWaitMs) {
  bound_->setSingleShot(true);
  setWindowTitle(QStringLiteral("Analiza zadań"));
  auto* outer = new QVBoxLayout(this);
  auto* content = new QWidget();
  auto* layout = new QVBoxLayout(content);
  layout->setContentsMargins(0, 0, 0, 0);

  layout->addWidget(viewparts::Line(
      QStringLiteral("%1: odpowiedzi uczniów zadanie po zadaniu").arg(usernames::Printable(title)), content, true));

  learners_ = new QComboBox(content);
  learners_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  // The index is taken before the choice is appended, so it points at the new entry: with two
  // given choices they get 0 and 1, "wszyscy uczniowie" gets 2, and the groups added later start
  // at 3.
  for (const Learners& l : given) {
    learners_->addItem(l.label, static_cast<int>(choices_.size()));
    choices_ << Choice{l.ids, QString(), true};
  }
  learners_->addItem(QStringLiteral("wszyscy uczniowie"), static_cast<int>(choices_.size()));
  // With no ids and no group, ComputeOn leaves the filter's list of learners empty, which the
  // analysis takes as every learner.
  choices_ << Choice{};
  auto* learnersLabel = new QLabel(QStringLiteral("&Uczniowie:"), content);
  learnersLabel->setBuddy(learners_);
  auto* filters = new QHBoxLayout();
  filters->addWidget(learnersLabel);
  filters->addWidget(learners_);
  filters->addStretch();
  layout->addLayout(filters);
  // The period on a line of its own, as in Klasa, so that a small screen keeps the window whole.
  layout->addLayout(viewparts::PeriodRow(content, &from_, &to_));
  // Today until the exercise's period is read.
  periodKnown_ = from.isValid();
  from_->setDate(periodKnown_ ? from : QDate::currentDate());
  to_->setDate(to.isValid() ? to : QDate::currentDate());

  status_ = viewparts::Line(QString(), content);
  layout->addWidget(status_);
  minimum_ = viewparts::Line(
      QStringLiteral("Puste pole: za mało odpowiedzi, by liczba coś mówiła. Liczby zadania potrzebują co najmniej %1 "
                     "odpowiedzi, poziomu na wykresie co najmniej %2. Co znaczą uwagi, mówi podpowiedź nad każdą z nich.")
          .arg(taskflags::kMinTaskAnswers)
          .arg(taskflags::kMinLevelAnswers),
      content);
  layout->addWidget(minimum_);
  empty_ = viewparts::Line(QStringLiteral("Wybrani uczniowie nie odpowiedzieli w tym okresie na żadne zadanie tego "
                                          "ćwiczenia: nie ma jeszcze czego analizować. Wybierz inny okres albo innych "
                                          "uczniów."),
                           content);
  layout->addWidget(empty_);

  splitter_ = new QSplitter(Qt::Vertical, content);
  // The labels below, the Column values and the cells built in SetAnalysis share one order: a
  // column added or moved in one has to be added or moved in the others.
  table_ = new QTableWidget(0, kColumns, splitter_);
  // Headers on two lines, so that the figures' narrow columns leave the row in sight.
  table_->setHorizontalHeaderLabels({QStringLiteral("Część"), QStringLiteral("Poziom"), QStringLiteral("Miejsce"),
                                     QStringLiteral("Zadanie"), QStringLiteral("Prawidłowe\nsłowo"),
                                     QStringLiteral("Uwagi"), QStringLiteral("Odpo-\nwiedzi"),
                                     QStringLiteral("Dobrze za\n1. razem"), QStringLiteral("Mediana\nczasu [s]"),
                                     QStringLiteral("Najczęstszy\nbłąd"), QStringLiteral("Jego\nudział")});
  const QList<std::pair<Column, QString>> tips = {
      {kPlace, QStringLiteral("Miejsce zadania na jego poziomie w materiale")},
      {kShown, QStringLiteral("Ile razy zadanie pokazano i na nie odpowiedziano")},
      {kFirstRight, QStringLiteral("Jaka część odpowiedzi była prawidłowa za pierwszym razem")},
      {kMedian, QStringLiteral("Połowa odpowiedzi przyszła szybciej, połowa wolniej")},
      {kTopWrong, QStringLiteral("Błędne słowo wybierane za pierwszym razem najczęściej")},
      {kTopWrongShare, QStringLiteral("W jakiej części odpowiedzi wybrano za pierwszym razem najczęstszy błąd")},
      {kFlags, QStringLiteral("Zadania, które wyglądają na źle dobrane; podpowiedź przy uwadze mówi dlaczego")}};
  for (const auto& [column, tip] : tips) table_->horizontalHeaderItem(column)->setToolTip(tip);
  viewparts::ReadOnlyRows(table_);
  table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  // SetAnalysis sorts by whatever the header's indicator says, so this makes the first fill come
  // out by part; a column the user clicks later is kept across new figures.
  table_->horizontalHeader()->setSortIndicator(kPart, Qt::AscendingOrder);
  table_->setMinimumHeight(160);
  // The room for the sort mark moves to the newly sorted column. Before the first analysis widths_
  // is empty and the call changes nothing.
  connect(table_->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &TaskAnalysisView::FitColumns);
  chart_ = new QChartView(splitter_);
  chart_->setRenderHint(QPainter::Antialiasing);
  chart_->setMinimumHeight(240);
  splitter_->addWidget(table_);
  splitter_->addWidget(chart_);
  splitter_->setStretchFactor(0, 3);
  splitter_->setStretchFactor(1, 2);
  splitter_->setSizes({380, 280});
  layout->addWidget(splitter_, 1);
  // On a small screen the filters, the table and the chart scroll; the buttons stay in sight.
  outer->addWidget(windowfit::Scrolled(content), 1);

  auto* buttons = new QDialogButtonBox(this);
  csv_ = buttons->addButton(QStringLiteral("&Eksportuj do CSV…"), QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(QStringLiteral("&Zamknij"), QDialogButtonBox::RejectRole);
  close->setDefault(true);
  connect(csv_, &QPushButton::clicked, this, &TaskAnalysisView::Export);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  outer->addWidget(buttons);

  SetComputing();
  // The signals are connected only now, after the list and the dates were filled above, so that
  // filling them starts no request. Groups is asked before the analysis because the worker answers
  // in order: the list is complete without waiting for the long computation.
  if (worker_ != nullptr) {
    worker_->Ask(this, [](ResultsStore& s) { return s.Groups(); }, [this](const QStringList& g) { SetGroups(g); });
    connect(learners_, &QComboBox::currentIndexChanged, this, &TaskAnalysisView::Compute);
    for (QDateEdit* edit : {from_, to_}) {
      // A date set by hand counts as the period from then on, even when the exercise's own period
      // has not been read yet: the request started here no longer asks for it, and the answer to
      // the earlier one is dropped by its number.
      connect(edit, &QDateEdit::dateChanged, this, [this] {
        periodKnown_ = true;
        Compute();
      });
    }
    Compute();
  }
  windowfit::FitToScreen(this, QSize(1024, 720));
}

// Adds the groups behind the choices already there, with signals blocked so that filling the list
// starts no computation. Only the name is kept: the group's learners are looked up by ComputeOn
// each time, so a change in the group shows at the next computation.
void TaskAnalysisView::SetGroups(const QStringList& groups) {
  const QSignalBlocker quiet(learners_);
  for (const QString& g : groups) {
    learners_->addItem(QStringLiteral("grupa %1").arg(usernames::Printable(g)), static_cast<int>(choices_.size()));
    choices_ << Choice{{}, g, false};
  }
}

// Runs on the worker's thread, so it works on its own copies and the store alone and touches
// nothing of the window. A failure comes back as an empty `analysis` with the reason in `error`.
// With `period` set, the dates in the filter are replaced by the exercise's own and returned for
// the date fields.
TaskAnalysisView::Computed TaskAnalysisView::ComputeOn(ResultsStore& store, taskanalysis::Filter filter,
                                                      const Choice& choice, bool period) {
  Computed c;
  // Only the first line of the store's error is kept, as it becomes part of one sentence in the
  // status line.
  if (!store.Ping()) {
    c.error = store.Error().section(u'\n', 0, 0);
    return c;
  }
  // Qt allows a connection to be used only on the thread that made it, here the worker's. The
  // `false` keeps this lookup from opening the connection by itself.
  const QSqlDatabase db = QSqlDatabase::database(store.ConnectionName(), false);
  if (period) {
    // The whole of the exercise's answers, up to today.
    auto [first, last] = classquery::Span(db, filter.module);
    const QDate today = QDate::currentDate();
    // With no answers stored the period is today alone. Otherwise it runs from the first answer to
    // today, or to the last answer if that is later: answers from 3 March to 10 May, read on 20
    // May, give 3 March to 20 May.
    if (!first.isValid()) first = last = today;
    filter.from = c.from = first;
    filter.to = c.to = std::max(last, today);
  }
  filter.userIds = choice.ids;
  if (!choice.listed && !choice.group.isEmpty()) {
    for (const auto& u : store.Learners(choice.group)) filter.userIds << u.id;
  }
  // No learner chosen: no answers, not everyone's.
  if (filter.userIds.isEmpty() && (choice.listed || !choice.group.isEmpty())) {
    // An analysis without tasks is a result, not a failure: SetAnalysis then shows the notice that
    // there is nothing to analyse, where a missing analysis would be reported as an error.
    c.analysis.emplace();
    return c;
  }
  c.analysis = taskanalysis::Compute(db, filter, &c.error);
  return c;
}

// Asks for the figures of the present choice; needs a worker. An earlier request is not cancelled:
// it runs to its end on the worker and the new one waits behind it, so the time limit covers that
// wait too.
void TaskAnalysisView::Compute() {
  const bool period = !periodKnown_;
  const Choice choice = choices_.value(learners_->currentData().toInt());
  const taskanalysis::Filter filter{module_, from_->date(), to_->date(), {}};
  // Two quick changes may get the numbers 5 and 6: when the answer to 5 arrives, asking_ is 6 and
  // the answer is dropped.
  const int ticket = ++asking_;
  SetComputing();
  // Drops the handler of the previous request, or one timeout would run all those gathered so far.
  // It drops every connection of the timer, so nothing else can rely on its signals.
  bound_->disconnect();
  connect(bound_, &QTimer::timeout, this, [this] {
    // The interrupted request may still answer, with an error or late figures; moving the number
    // on keeps that answer from replacing the message set here.
    ++asking_;
    worker_->Interrupt();
    SetUnavailable(QStringLiteral("Baza wyników nie odpowiada."));
  });
  bound_->start(readWaitMs_);
  worker_->Ask(
      this, [filter, choice, period](ResultsStore& s) { return ComputeOn(s, filter, choice, period); },
      [this, ticket, period](const Computed& c) {
        // This has to come before the timer is stopped: by now the timer belongs to the newer
        // request, which would otherwise lose its limit.
        if (ticket != asking_) return;
        bound_->stop();
        // When the period could not be read, `from` is invalid and periodKnown_ stays false, so
        // the next request asks for it again. The signals are blocked because setting the dates
        // would otherwise start a second computation of the same figures.
        if (period && c.from.isValid()) {
          periodKnown_ = true;
          const QSignalBlocker a(from_), b(to_);
          from_->setDate(c.from);
          to_->setDate(c.to);
        }
        if (c.analysis) SetAnalysis(*c.analysis);
        else SetUnavailable(c.error.isEmpty() ? QStringLiteral("Baza wyników nie odpowiada.") : c.error);
      });
}

// The rows and chart of the last analysis stay in place, disabled, while the new ones are
// computed. Dropping analysis_ and disabling the export keeps old figures from being saved under a
// new choice.
void TaskAnalysisView::SetComputing() {
  analysis_.reset();
  status_->setText(QStringLiteral("Liczę…"));
  status_->show();
  minimum_->hide();
  empty_->hide();
  splitter_->setEnabled(false);
  csv_->setEnabled(false);
}

// The rows are removed here, unlike in SetComputing, since no new ones are on their way to replace
// them. The filters stay enabled: changing one is how the user asks again.
void TaskAnalysisView::SetUnavailable(const QString& why) {
  analysis_.reset();
  status_->setText(QStringLiteral("Nie można teraz policzyć analizy zadań. %1 Zmień wybór uczniów albo dat lub otwórz "
                                  "to okno ponownie, by policzyć jeszcze raz.")
                       .arg(why));
  minimum_->hide();
  empty_->hide();
  table_->setRowCount(0);
  splitter_->setEnabled(false);
  csv_->setEnabled(false);
}

void TaskAnalysisView::SetAnalysis(const taskanalysis::Analysis& analysis) {
  analysis_ = analysis;
  const bool none = analysis.answers == 0 && analysis.tasks.isEmpty();
  status_->setText(QStringLiteral("Odpowiedzi: %1, zadań: %2.")
                       .arg(QLocale().toString(analysis.answers))
                       .arg(QLocale().toString(static_cast<int>(analysis.tasks.size()))));
  status_->setVisible(!none);
  empty_->setVisible(none);
  minimum_->setVisible(!none);
  splitter_->setVisible(!none);
  splitter_->setEnabled(true);
  csv_->setEnabled(!none);

  std::map<std::pair<int, int>, bool> easier;
  for (const auto& l : analysis.levels) easier[{l.part, l.level}] = l.easierThanBelow;
  // With sorting on, setting a cell of the sorted column could move the row at once, and the
  // remaining cells of row r would land in another task's row. It stays off until the last cell
  // and tooltip are set.
  table_->setSortingEnabled(false);
  table_->setRowCount(static_cast<int>(analysis.tasks.size()));
  for (int r = 0; r < analysis.tasks.size(); ++r) {
    const taskanalysis::Task& t = analysis.tasks[r];
    const bool enough = t.shown >= taskflags::kMinTaskAnswers;
    const bool wrongWord = enough && !t.topWrong.isEmpty();
    const double share = t.shown > 0 ? static_cast<double>(t.firstRight) / t.shown : 0;
    const double wrongShare = t.shown > 0 ? static_cast<double>(t.topWrongCount) / t.shown : 0;
    const QList<Mark> marks = MarksOf(t.flags, easier[{t.part, t.level}]);
    QStringList texts, explanations;
    for (const Mark& m : marks) {
      texts << m.text;
      explanations << QStringLiteral("%1: %2").arg(m.text, m.explanation);
    }
    // Each cell pairs the text shown with the value given to SortItem: a median of 2480 ms is
    // shown in seconds with one decimal but keeps 2480 as its value. A figure with too few answers
    // is blank and carries -1, below any real figure, so that it does not mix with a true 0%.
    const QList<std::pair<QString, QVariant>> cells = {
        {PartName(t.part), t.part},
        {QLocale().toString(t.level), t.level},
        {QLocale().toString(t.place), t.place},
        {usernames::Printable(t.text), t.text},
        {usernames::Printable(t.rightWord), t.rightWord},
        {texts.join(QStringLiteral(", ")), static_cast<int>(marks.size())},
        {QLocale().toString(t.shown), t.shown},
        {enough ? Percent(share) : QString(), enough ? share : -1.0},
        {enough && t.medianMs >= 0 ? QLocale().toString(t.medianMs / 1000.0, 'f', 1) : QString(),
         enough ? t.medianMs : -1},
        {wrongWord ? usernames::Printable(t.topWrong) : QString(), wrongWord ? t.topWrong : QString()},
        {wrongWord ? Percent(wrongShare) : QString(), wrongWord ? wrongShare : -1.0},
    };
    for (int c = 0; c < kColumns; ++c) {
      auto* item = new SortItem(cells[c].first, cells[c].second);
      // The range from kShown to kMedian relies on the order of the columns: one moved into or out
      // of it changes its alignment.
      if (c == kLevel || c == kPlace || (c >= kShown && c <= kMedian) || c == kTopWrongShare) {
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      }
      table_->setItem(r, c, item);
    }
    table_->item(r, kText)->setToolTip(usernames::Printable(t.text));
    if (!marks.isEmpty()) {
      QTableWidgetItem* flags = table_->item(r, kFlags);
      flags->setToolTip(explanations.join(u'\n'));
      flags->setForeground(QColor(0xA0, 0x30, 0x00));
      flags->setBackground(QColor(0xFF, 0xF4, 0xCE));
    }
  }
  table_->setSortingEnabled(true);
  table_->sortByColumn(table_->horizontalHeader()->sortIndicatorSection(), table_->horizontalHeader()->sortIndicatorOrder());
  // Room for the sort mark in the sorted column only (Qt keeps it in every one), so that the row
  // keeps to the window; a long sentence is cut at a readable width, its tooltip holds it whole.
  QHeaderView* header = table_->horizontalHeader();
  header->setSortIndicatorShown(false);
  table_->resizeColumnsToContents();
  header->setSortIndicatorShown(true);
  // These widths are measured without the sort mark; FitColumns adds its room to them.
  widths_.clear();
  for (int c = 0; c < kColumns; ++c) widths_ << table_->columnWidth(c);
  widths_[kText] = std::min(widths_[kText], fontMetrics().averageCharWidth() * 37);
  FitColumns();

  // setChart takes ownership of the new chart and hands the previous one back to the caller, so
  // the old one is fetched first and deleted once it is replaced.
  QChart* old = chart_->chart();
  chart_->setChart(LevelChart(analysis.levels));
  delete old;
}

// Draws the share of first tries that were right, level by level, as one line per part, with
// triangles on the levels easier than the one below. The caller owns the chart returned. The
// levels of a part must come in rising order, as the analysis lists them, or the lines would break
// in the wrong places.
QChart* TaskAnalysisView::LevelChart(const QList<taskanalysis::Level>& levels) {
  auto* chart = new QChart();
  chart->setTitle(QStringLiteral("Dobrze za pierwszym razem na kolejnych poziomach"));
  chart->setMargins(QMargins(4, 0, 4, 0));
  chart->legend()->setAlignment(Qt::AlignBottom);
  // Starting from 1 keeps the axis from collapsing when there are no levels. With 8 levels it
  // spans 0.5 to 8.5, half a level of room at each end; above 12 levels the step doubles to 2.
  int top = 1;
  for (const auto& l : levels) top = std::max(top, l.level);
  auto* x = progresschart::WholeAxis({0.5, top + 0.5, 1, top > 12 ? 2.0 : 1.0}, QStringLiteral("Poziom"), chart);
  auto* y = progresschart::WholeAxis({0, 100, 0, 20}, QString(), chart);
  y->setLabelFormat(QStringLiteral("%.0f%%"));
  chart->addAxis(x, Qt::AlignBottom);
  chart->addAxis(y, Qt::AlignLeft);
  // A series can be attached to an axis only after both are in the chart, so the axes are added
  // above and the series is added first here.
  auto attach = [&](QXYSeries* s) {
    chart->addSeries(s);
    s->attachAxis(x);
    s->attachAxis(y);
  };
  auto* easier = new QScatterSeries(chart);
  easier->setName(QStringLiteral("łatwiejszy od niższego"));
  easier->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
  easier->setMarkerSize(16);
  easier->setColor(QColor(0xC0, 0x10, 0x10));
  easier->setBorderColor(QColor(0xC0, 0x10, 0x10));
  for (const int part : {1, 2}) {
    // A level with too few answers has no point: the line breaks there rather than bridge it.
    QList<QLineSeries*> pieces;
    int last = -1;
    for (const auto& l : levels) {
      if (l.part != part || l.shown < taskflags::kMinLevelAnswers) continue;
      // With levels 1, 2, 4 and 5 having enough answers and 3 too few, level 4 is not 2 + 1 and
      // starts a second piece: the part is drawn as 1-2 and 4-5.
      if (pieces.isEmpty() || l.level != last + 1) {
        auto* piece = new QLineSeries(chart);
        piece->setName(PartName(part));
        piece->setColor(part == 1 ? kSentences : kPairs);
        // A piece of a single level has no line to draw; its point is what makes it visible.
        piece->setPointsVisible(true);
        pieces << piece;
      }
      last = l.level;
      const double share = 100.0 * l.firstRight / l.shown;
      pieces.back()->append(l.level, share);
      if (l.easierThanBelow) easier->append(l.level, share);
    }
    for (QLineSeries* piece : pieces) {
      attach(piece);
      // One entry in the legend for the part.
      if (piece != pieces.front()) {
        // A legend marker exists only once its series is in the chart, so hiding it has to follow
        // attach.
        for (QLegendMarker* m : chart->legend()->markers(piece)) m->setVisible(false);
      }
    }
  }
  attach(easier);
  // An empty series would still get a legend entry, explaining triangles that are nowhere on the
  // chart.
  if (easier->count() == 0) {
    for (QLegendMarker* m : chart->legend()->markers(easier)) m->setVisible(false);
  }
  return chart;
}

// Starts from the measured widths_ and not from the columns' present widths, so repeated calls do
// not add the mark's room again and again. Widths the user dragged by hand are reset at each
// change of sorting.
void TaskAnalysisView::FitColumns() {
  const QHeaderView* header = table_->horizontalHeader();
  const int mark = style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + 6;
  for (int c = 0; c < widths_.size(); ++c) {
    table_->setColumnWidth(c, widths_[c] + (c == header->sortIndicatorSection() ? mark : 0));
  }
}

// The lines keep the order of the analysis, by part, level and place, however the table is sorted.
// Without an analysis the text is empty; the export button is disabled in that state.
bool TaskAnalysisView::WriteCsv(const QString& path, QString* error) const {
  return WriteTextFile(path, analysis_ ? taskanalysis::Csv(*analysis_) : QString(), error);
}

void TaskAnalysisView::Export() {
  SaveFileAs(this, QStringLiteral("Eksport analizy zadań"),
             QStringLiteral("analiza-zadan-%1.csv").arg(FileNamePart(module_)), QStringLiteral("Pliki CSV (*.csv)"),
             [this](const QString& path, QString* error) { return WriteCsv(path, error); });
}
