#pragma once
#include <QList>
#include <QString>

#include "host/TaskAnalysis.h"
#include "host/TaskAnswer.h"

class QTextBrowser;
class QWidget;

// The tasks a learner answered wrong, as "Wyniki treningu" and "Do powtórki" list them: the
// task with its gap, the word put there first and the right one.
namespace mistakelist {

struct Line {
  QString text;       // the task as shown, the gap as "......"
  QString chosen;     // the word put in the gap first; empty: none, the time ran out
  QString rightWord;
  bool corrected = false;  // put right afterwards, in the same task
};

// What counts as a mistake, in one line for the learner.
inline const QString kWhatCounts = QStringLiteral(
    "Liczy się pierwsza odpowiedź: błąd to zadanie, w którym pierwsze wybrane słowo było złe (także gdy potem "
    "je poprawiono) albo minął czas.");

// The answers of a run not right at the first try, in the order they came.
QList<Line> OfRun(const QList<TaskAnswer>& answers);
QList<Line> OfReview(const QList<taskanalysis::Mistake>& mistakes);
// "wybrano: kota · prawidłowo: psa", or "nie wybrano słowa, minął czas · prawidłowo: psa".
QString AnswerText(const Line& line);

// A read-only box that lists them, one task a paragraph, and scrolls by itself.
QTextBrowser* MakeList(QWidget* parent);
void Fill(QTextBrowser* list, const QList<Line>& lines);

}  // namespace mistakelist
