/*
 * Builds the training history dialog and writes its CSV and PDF exports. The constructor creates
 * the widgets once; SetRuns then refills chart, table, note and export buttons from a run list and
 * can be called again when newer runs arrive. The review page is loading, filled or unavailable:
 * ReadReview sets the first state, ReadReviewOf queries the store on the worker, and ShowReview
 * picks one of the other two from the answer. Both exports go through SaveFileAs with a writer
 * callback and use runs_, so they hold the runs last given to SetRuns.
 */
#include "host/HistoryView.h"

#include <QChart>
#include <QChartView>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "host/FileDialogs.h"
#include "host/MistakeList.h"
#include "host/ProgressChart.h"
#include "host/ProgressReport.h"
#include "host/ResultsFormat.h"
#include "host/ResultsStore.h"
#include "host/StoreWorker.h"
#include "host/UserNames.h"
#include "host/ViewParts.h"
#include "host/WindowFit.h"

// SetRuns and SetReviewLoading, called near the end, touch the labels, table, chart, tabs and
// export buttons, so those must all be created above these calls. The review page stays on its
// loading text until a caller starts ReadReview or passes a result in.
HistoryView::HistoryView(const QString& user, const QString& exercise, const QList<RunRecord>& runs, QWidget* parent)
    : QDialog(parent), user_(user), exercise_(exercise), runs_(runs) {
  setWindowTitle(QStringLiteral("Historia treningów"));
  auto* layout = new QVBoxLayout(this);
  heading_ = viewparts::Line(QStringLiteral("%1: %2").arg(usernames::Printable(user), usernames::Printable(exercise)),
                             this, true);
  layout->addWidget(heading_);
  note_ = viewparts::Line(QString(), this);
  note_->hide();
  layout->addWidget(note_);

  auto* splitter = new QSplitter(Qt::Vertical, this);
  chart_ = new QChartView(splitter);
  chart_->setRenderHint(QPainter::Antialiasing);
  // Below this the chart's labels shrink to "…": a small screen scrolls instead.
  chart_->setMinimumHeight(260);
  chart_->setToolTip(kScoreMeaning);
  table_ = new QTableWidget(splitter);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setMinimumHeight(120);
  table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The parent argument has already put both widgets in the splitter; adding them in this order
  // fixes the chart at index 0 and the table at index 1, which the stretch factors and sizes rely
  // on.
  splitter->addWidget(chart_);
  splitter->addWidget(table_);
  splitter->setStretchFactor(0, 3);
  splitter->setStretchFactor(1, 2);
  // The chart first; a smaller window shares out the same proportions.
  splitter->setSizes({420, 260});
  auto* content = new QWidget();
  auto* inner = new QVBoxLayout(content);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(splitter, 1);
  auto* meaning = new QLabel(kScoreMeaning, content);
  meaning->setWordWrap(true);
  // An explicit minimum overrides the label's own size hint, so the wrapped text cannot keep the
  // page from getting narrower.
  meaning->setMinimumWidth(1);
  inner->addWidget(meaning);
  // The review page must stay the second tab: the SetReview methods change its title by the fixed
  // index 1.
  tabs_ = new QTabWidget(this);
  tabs_->addTab(windowfit::Scrolled(content), QStringLiteral("&Treningi"));
  auto* reviewPage = new QWidget();
  auto* reviewLayout = new QVBoxLayout(reviewPage);
  auto* what = viewparts::Line(QStringLiteral("Zadania, w których w ostatnich %1 treningach pierwsza odpowiedź była zła i "
                                         "od tamtej pory nie było dobrej za pierwszym razem; najnowsze na górze. Warto "
                                         "je przeczytać jeszcze raz.")
                              .arg(kReviewTrainings),
                               reviewPage);
  reviewLayout->addWidget(what);
  reviewNote_ = viewparts::Line(QString(), reviewPage);
  reviewLayout->addWidget(reviewNote_);
  review_ = mistakelist::MakeList(reviewPage);
  reviewLayout->addWidget(review_, 1);
  tabs_->addTab(windowfit::Scrolled(reviewPage), QStringLiteral("Do &powtórki"));
  layout->addWidget(tabs_, 1);
  empty_ = new QLabel(QStringLiteral("Ten użytkownik nie ma jeszcze treningów."), this);
  layout->addWidget(empty_);

  auto* buttons = new QDialogButtonBox(this);
  csv_ = buttons->addButton(QStringLiteral("&Eksportuj do CSV…"), QDialogButtonBox::ActionRole);
  pdf_ = buttons->addButton(QStringLiteral("&Raport PDF…"), QDialogButtonBox::ActionRole);
  QPushButton* close = buttons->addButton(QStringLiteral("&Zamknij"), QDialogButtonBox::RejectRole);
  // Enter closes the dialog rather than starting an export.
  close->setDefault(true);
  connect(csv_, &QPushButton::clicked, this, &HistoryView::Export);
  connect(pdf_, &QPushButton::clicked, this, &HistoryView::Report);
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  layout->addWidget(buttons);
  SetRuns(runs);
  SetReviewLoading();
  windowfit::FitToScreen(this, QSize(980, 720));
}

