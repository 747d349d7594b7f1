/*
 * Lays out the help text and checks the values of options. HelpText() measures the option names
 * and has Wrapped() break each description to the room left beside them. BadValue() needs a parser
 * that has already parsed; it returns the message for the first value refused, or an empty string
 * when it finds none.
 */
#include "host/CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QStringList>

#include <algorithm>

#include "host/StoreTarget.h"
#include "host/UserNames.h"

namespace commandline {

// Breaks only between words, so a word longer than `width` gets a line of its own and sticks out.
// At width 5, "ab cd efg" gives "ab cd" (2 + 1 + 2 just fits) and "efg".
QStringList Wrapped(const QString& text, int width) {
  QStringList lines;
  QString line;
  for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
    if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
      lines << line;
      line.clear();
    }
    line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
  }
  if (!line.isEmpty()) lines << line;
  return lines;
}

QString HelpText(const QString& program, const QString& description, const QList<QCommandLineOption>& options,
                 int width) {
  QStringList names;
  qsizetype column = 0;
  for (const QCommandLineOption& o : options) {
    QStringList forms;
    for (const QString& n : o.names()) forms << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    QString name = forms.join(QStringLiteral(", "));
    if (!o.valueName().isEmpty()) name += QStringLiteral(" <%1>").arg(o.valueName());
    names << name;
    column = std::max(column, name.size());
  }
  // Two spaces before the longest name and two after it: a name of 16 characters gives 20, which
  // leaves 60 of a width of 80. The descriptions get at least 20, even if lines then run past
  // `width`.
  const qsizetype indent = 2 + column + 2;
  QString out = QStringLiteral("Sposób użycia: %1 [opcje]\n%2\n\nOpcje:\n").arg(program, description);
  for (int i = 0; i < options.size(); ++i) {
    const QStringList lines = Wrapped(options[i].description(), std::max<int>(20, width - static_cast<int>(indent)));
    for (int l = 0; l < lines.size(); ++l) {
      const QString head = l == 0 ? QStringLiteral("  ") + names[i] : QString();
      out += head.leftJustified(indent, u' ') + lines[l] + u'\n';
    }
  }
  return out;
}

QString BadValue(const QCommandLineParser& parser) {
  if (parser.isSet(QStringLiteral("seconds"))) {
    const QString text = parser.value(QStringLiteral("seconds"));
    bool ok = false;
    // `ok` turns false for 1.5 and for a number too large for int, so both are refused like 0.
    const int seconds = text.trimmed().toInt(&ok);
    if (!ok || seconds < 1 || seconds > kMaxSeconds) {
      return QStringLiteral("--seconds: czas treningu podaje się w sekundach, liczbą całkowitą od 1 do %1, a podano „%2”.")
          .arg(kMaxSeconds)
          .arg(usernames::Quoted(text));
    }
  }
  if (parser.isSet(QStringLiteral("user"))) {
    const QString name = parser.value(QStringLiteral("user"));
    const QString why = usernames::Refusal(name);
    if (!why.isEmpty()) return QStringLiteral("--user: „%1” nie może być imieniem użytkownika. %2").arg(usernames::Quoted(name), why);
  }
  if (parser.isSet(QStringLiteral("db"))) {
    const StoreTarget target = StoreTarget::Parse(parser.value(QStringLiteral("db")).trimmed());
    if (!target.Valid()) return QStringLiteral("--db: %1.").arg(target.error);
  }
  return QString();
}

}  // namespace commandline
