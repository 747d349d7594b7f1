#include "components/TCleverLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>

namespace {
const QString kMarker = QStringLiteral("...");
}  // namespace

TCleverLabel::TCleverLabel(QWidget* parent) : QLabel(parent) {
  setAlignment(Qt::AlignCenter);
  // Task texts are shown as they are, never read as markup.
  setTextFormat(Qt::PlainText);
}

void TCleverLabel::ShowStored(int which) {
  if (which == 1) setText(template_);
  if (which == 2) setText(markedText_);
  update();
}

void TCleverLabel::LinkControl(QLabel* control) {
  if (control != nullptr) {
    QString text = template_;
    setText(text.replace(kMarker, control->text()));
  }
  linked_ = control;
}

void TCleverLabel::MarkWords(int first, int count, bool fromEnd) {
  setAutoFillBackground(false);
  const QStringList words = text().split(u' ');
  const qsizetype size = words.size();
  // The run in the order of the text; words outside the list are left out.
  const qsizetype begin = fromEnd ? size - first - count : first;
  QStringList run;
  for (qsizetype i = std::max<qsizetype>(begin, 0); i < std::min<qsizetype>(begin + count, size); ++i) {
    run << words.at(i);
  }
  const QString runText = run.join(u' ');

  QString tmpl = text().trimmed();
  // Replacing an empty run would put a marker between every two letters.
  if (!runText.isEmpty()) tmpl.replace(runText, kMarker);
  template_ = tmpl;
  setText(runText);
  LinkControl(this);
  markedText_ = text();
  ShowStored(2);
}

void TCleverLabel::ClearMark() {
  LinkControl(nullptr);
  template_ = text();
  markedText_ = text();
}

void TCleverLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  QPainter painter(this);
  if (!template_.isEmpty() && !markedText_.isEmpty()) {
    const QString current = text();
    if (current != template_ && (current == markedText_ || linked_ != nullptr)) {
      PaintMarkedLine(painter, current);
    }
  } else if (linked_ != nullptr && text() != linked_->text()) {
    setText(linked_->text());  // repaints with the new text
  }
  // After the marked line, whose background would cover them.
  PaintFrames(painter);
}

void TCleverLabel::PaintMarkedLine(QPainter& painter, const QString& current) {
  const qsizetype gap = template_.indexOf(kMarker);
  if (gap < 0) return;  // no run in the template: the plain text stands
  const QString before = template_.left(gap);
  const QString after = template_.mid(gap + kMarker.size());
  // Whatever stands between the two, so that a full stop added since the marking is bold too.
  const qsizetype runLength = current.size() - before.size() - after.size();
  const QString run = runLength > 0 ? current.mid(before.size(), runLength).trimmed() : QString();

  QFont boldFont = font();
  boldFont.setBold(true);
  const QFontMetrics normal(font());
  const QFontMetrics bold(boldFont);
  const int lineWidth = normal.horizontalAdvance(before + after) + bold.horizontalAdvance(run);

  const int inset = outerFrameWidth / 2 + 1;
  painter.fillRect(rect().adjusted(inset, inset, -inset, -inset), colour);
  painter.setPen(palette().color(foregroundRole()));
  int x = (width() - lineWidth) / 2;
  const auto draw = [&](const QString& piece, const QFont& face) {
    const QFontMetrics metrics(face);
    painter.setFont(face);
    painter.drawText(x, (height() - metrics.height()) / 2 + metrics.ascent(), piece);
    x += metrics.horizontalAdvance(piece);
  };
  draw(before, font());
  markStart = x;
  draw(run, boldFont);
  markEnd = x;
  draw(after, font());
}

void TCleverLabel::PaintFrames(QPainter& painter) {
  const auto frame = [&](int inset, int penWidth, const QColor& colour) {
    QPen pen(colour, penWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset));
  };
  if (outerFrameWidth > 0) {
    frame(outerFrameWidth / 2, outerFrameWidth + 1, frameColours.at(std::clamp(frameColourIndex, 0, 3)));
  }
  if (innerFrameWidth > 0) {
    frame(outerFrameWidth + innerFrameWidth / 2 + 1, innerFrameWidth + 1, innerFrameColour);
  }
}
