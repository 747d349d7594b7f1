#pragma once
#include <QString>
#include <QStringList>

// What a user's name may be, and when two names are the same user. A name is what the user
// typed, trimmed and composed (NFC); it holds 1 to 60 characters and no control character.
namespace usernames {

constexpr int kMaxLength = 60;

// The name as it is kept: blanks around it dropped, letters composed.
QString Cleaned(const QString& typed);
// Why the typed name cannot be a user's name, in Polish; empty when it can.
QString Refusal(const QString& typed);
// The key two names are compared by: full Unicode case folding of the cleaned name, so that
// "ŁUCJA", "łucja" and "Łucja" are one name and "STRASSE" matches "Straße".
QString Folded(const QString& name);

// Names in the order of the Polish alphabet ("Łucja" after "Lucjan", before "Zenon"),
// whatever the system's locale: a list of a class reads the same on every computer.
bool Before(const QString& a, const QString& b);
void Sort(QStringList& names);

// A name for a message: printable, and cut with "…" past the longest name a user may have, so
// that a refused name of thousands of letters does not fill the screen.
QString Quoted(const QString& text);

// The text with every control character replaced by U+FFFD, for quoting a refused name in a
// terminal or a message without letting it act.
QString Printable(const QString& text);

}  // namespace usernames
