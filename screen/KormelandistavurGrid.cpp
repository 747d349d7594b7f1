// The task grid: its layout for any client size and mode, drawing and filling a task, the font
// fitting, the shuffled answers and the rebuilding of a task line around its gap.
#include <QFrame>
#include <QStringList>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>

#include "components/ControlPanel.h"
#include "components/TCleverLabel.h"
#include "platform/MessageService.h"
#include "platform/Shape.h"
#include "screen/FormStyle.h"
#include "screen/KormelandistavurForm.h"

namespace {

const QString kGap = QStringLiteral("......");

}  // namespace

const QString& TKormelandistavurMainForm::PairSeparator() {
  // Two spaces, a single left angle quote, four em dashes, a single right angle quote, two spaces.
  static const QString separator = QStringLiteral("  \u2039\u2014\u2014\u2014\u2014\u203A  ");
  return separator;
}

bool TKormelandistavurMainForm::IsSentenceMode() const {
  const Cproperties& p = engine_->properties;
  if (!p.materialPractice) return p.level < engine_->levelCount[1];
  return p.category != 1;
}

bool TKormelandistavurMainForm::CellShown(int col, int row) const {
  const QFrame* cell = Cell(col, row);
  return cell != nullptr && !cell->isHidden();
}

int TKormelandistavurMainForm::AnswerRows() const { return std::clamp(engine_->task.answerCount, 0, 4); }

void TKormelandistavurMainForm::FormResize() {
  if (!isVisible() || loadFailed) return;
  const int cw = width();
  const int ch = height();
  const int barHeight = ch / 8;
  if (controlPanel) controlPanel->setGeometry(0, ch - barHeight, cw, barHeight);
  CenterPanel->setGeometry(0, 0, cw, ch - barHeight);
  const int W = CenterPanel->width();
  const int H = CenterPanel->height();
  const int e = H / 9;
  const int f = H * 8 / 30;

  QRect line1, line2;
  if (sentenceMode) {
    const int left = W / 50;
    line1 = QRect(left, static_cast<int>(std::trunc(f - e * 0.5)), W - 2 * left, H / 9);
    line2 = line1;
  } else {
    line1 = QRect(W / 4, static_cast<int>(std::trunc(f - e * 1.6)), W / 2, H / 9);
    line2 = QRect(line1.left(), line1.top() + line1.height() + 8, line1.width(), line1.height());
  }
  Cell(0, 0)->setGeometry(line1);
  Cell(0, 1)->setGeometry(line2);

  const int answerWidth = W / 4;
  const int answerHeight = H / 10;
  const int answerLeft = line1.left() + line1.width() - answerWidth;
  for (int k = 0; k < 4; ++k) {
    const QRect answer(answerLeft, f + e * (k + 1), answerWidth, answerHeight);
    Cell(2, k)->setGeometry(answer);
    SRamkaOdpowiedzi[static_cast<std::size_t>(k)]->setGeometry(answer.adjusted(-8, -8, 8, 8));
    SRamkaOdpowiedzi[static_cast<std::size_t>(k)]->hide();
    answerTargets[static_cast<std::size_t>(k)]->setGeometry(answer);
  }

  const int pen = SDuzaRamka->penWidth();
  const int frameHeight = sentenceMode ? line1.height() + 2 * pen
                                       : (line2.top() + line2.height() - line1.top()) + 2 * pen;
  SDuzaRamka->setGeometry(line1.left() - pen, line1.top() - pen, line1.width() + 2 * pen, frameHeight);

  Cell(0, 2)->setGeometry(line1);
  Cell(0, 3)->setGeometry(line1);
  for (int row = 0; row < 4; ++row) Cell(1, row)->setGeometry(line1);

  // A resize during a task keeps the cursor frame around its cell.
  const CCwiczenie& t = engine_->task;
  if (t.cursorCol >= 0 && t.cursorCol < 3 && t.cursorRow >= 0 && t.cursorRow < 4) {
    SKursor->setGeometry(Cell(t.cursorCol, t.cursorRow)->geometry().adjusted(-8, -8, 8, 8));
  }
}

void TKormelandistavurMainForm::ClearTask() {
  // The host may end the run from its answer callback, just before the next task is drawn.
  if (!running_) return;
  TimerSec->start();
  ResetGrid();
  TimerOpoznienie->stop();
}

