/*
 * Turns a list of runs into an A4 PDF with a summary, a chart and a table with one row per run.
 * Write drives it all: it checks that the file can be created, then lays the content out from top
 * to bottom through Pages, whose cursor y is also moved by TableLine and by the chart step.
 * Summarize and TableRow only work out values and texts from the runs, taking the order of the
 * list as the order of time. Whoever draws outside Pages::Text must call Need first, and the last
 * page gets its footer only from the closing call in Write.
 */
#include "host/ProgressReport.h"

#include <QChart>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "host/FileDialogs.h"
#include "host/ProgressChart.h"
#include "host/ResultsFormat.h"
#include "host/UserNames.h"
#include "platform/Clock.h"

namespace progressreport {
namespace {

constexpr int kDpi = 300;
// Typographic points to device pixels, rounded down: Pt(15) is 62 at 300 dpi. It holds only while
// the writer's resolution is kDpi as well.
int Pt(double points) { return static_cast<int>(points * kDpi / 72.0); }

// Draws the pages: a cursor moving down, a new page (with the table's header again) where the
// next thing does not fit.
class Pages {
 public:
  Pages(QPdfWriter& writer, QPainter& painter, const QString& footer)
      : writer_(writer), painter_(painter), footer_(footer) {
    // The size is read once, so page size and margins must be set on the writer before this object
    // is made. The origin is moved to 0,0 because the painter already starts inside the margins.
    area_ = QRect(QPoint(0, 0), writer.pageLayout().paintRectPixels(kDpi).size());
  }
  int Left() const { return 0; }
  int Width() const { return area_.width(); }
  int y = 0;

  void Text(const QString& text, double points, bool bold = false, int gapAfter = Pt(4)) {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    painter_.setFont(f);
    const QRect r = painter_.boundingRect(QRect(0, y, Width(), area_.height()), Qt::TextWordWrap, text);
    Need(r.height());
    painter_.drawText(QRect(0, y, Width(), r.height()), Qt::TextWordWrap, text);
    y += r.height() + gapAfter;
  }
  // True when a new page was started.
  bool Need(int height) {
    // Pt(24) at the bottom is kept free for the footer. At the top of a page nothing is gained by
    // breaking, so something taller than a page is drawn there instead of leaving a blank page
    // before it.
    if (y + height <= area_.height() - Pt(24) || y == 0) return false;
    NewPage();
    return true;
  }
  void NewPage() {
    // The footer goes first, while the painter is still on the finished page and page_ still holds
    // its number.
    Footer();
    writer_.newPage();
    ++page_;
    y = 0;
  }
  void Footer() {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(8);
    painter_.setFont(f);
    const QRect line(0, area_.height() - Pt(14), Width(), Pt(14));
    // Cut to three quarters of the width, so that a long name does not run into the page number on
    // the right.
    painter_.drawText(line, Qt::AlignLeft | Qt::AlignBottom,
                      painter_.fontMetrics().elidedText(footer_, Qt::ElideRight, Width() * 3 / 4));
    painter_.drawText(line, Qt::AlignRight | Qt::AlignBottom, QStringLiteral("strona %1").arg(page_));
  }
  QPainter& painter() { return painter_; }

