#include "host/Autoplayer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QWidget>

#include "host/TaskAnswer.h"

namespace {

constexpr int kAnswerCells = 4;
constexpr qint64 kEscRepeatMs = 3000;
// A form that ignores Esc this long is closed as its window would be.
constexpr qint64 kGiveUpMs = 60000;

QWidget* Find(QWidget* form, const QString& name) { return form->findChild<QWidget*>(name); }

// The text a cell shows: the first label inside it that holds one.
QString CellText(QWidget* cell) {
  if (cell == nullptr) return QString();
  for (QWidget* child : cell->findChildren<QWidget*>()) {
    QString text = child->property("text").toString();
    if (text.isEmpty()) continue;
    if (Qt::mightBeRichText(text)) text = QTextDocumentFragment::fromHtml(text).toPlainText();
    return text.simplified();
  }
  return QString();
}

QWidget* AnswerCell(QWidget* form, int row) { return Find(form, QStringLiteral("Panel%1").arg(21 + row)); }

}  // namespace

Autoplayer::Autoplayer(QWidget* form, int seconds, unsigned seed, QObject* parent)
    : QObject(parent), form_(form), seconds_(seconds), random_(seed) {
  timer_.setInterval(kKeyIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &Autoplayer::Tick);
}

void Autoplayer::Start() {
  clock_.start();
  timer_.start();
}

void Autoplayer::Press(int key) {
  if (form_ == nullptr) return;
  // Where the window system would deliver it: the focus widget of the form.
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr || (target != form_ && !form_->isAncestorOf(target))) target = form_;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &press);
  if (form_ == nullptr) return;
  if (QApplication::focusWidget() != nullptr && form_->isAncestorOf(QApplication::focusWidget())) {
    target = QApplication::focusWidget();
  }
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &release);
}

bool Autoplayer::ReadyForAnswer() const {
  // A task waits for its answer: the grid is up, the cursor frame shown and every offered
  // answer still in its cell (none moved into the gap).
  QWidget* centre = Find(form_, QStringLiteral("CenterPanel"));
  QWidget* cursor = Find(form_, QStringLiteral("SKursor"));
  if (centre == nullptr || cursor == nullptr || !centre->isVisible() || !cursor->isVisible()) return false;
  for (int row = 0; row < kAnswerCells; ++row) {
    QWidget* cell = AnswerCell(form_, row);
    if (cell == nullptr || !cell->isVisible() || CellText(cell).isEmpty()) return false;
  }
  return true;
}

void Autoplayer::PlanAnswer() {
  const QString task = CellText(Find(form_, QStringLiteral("Panel1"))) + u'|' +
                       CellText(Find(form_, QStringLiteral("Panel2")));
  QStringList offered;
  for (int row = 0; row < kAnswerCells; ++row) offered << CellText(AnswerCell(form_, row));
  // The hidden cell under the gap line holds the fitting word until an answer is put in.
  if (task != lastTask_) {
    lastTask_ = task;
    rightAnswer_ = CellText(Find(form_, QStringLiteral("Panel11")));
  }
  int right = offered.indexOf(rightAnswer_);
  const bool answerRight = right >= 0 && std::uniform_int_distribution<int>(0, 3)(random_) != 0;
  int chosen = right;
  if (!answerRight) {
    QList<int> wrong;
    for (int row = 0; row < kAnswerCells; ++row) {
      if (row != right) wrong << row;
    }
    chosen = wrong[std::uniform_int_distribution<int>(0, static_cast<int>(wrong.size()) - 1)(random_)];
  }
  // The cursor stands on the answer cell inside its frame.
  int at = 0;
  const QRect frame = Find(form_, QStringLiteral("SKursor"))->geometry();
  for (int row = 0; row < kAnswerCells; ++row) {
    QWidget* cell = AnswerCell(form_, row);
    const QPoint centre = cell->mapTo(form_, cell->rect().center());
    const QPoint inFrame = Find(form_, QStringLiteral("SKursor"))->parentWidget()->mapFrom(form_, centre);
    if (frame.contains(inFrame)) at = row;
  }
  for (int step = 0; step < (chosen - at + kAnswerCells) % kAnswerCells; ++step) keys_ << Qt::Key_Down;
  keys_ << Qt::Key_Insert << Qt::Key_Return;
  ++answers_;
  if (chosen == right) ++right_;
}

void Autoplayer::TakeAnswer(const TaskAnswer& answer) {
  ++reported_;
  if (answer.isCorrect) ++reportedRight_;
}

void Autoplayer::Tick() {
  if (form_ == nullptr) {
    timer_.stop();
    return;
  }
  const qint64 now = clock_.elapsed();
  if (now >= seconds_ * 1000LL) {
    keys_.clear();
    if (now >= seconds_ * 1000LL + kGiveUpMs) {
      form_->close();
      return;
    }
    if (lastEscMs_ < 0 || now - lastEscMs_ >= kEscRepeatMs) {
      lastEscMs_ = now;
      Press(Qt::Key_Escape);
    }
    return;
  }
  if (!keys_.isEmpty()) {
    Press(keys_.takeFirst());
    return;
  }
  if (ReadyForAnswer()) PlanAnswer();
}