bool TKormelandistavurMainForm::ShowTask() {
  if (!running_) return false;
  try {
    // The level decision of the draw may have moved the level, and with it the mode.
    drawLevel = engine_->EffectiveLevel();
    if (IsSentenceMode() != sentenceMode) {
      sentenceMode = IsSentenceMode();
      FormResize();
    }
    FillGrid();
    ShuffleAnswers();
  } catch (const std::exception&) {
    ShowTaskError();
    return false;
  }

  const CCwiczenie& t = engine_->task;
  SDuzaRamka->setPenColor(kv::kFrameYellow);
  SDuzaRamka->show();
  if (controlPanel) {
    if (engine_->properties.reactionTime == kNoTimeLimit) {
      controlPanel->HideClock();
    } else {
      controlPanel->ShowClock();
    }
    controlPanel->SetClockFill(1.0);
    SetAnswerButtonsVisible(true);
    controlPanel->ShowControls(true);
  }

  const int lines = std::clamp(t.lineCount, 0, 4);
  for (int r = 0; r < lines; ++r) {
    SRamkaOdpowiedzi[static_cast<std::size_t>(r)]->hide();
    gapText[static_cast<std::size_t>(r)] = MarkLabel(0, r)->text();
  }
  PlaceCursor(2, 0, true, kv::kCursorYellow);
  return true;
}

void TKormelandistavurMainForm::ShowTaskError() {
  // Nothing half-drawn stays on the screen and nothing can be answered; the run goes on, and
  // the skip key, Pause and Esc still work.
  platform::ShowMessage(ModuleMessage("Błąd ustawienia wartości dla ćwiczenia."));
  for (QFrame* cell : cells) cell->hide();
  SDuzaRamka->hide();
  SKursor->hide();
  if (controlPanel) {
    controlPanel->ShowControls(true);
    SetAnswerButtonsVisible(false);
    controlPanel->HideClock();
  }
}

const QFontMetrics& TKormelandistavurMainForm::Metrics(int size) const {
  if (fontMetrics_.empty()) {
    fontMetrics_.reserve(41);
    for (int points = 0; points <= 40; ++points) {
      fontMetrics_.emplace_back(QFont(QStringLiteral("Arial"), std::max(1, points)));
    }
  }
  return fontMetrics_[static_cast<std::size_t>(std::clamp(size, 0, 40))];
}

