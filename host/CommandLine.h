#pragma once
#include <QList>
#include <QString>

class QCommandLineOption;
class QCommandLineParser;

// trening's command line in Polish: its help, and the values its options accept.
namespace commandline {

// The help as Qt lays it out, but wrapped only between words: an address or a path stays
// whole on its line, ready to be copied.
QString HelpText(const QString& program, const QString& description, const QList<QCommandLineOption>& options,
                 int width = 80);
// Wraps `text` into lines of at most `width` characters, breaking only at spaces; a longer
// word gets a line of its own.
QStringList Wrapped(const QString& text, int width);

// The sentence that refuses a value of the parsed options (--seconds, --user, --db), or an empty
// text when all are fine.
QString BadValue(const QCommandLineParser& parser);

constexpr int kMaxSeconds = 24 * 60 * 60;

}  // namespace commandline
