#include "components/InfoPanel.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <cstdint>

#include "platform/Formats.h"
#include "platform/RegionalFormats.h"

namespace {

constexpr int kWidth = 457;
constexpr int kHeight = 230;
constexpr int kLabelHeight = 13;
constexpr int kValueWidth = 28;
const char* const kPlaceholder = "Data";

QFont LabelFont(bool bold) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  font.setBold(bold);
  return font;
}

// The toolkit's labels size themselves to their text; the given width is the width the box
// was designed with, kept where the substituted font comes out narrower.
void Fit(QLabel* label, int width) {
  label->resize(std::max(width, label->sizeHint().width()), kLabelHeight);
}

QLabel* MakeLabel(QWidget* parent, const QString& name, const char* text, int left, int top, int width,
                  bool bold = false) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->setFont(LabelFont(bold));
  label->move(left, top);
  Fit(label, width);
  return label;
}

QLabel* MakeValue(QWidget* parent, const QString& name, int left, int top) {
  return MakeLabel(parent, name, kPlaceholder, left, top, kValueWidth, true);
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const char* title, const QRect& place) {
  auto* box = new QGroupBox(QString::fromUtf8(title), parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setFont(LabelFont(false));
  // The toolkit's group box: an etched frame whose top line runs through the middle of the
  // title, the children placed from the box's top-left corner.
  box->setStyleSheet(QStringLiteral(
      "QGroupBox { border: 2px groove palette(mid); margin-top: 6px; }"
      " QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 6px; padding: 0px 2px; }"));
  box->setGeometry(place);
  return box;
}

void SetValue(QLabel* label, const QString& text) {
  if (label == nullptr) return;
  label->setText(text);
  Fit(label, kValueWidth);
}

// Share of all answers as a whole number; 64-bit so that no count can overflow the product.
std::int64_t Share(std::int32_t count, std::int64_t sum) { return std::int64_t{count} * 100 / sum; }

}  // namespace

InfoPanel::InfoPanel(QWidget* owner, const QLocale& locale) : QFrame(owner), locale_(locale) {
  setObjectName(QStringLiteral("InfoPanel"));
  // The toolkit's default panel: raised bevel on button face, in the system's colours whatever
  // the owner's palette says.
  QPalette look = QApplication::palette();
  look.setColor(QPalette::Window, look.color(QPalette::Button));
  setPalette(look);
  setAutoFillBackground(true);
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  setFont(LabelFont(false));
  resize(kWidth, kHeight);

  // Creation order is the child order the form and its tests see.
  QLabel* dataCaption = MakeLabel(this, "LabelDataCaption", "Data", 32, 40, 23);
  QLabel* workingCaption = MakeLabel(this, "LabelWorkingTimeCaption", "Czas trwania", 32, 64, 60);
  QLabel* workingMin = MakeLabel(this, "LabelWorkingTimeMin", "min", 184, 64, 60);
  QLabel* replaysCaption =
      MakeLabel(this, "LabelReplaysCaption", "Liczba powtórzeń prezentacji dźwiękowej", 30, 208, 222);
  MakeLabel(this, "LabelTitle", "Trening - podsumowanie", 8, 8, 122, true);
  date = MakeValue(this, "LabelDataValue", 128, 40);
  workingTime = MakeValue(this, "LabelWorkingTimeValue", 128, 64);
  replays = MakeValue(this, "LabelReplaysValue", 260, 208);

  levelBox = MakeGroup(this, "GroupLevel", "Poziom", QRect(24, 88, 185, 57));
  QLabel* startCaption = MakeLabel(levelBox, "LabelStartLevelCaption", "początkowy", 8, 16, 57);
  startLevel = MakeValue(levelBox, "LabelStartLevelValue", 104, 16);
  QLabel* currentCaption = MakeLabel(levelBox, "LabelCurrentLevelCaption", "aktualny", 8, 36, 43);
  currentLevel = MakeValue(levelBox, "LabelCurrentLevelValue", 104, 36);

  answersBox = MakeGroup(this, "GroupAnswers", "Odpowiedzi", QRect(232, 88, 205, 105));
  struct Row {
    const char* role;
    const char* caption;
    int top, captionWidth;
    QPointer<QLabel>* count;
    QPointer<QLabel>* share;
  };
  const Row answerRows[] = {
      {"Correct", "prawidłowe", 16, 55, &correct, &correctShare},
      {"Wrong", "błędne", 32, 34, &wrong, &wrongShare},
      {"TimedOut", "przekr. czasu", 48, 63, &timedOut, &timedOutShare},
  };
  for (const Row& row : answerRows) {
    const QString role = QString::fromLatin1(row.role);
    QLabel* caption = MakeLabel(answersBox, "Label" + role + "Caption", row.caption, 8, row.top, row.captionWidth);
    *row.count = MakeValue(answersBox, "Label" + role + "Value", 88, row.top);
    QLabel* open = MakeLabel(answersBox, "Label" + role + "Open", "(", 120, row.top, 3);
    *row.share = MakeValue(answersBox, "Label" + role + "Share", 126, row.top);
    QLabel* close = MakeLabel(answersBox, "Label" + role + "Close", "%)", 170, row.top, 11);
    rows_.push_back({{caption, 8}, {*row.count, 88}, {open, 120}, {*row.share, 126, 0}, {close, 170, 0}});
  }
  QLabel* correctionsCaption = MakeLabel(answersBox, "LabelCorrectionsCaption", "Liczba poprawek", 8, 80, 81);
  corrections = MakeValue(answersBox, "LabelCorrectionsValue", 96, 80);

  QLabel* timeLeftCaption = MakeLabel(this, "LabelTimeLeftCaption", "Czas do końca", 232, 64, 60);
  QLabel* timeLeftMin = MakeLabel(this, "LabelTimeLeftMin", "min", 384, 64, 60);
  timeLeft = MakeValue(this, "LabelTimeLeftValue", 328, 64);

  rows_.push_back({{dataCaption, 32}, {date, 128}});
  rows_.push_back({{workingCaption, 32}, {workingTime, 128}, {workingMin, 184}, {timeLeftCaption, 232},
                   {timeLeft, 328}, {timeLeftMin, 384}});
  rows_.push_back({{replaysCaption, 30}, {replays, 260}});
  rows_.push_back({{startCaption, 8}, {startLevel, 104}});
  rows_.push_back({{currentCaption, 8}, {currentLevel, 104}});
  rows_.push_back({{correctionsCaption, 8}, {corrections, 96}});
  Flow();
  Place();
}