int TKormelandistavurMainForm::FitFont(const QString& text, int cellWidth, int margin) const {
  // Fitting enlarges the font one point at a time from 1 while the text is narrower than the
  // cell less the margin, up to 40.
  // The size reached is the first one from 1 to 39 at which the text is no longer narrower
  // than the limit, else 40. A text grows with its font, so a halving search finds that size
  // with six measurements instead of up to forty.
  const int limit = cellWidth - margin;
  int low = 1, high = 40;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (Metrics(middle).horizontalAdvance(text) >= limit) {
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

int TKormelandistavurMainForm::FitHeight(int cellHeight) const {
  int size = 40;
  while (size > 1 && Metrics(size).height() > cellHeight) --size;
  return size;
}

void TKormelandistavurMainForm::FillGrid() {
  const CCwiczenie& t = engine_->task;
  for (QFrame* cell : cells) cell->hide();
  constexpr int m = 80;
  int s = 100;
  const bool pairs = t.kind == 2;
  const int rows = AnswerRows();
  const int lines = pairs ? 2 : 1;
  const QString correct = QString::fromStdString(t.correctAnswer);

  TCleverLabel* gapLabel = MarkLabel(0, lines - 1);
  const int lineWidth = Cell(0, lines - 1)->width();
  const QString gapStart = pairs ? QString::fromStdString(t.pairWords[2]) + PairSeparator()
                                 : QString::fromStdString(t.lines[0]);
  // Room for the longest answer in the gap.
  for (int i = 0; i < rows; ++i) {
    s = std::min(s, FitFont(gapStart + kGap + QString::fromStdString(t.answers[static_cast<std::size_t>(i)]),
                            lineWidth, m));
  }
  if (pairs) {
    const QString first = QString::fromStdString(t.pairWords[0]) + PairSeparator() +
                          QString::fromStdString(t.pairWords[1]);
    MarkLabel(0, 0)->setText(first);
    s = std::min(s, FitFont(first, Cell(0, 0)->width(), m));
    gapLabel->setText(gapStart + kGap);
  } else {
    gapLabel->setText(gapStart + QStringLiteral(" ") + kGap);
  }
  s = std::min(s, FitFont(gapLabel->text(), lineWidth, m));
  for (int r = 0; r < lines; ++r) MarkLabel(1, r)->setText(correct);
  for (int r = 0; r < rows; ++r) {
    const QString answer = QString::fromStdString(t.answers[static_cast<std::size_t>(r)]);
    MarkLabel(2, r)->setText(answer);
    s = std::min(s, FitFont(answer, Cell(2, r)->width(), m / 2));
  }

  // Held to the lowest cell too: a font taller than its label loses the letters below the line
  // (ą, g, y) where the screen is small or scaled up.
  int lowest = Cell(2, 0)->height();
  for (const QFrame* cell : cells) lowest = std::min(lowest, cell->height());
  s = std::min(s, FitHeight(lowest));

  for (const QPointer<TCleverLabel>& label : markLabels) {
    QFont font = label->font();
    font.setPointSize(s);
    label->setFont(font);
  }
  for (int r = 0; r < lines; ++r) Cell(0, r)->show();
  for (int r = 0; r < rows; ++r) Cell(2, r)->show();
}

void TKormelandistavurMainForm::ShuffleAnswers() {
  CCwiczenie& t = engine_->task;
  const int n = AnswerRows();
  std::array<bool, 4> taken{};
  for (int cell = 0; cell < n; ++cell) {
    int index = 0;
    do {
      index = engine_->RandomBelow(n);
    } while (taken[static_cast<std::size_t>(index)]);
    taken[static_cast<std::size_t>(index)] = true;
    t.shownOrder[static_cast<std::size_t>(cell)] = index;
    MarkLabel(2, cell)->setText(QString::fromStdString(t.answers[static_cast<std::size_t>(index)]).trimmed());
  }
}

void TKormelandistavurMainForm::ResetGrid() {
  PlaceCursor(0, 0, false, kv::kCellBorder);
  SDuzaRamka->hide();
  // The cells' texts are empty until the task fills them: no placeholder ever shows.
  for (std::size_t i = 0; i < cells.size(); ++i) {
    cells[i]->show();
    if (markLabels[i]) markLabels[i]->clear();
  }
  for (int row = 0; row < 4; ++row) {
    Cell(0, row)->raise();
    if (TCleverLabel* label = MarkLabel(0, row)) label->ClearMark();
  }
  SDuzaRamka->setPenColor(kv::kFrameYellow);
  SDuzaRamka->show();
  SetAnswerButtonsVisible(false);
}

void TKormelandistavurMainForm::FillGap(TCleverLabel* label, const QString& lineText, const QString& word, bool mark) {
  if (label == nullptr) return;
  if (!mark) {
    label->setText(lineText);
    label->ClearMark();
    return;
  }
  QStringList tokens = lineText.split(QLatin1Char(' '));
  qsizetype gap = -1;
  for (qsizetype i = 0; i < tokens.size() && gap < 0; ++i) {
    if (tokens[i].startsWith(QStringLiteral("..."))) gap = i;
  }
  if (gap >= 0) tokens[gap] = word;
  label->setText(tokens.join(QLatin1Char(' ')).trimmed());
  if (gap >= 0) {
    // The trimming took the empty tokens in front off the word count.
    qsizetype leading = 0;
    while (leading < gap && tokens[leading].isEmpty()) ++leading;
    const int words = static_cast<int>(word.split(QLatin1Char(' ')).size());
    label->MarkWords(static_cast<int>(gap - leading), words, false);
    // The marking replaces every occurrence of the word; a word that also stands earlier in the
    // line ("gorący, a lód gorący") must be bold only in the gap.
    QStringList marked = tokens;
    marked[gap] = QStringLiteral("...");
    QString tmpl = marked.join(QLatin1Char(' ')).trimmed();
    if (tmpl != label->Template()) label->SetTemplate(tmpl);
  }
  if (sentenceMode) label->setText(label->text() + QStringLiteral("."));
}