// The title is reset as well, so a count from an earlier list does not stand beside the loading
// text.
void HistoryView::SetReviewLoading() {
  tabs_->setTabText(1, QStringLiteral("Do &powtórki"));
  reviewNote_->setText(QStringLiteral("Wczytywanie…"));
  reviewNote_->show();
  review_->hide();
}

// The tab title carries the count, so three tasks give "(3)" and an empty list "(0)". The note and
// the list are never shown together: the note appears for an empty list, the list otherwise.
void HistoryView::SetReview(const QList<taskanalysis::Mistake>& tasks) {
  tabs_->setTabText(1, QStringLiteral("Do &powtórki (%1)").arg(tasks.size()));
  reviewNote_->setText(QStringLiteral("Nie ma nic do powtórki: w ostatnich %1 treningach żadne zadanie nie czeka na "
                                      "dobrą odpowiedź za pierwszym razem.")
                           .arg(kReviewTrainings));
  reviewNote_->setVisible(tasks.isEmpty());
  review_->setVisible(!tasks.isEmpty());
  mistakelist::Fill(review_, mistakelist::OfReview(tasks));
}

void HistoryView::SetReviewUnavailable(const QString& why) {
  tabs_->setTabText(1, QStringLiteral("Do &powtórki"));
  reviewNote_->setText(QStringLiteral("Nie można teraz odczytać listy do powtórki. %1").arg(why));
  reviewNote_->show();
  review_->hide();
}

// Touches no widget, so it can run on the worker. It must run on the thread that owns the store's
// connection, because Qt allows a database connection to be used only there. In the result, an
// empty task list means nothing to review, while unset tasks mean the read failed.
HistoryView::Review HistoryView::ReadReviewOf(ResultsStore& store, int userId, const QString& user,
                                              const QString& module) {
  Review read;
  if (!store.Ping()) {
    read.error = store.Error().section(u'\n', 0, 0);
    return read;
  }
  if (userId <= 0) {
    // Tells a name that was looked up and not found, which gives an empty list, from a lookup that
    // failed, which gives the first line of the store's error.
    bool looked = false;
    const auto found = store.FindUser(user, &looked);
    if (!found) {
      if (looked) read.tasks.emplace();
      else read.error = store.Error().section(u'\n', 0, 0);
      return read;
    }
    userId = found->id;
  }
  // Passing false keeps Qt from opening the connection by itself; the ping above has already shown
  // that it answers.
  read.tasks = taskanalysis::ToReview(QSqlDatabase::database(store.ConnectionName(), false), userId, module,
                                      kReviewTrainings, &read.error);
  return read;
}

void HistoryView::ShowReview(const Review& read) {
  if (read.tasks) SetReview(*read.tasks);
  else SetReviewUnavailable(read.error.isEmpty() ? QStringLiteral("Baza wyników nie odpowiada.") : read.error);
}

// The job takes copies of the id and names and leaves the dialog alone; only the answer callback
// uses `this`.
void HistoryView::ReadReview(StoreWorker& worker, int userId, const QString& user, const QString& module) {
  SetReviewLoading();
  worker.Ask(
      this, [userId, user, module](ResultsStore& s) { return ReadReviewOf(s, userId, user, module); },
      [this](const Review& read) { ShowReview(read); });
}