void InfoPanel::Place() {
  const QScreen* shown = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (shown == nullptr) return;
  const QSize size = shown->size();
  move((size.width() - kWidth) / 2, static_cast<int>((size.height() - kHeight) - 0.13 * size.height()));
}

void InfoPanel::ShowSummary(const TRN_RESULTS& results, platform::DayTime totalTime) {
  SetValue(date, platform::ShortDateText(results.StartTime, locale_));
  // Past the total the time left is none, never a negative time.
  // Both are spans, not times of day: a locale's clock format ("12:01:11 AM") would misread them.
  SetValue(timeLeft, QString::fromStdString(platform::DurationText(totalTime - results.CzasPracy)));
  SetValue(workingTime, QString::fromStdString(platform::DurationText(results.CzasPracy)));
  SetValue(startLevel, QString::number(results.LevelStart));
  SetValue(currentLevel, QString::number(results.LevelStop));
  // The record keeps the replays of the spoken prompt in its reserved count.
  SetValue(replays, QString::number(results.Reserved));
  SetValue(corrections, QString::number(results.Corrections));
  SetValue(correct, QString::number(results.Correct));
  SetValue(wrong, QString::number(results.Incorrect));
  SetValue(timedOut, QString::number(results.TimeExp));

  std::int64_t sum = std::int64_t{results.Correct} + results.Incorrect + results.TimeExp;
  if (sum == 0) sum = 1;
  SetValue(correctShare, platform::NumberText(static_cast<double>(Share(results.Correct, sum)), locale_));
  SetValue(wrongShare, platform::NumberText(static_cast<double>(Share(results.Incorrect, sum)), locale_));
  SetValue(timedOutShare, platform::NumberText(static_cast<double>(Share(results.TimeExp, sum)), locale_));

  Flow();
  Place();
  show();
}

void InfoPanel::Flow() {
  // The substituted font is wider than the one the box was drawn for: a caption may run into
  // the value beside it ("Liczba poprawek"), and so may a long time in some locales. The
  // brackets hug their share.
  for (const std::vector<Placed>& row : rows_) {
    int reached = 0;
    for (const Placed& placed : row) {
      if (placed.label == nullptr) continue;
      placed.label->move(std::max(placed.left, reached + placed.gap), placed.label->y());
      reached = placed.label->x() + placed.label->sizeHint().width();
    }
  }
}
