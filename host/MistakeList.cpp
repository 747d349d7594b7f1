/*
 * Turns the answers of a run, or the mistakes of a review, into Line values and words them for the
 * learner. OfRun and OfReview build the lines; AnswerText gives one as plain text, Fill puts the
 * whole list as HTML into the box MakeList made. AnswerText and Fill each hold their own copy of
 * the Polish phrases, so a change of wording belongs in both.
 */
#include "host/MistakeList.h"

#include <QFontMetrics>
#include <QTextBrowser>

#include "host/UserNames.h"

namespace mistakelist {
namespace {

// The material's texts go in as characters, never as markup.
QString Escaped(const QString& text) { return usernames::Printable(text).toHtmlEscaped(); }

QString Word(const QString& word, const char* colour) {
  return QStringLiteral("<b style=\"color:%1\">%2</b>").arg(QLatin1String(colour), Escaped(word));
}

}  // namespace

QList<Line> OfRun(const QList<TaskAnswer>& answers) {
  QList<Line> lines;
  for (const TaskAnswer& a : answers) {
    if (a.firstRight) continue;
    // Chosen "kota", right "psa", ended correct: corrected is true. With no first word it stays
    // false, even if isCorrect is set.
    lines << Line{a.text, a.firstWord, a.rightWord, a.isCorrect && !a.firstWord.isEmpty()};
  }
  return lines;
}

QList<Line> OfReview(const QList<taskanalysis::Mistake>& mistakes) {
  QList<Line> lines;
  for (const auto& m : mistakes) lines << Line{m.text, m.chosen, m.rightWord, false};
  return lines;
}

// The words go in unescaped here, unlike in Fill.
QString AnswerText(const Line& line) {
  QString text = line.chosen.isEmpty() ? QStringLiteral("nie wybrano słowa, minął czas")
                                       : QStringLiteral("wybrano: %1").arg(line.chosen);
  text += QStringLiteral(" · prawidłowo: %1").arg(line.rightWord);
  if (line.corrected) text += QStringLiteral(" (potem poprawiono)");
  return text;
}

QTextBrowser* MakeList(QWidget* parent) {
  auto* list = new QTextBrowser(parent);
  list->setOpenLinks(false);
  list->setFocusPolicy(Qt::StrongFocus);
  // Three tasks in sight at least; more scroll within the box.
  list->setMinimumHeight(QFontMetrics(list->font()).lineSpacing() * 7);
  return list;
}

void Fill(QTextBrowser* list, const QList<Line>& lines) {
  QString html;
  for (int i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    const QString answer = l.chosen.isEmpty() ? QStringLiteral("<i>nie wybrano słowa, minął czas</i>")
                                              : QStringLiteral("wybrano: %1").arg(Word(l.chosen, "#B02020"));
    // The number goes in first; the other four go in with one call, so a "%4" inside a task's text
    // is left as it is.
    html += QStringLiteral("<p style=\"margin-bottom:6px\">%1. %2<br>&nbsp;&nbsp;&nbsp;%3 · prawidłowo: %4%5</p>")
                .arg(i + 1)
                .arg(Escaped(l.text), answer, Word(l.rightWord, "#1B7F2A"),
                     l.corrected ? QStringLiteral(" (potem poprawiono)") : QString());
  }
  list->setHtml(html);
}

}  // namespace mistakelist