// Replaces the whole content, including any text AddNote appended, so extra notes have to be added
// after this call. An empty list disables both exports.
void HistoryView::SetRuns(const QList<RunRecord>& runs, const QString& note) {
  runs_ = runs;
  QChart* old = chart_->chart();
  // setChart hands the previous chart back to the caller, so it is deleted here, and only after
  // the view has let go of it.
  chart_->setChart(progresschart::Make(runs));
  delete old;
  const QList<const ResultField*> columns = HistoryColumns(runs);
  const QStringList header = HistoryHeader(columns);
  const int scoreColumn = static_cast<int>(header.indexOf(QStringLiteral("Wynik")));
  table_->clear();
  table_->setRowCount(static_cast<int>(runs.size()));
  table_->setColumnCount(static_cast<int>(header.size()));
  table_->setHorizontalHeaderLabels(header);
  for (int row = 0; row < runs.size(); ++row) {
    const QStringList cells = HistoryRow(runs[row], columns);
    for (int col = 0; col < cells.size(); ++col) {
      // Only a null cell gets the placeholder; an empty but non-null one stays blank. The next
      // check then overrides the score of a run without tasks, whatever its cell held.
      QString text = cells[col].isNull() ? kNoValue : cells[col];
      if (col == scoreColumn && !runs[row].HasTasks()) text = kNoTasks;
      table_->setItem(row, col, new QTableWidgetItem(text));
    }
  }
  // Every row is this user's: their number says nothing here (the CSV keeps it for merging).
  for (int col = 0; col < header.size(); ++col) {
    // Set on each column, not just the hidden one, because the columns depend on the runs and an
    // index hidden by an earlier call may now hold something else.
    table_->setColumnHidden(col, header[col] == QStringLiteral("Numer użytkownika"));
  }
  // indexOf gives -1 when the header has no score column, and then there is no header item to put
  // the tip on.
  if (scoreColumn >= 0) table_->horizontalHeaderItem(scoreColumn)->setToolTip(kScoreMeaning);
  table_->resizeColumnsToContents();
  // "No trainings" only where the database said so, never while it is read or cannot be.
  empty_->setVisible(runs.isEmpty() && note.isEmpty());
  csv_->setEnabled(!runs.isEmpty());
  pdf_->setEnabled(!runs.isEmpty());
  note_->setText(note);
  note_->setVisible(!note.isEmpty());
}

QString HistoryView::UnavailableNote() {
  return QStringLiteral("Serwer niedostępny: baza wyników nie odpowiada. Widać tylko wyniki odłożone na tym "
                        "komputerze; historia odświeży się sama, gdy baza odpowie.");
}

void HistoryView::AddNote(const QString& text) {
  note_->setText(note_->text().isEmpty() ? text : note_->text() + u'\n' + text);
  note_->show();
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so returning
// early or failing leaves an existing file as it was.
bool WriteTextFile(const QString& path, const QString& text, QString* error) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (error != nullptr) *error = filedialogs::WriteFailure(path, file);
    return false;
  }
  file.write("\xEF\xBB\xBF");
  file.write(text.toUtf8());
  // The results of the writes above need no check of their own: QSaveFile remembers a write error
  // and commit() then fails.
  if (!file.commit()) {
    if (error != nullptr) *error = filedialogs::WriteFailure(path, file);
    return false;
  }
  return true;
}

// "Jan  Kowalski" with two spaces first becomes "Jan--Kowalski" and then "Jan-Kowalski". The
// replacement repeats because one pass over "---" still leaves "--". Letters outside ASCII, such
// as "ł", are kept; only an empty name falls back to "uczen".
QString FileNamePart(const QString& name) {
  QString out;
  for (const QChar c : name) out += c.isLetterOrNumber() ? c : u'-';
  while (out.contains(QStringLiteral("--"))) out.replace(QStringLiteral("--"), QStringLiteral("-"));
  return out.isEmpty() ? QStringLiteral("uczen") : out;
}

bool HistoryView::WriteCsv(const QString& path, const QList<RunRecord>& runs, QString* error) {
  return WriteTextFile(path, HistoryCsv(runs), error);
}

// An empty path means the user cancelled, so nothing is written or reported. The writer must fill
// in the error when it returns false, since that text goes into the warning.
void SaveFileAs(QWidget* parent, const QString& title, const QString& suggested, const QString& filter,
                const std::function<bool(const QString& path, QString* error)>& write) {
  const QString path = filedialogs::AskSavePath(parent, title, suggested, filter);
  if (path.isEmpty()) return;
  QString error;
  if (!write(path, &error)) {
    windowfit::Warning(parent, title, QStringLiteral("Nie można zapisać pliku „%1”: %2").arg(path, error));
    return;
  }
  filedialogs::TellSaved(parent, title, path);
}

// The lambda reads runs_ only once a path has been chosen, so the file holds the runs the dialog
// has at that moment.
void HistoryView::Export() {
  SaveFileAs(this, QStringLiteral("Eksport historii"), QStringLiteral("historia-%1.csv").arg(FileNamePart(user_)),
             QStringLiteral("Pliki CSV (*.csv)"),
             [this](const QString& path, QString* error) { return WriteCsv(path, runs_, error); });
}

void HistoryView::Report() {
  SaveFileAs(this, QStringLiteral("Raport PDF"), QStringLiteral("raport-%1.pdf").arg(FileNamePart(user_)),
             QStringLiteral("Pliki PDF (*.pdf)"), [this](const QString& path, QString* error) {
               return progressreport::Write(path, user_, exercise_, runs_, error);
             });
}