 private:
  QPdfWriter& writer_;
  QPainter& painter_;
  QString footer_;
  QRect area_;
  int page_ = 1;
};

// Draws one row at the cursor and moves the cursor below it, without checking for room. The widths
// are fractions of the page width, and there must be at least one for each cell.
void TableLine(Pages& pages, const QStringList& cells, const QList<double>& widths, bool header) {
  QPainter& p = pages.painter();
  QFont f(QStringLiteral("Liberation Sans"));
  f.setPointSizeF(9);
  f.setBold(header);
  p.setFont(f);
  const int height = Pt(15);
  int x = 0;
  for (int i = 0; i < cells.size(); ++i) {
    const int w = static_cast<int>(widths[i] * pages.Width());
    const QRect cell(x + Pt(3), pages.y, w - Pt(6), height);
    const Qt::Alignment align = (i == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
    p.drawText(cell, align, p.fontMetrics().elidedText(cells[i], Qt::ElideRight, cell.width()));
    x += w;
  }
  pages.y += height;
  p.setPen(QPen(header ? Qt::black : QColor(0xC8, 0xC8, 0xC8), header ? Pt(0.8) : Pt(0.4)));
  p.drawLine(0, pages.y, pages.Width(), pages.y);
  // The grey of a row's rule would otherwise colour the text drawn next.
  p.setPen(Qt::black);
}

}  // namespace

// The period spans all runs, while average and levels count only those with tasks: with 5 runs, 2
// of them without tasks, the sum is divided by 3. With no run to count, levels stays empty, which
// Write shows as no value.
Summary Summarize(const QList<RunRecord>& runs) {
  Summary s;
  s.trainings = static_cast<int>(runs.size());
  const RunRecord* first = nullptr;
  const RunRecord* last = nullptr;
  double sum = 0;
  for (const RunRecord& r : runs) {
    if (!r.HasTasks()) {
      ++s.withoutTasks;
      continue;
    }
    if (first == nullptr) first = &r;
    last = &r;
    sum += r.Score;
  }
  const int counted = s.trainings - s.withoutTasks;
  if (counted > 0) s.averageScore = sum / counted;
  if (!runs.isEmpty()) s.period = QStringLiteral("%1 – %2").arg(DateText(runs.front().StartTime), DateText(runs.back().StartTime));
  if (first != nullptr) {
    // A copy of the first run with the end level of the last, so that LevelsText words the whole
    // span as it words a single run.
    RunRecord span = *first;
    span.LevelStop = last->LevelStop;
    s.levels = LevelsText(span);
  }
  return s;
}

QStringList TableHeader() {
  return {QStringLiteral("Nr"), QStringLiteral("Data"), QStringLiteral("Czas pracy"), QStringLiteral("Prawidłowe"),
          QStringLiteral("Poziom"), QStringLiteral("Wynik")};
}

QStringList TableRow(int number, const RunRecord& r) {
  // CzasPracy is a fraction of a day: 0.01 gives 864 seconds.
  const QString time = MinutesSeconds(r.CzasPracy * platform::kSecondsPerDay);
  if (!r.HasTasks()) return {QString::number(number), DateTimeText(r.StartTime), time, kNoValue, kNoValue, kNoTasks};
  return {QString::number(number), DateTimeText(r.StartTime), time, QStringLiteral("%1 z %2").arg(r.Correct).arg(r.Total),
          LevelsText(r), ScoreText(r)};
}

bool Write(const QString& path, const QString& userName, const QString& exerciseName, const QList<RunRecord>& runs,
           QString* error) {
  // Names from a database are outside input: no control character reaches the page.
  const QString user = usernames::Printable(userName);
  const QString exercise = usernames::Printable(exerciseName);
  {
    // QPdfWriter says nothing when its file cannot be made; find out first.
    QFile probe(path);
    // Opening for writing also empties a file already there, so the size check at the end cannot
    // be misled by old content. The block closes the probe before the writer opens the same path.
    if (!probe.open(QIODevice::WriteOnly)) {
      if (error != nullptr) *error = filedialogs::WriteFailure(path, probe);
      return false;
    }
  }
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(18, 16, 18, 16), QPageLayout::Millimeter);
  writer.setResolution(kDpi);
  // Both names go in with one arg call, so a "%2" inside the user name is not taken for the second
  // place.
  writer.setTitle(QStringLiteral("Raport postępów: %1, %2").arg(user, exercise));
  writer.setCreator(QStringLiteral("trening"));
  QPainter painter;
  if (!painter.begin(&writer)) {
    if (error != nullptr) *error = QStringLiteral("nie można utworzyć pliku PDF");
    return false;
  }
  Pages pages(writer, painter, QStringLiteral("Raport postępów: %1, %2").arg(user, exercise));
  const Summary s = Summarize(runs);
  const QLocale locale;
  pages.Text(QStringLiteral("Raport postępów"), 18, true, Pt(8));
  pages.Text(QStringLiteral("Uczeń: %1").arg(user), 11);
  pages.Text(QStringLiteral("Ćwiczenie: %1").arg(exercise), 11);
  pages.Text(QStringLiteral("Okres: %1").arg(s.period.isEmpty() ? kNoValue : s.period), 11);
  pages.Text(QStringLiteral("Sporządzono: %1").arg(locale.toString(QDate::currentDate(), QLocale::LongFormat)), 9, false,
             Pt(10));

  pages.Text(QStringLiteral("Podsumowanie"), 13, true);
  QString trainings = QStringLiteral("Treningi: %1").arg(s.trainings);
  if (s.withoutTasks > 0) trainings += QStringLiteral(" (w tym %1 bez zadań)").arg(s.withoutTasks);
  pages.Text(trainings, 11);
  pages.Text(QStringLiteral("Średni wynik: %1")
                 .arg(s.trainings > s.withoutTasks ? locale.toString(s.averageScore, 'f', 2) : kNoValue),
             11);
  pages.Text(QStringLiteral("Poziom: %1").arg(s.levels.isEmpty() ? kNoValue : s.levels), 11);
  pages.Text(kScoreMeaning, 9, false, Pt(10));

  if (s.trainings > s.withoutTasks) {
    // The chart as the history window draws it, at a size that reads well on paper.
    QGraphicsScene scene;
    QChart* chart = progresschart::Make(runs);
    // The scene takes ownership of the chart and deletes it at the end of this block.
    scene.addItem(chart);
    chart->resize(900, 480);
    // The chart lays itself out in posted events.
    QCoreApplication::sendPostedEvents();
    // Keeps the 900 by 480 shape of the chart: a width of 2055 pixels gives a height of 1096.
    const int height = pages.Width() * 480 / 900;
    pages.Need(height);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(0, pages.y, pages.Width(), height), QRectF(0, 0, 900, 480));
    pages.y += height + Pt(12);
  }

  pages.Text(QStringLiteral("Treningi"), 13, true);
  const QList<double> widths{0.08, 0.30, 0.14, 0.16, 0.14, 0.18};
  // Room for the header and one row, so that the header does not stand alone at the foot of a
  // page.
  pages.Need(Pt(30));
  TableLine(pages, TableHeader(), widths, true);
  for (int i = 0; i < runs.size(); ++i) {
    if (pages.Need(Pt(15))) TableLine(pages, TableHeader(), widths, true);
    TableLine(pages, TableRow(i + 1, runs[i]), widths, false);
  }
  pages.Footer();
  painter.end();
  // Read only after painter.end(), which completes the document.
  if (QFileInfo(path).size() == 0) {
    if (error != nullptr) *error = QStringLiteral("plik PDF nie został zapisany");
    return false;
  }
  return true;
}

}  // namespace progressreport
