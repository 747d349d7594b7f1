#include "host/UserNames.h"

#include <QCollator>
#include <QList>
#include <QLocale>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <vector>

namespace usernames {
namespace {

// Characters that change how a terminal or a line of text shows what follows: C0 and C1
// controls (escape sequences among them), line and paragraph separators, and the bidirectional
// embeddings, overrides and isolates that turn the rest of a line around.
bool IsControl(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  if (c == 0x2028 || c == 0x2029) return true;
  if (c >= 0x202A && c <= 0x202E) return true;
  if (c >= 0x2066 && c <= 0x2069) return true;
  return false;
}

}  // namespace

QString Cleaned(const QString& typed) { return typed.trimmed().normalized(QString::NormalizationForm_C); }

QString Refusal(const QString& typed) {
  const QString name = Cleaned(typed);
  if (name.isEmpty()) return QStringLiteral("Imię nie może być puste.");
  const QList<uint> chars = name.toUcs4();
  for (const uint c : chars) {
    if (IsControl(c)) return QStringLiteral("Imię nie może zawierać znaków sterujących (tabulacji, nowego wiersza i podobnych).");
  }
  if (chars.size() > kMaxLength) {
    return QStringLiteral("Imię może mieć najwyżej %1 znaków (to ma %2).").arg(kMaxLength).arg(chars.size());
  }
  return QString();
}

QString Printable(const QString& text) {
  QString out;
  for (const uint c : text.toUcs4()) {
    if (IsControl(c)) {
      out += QChar(0xFFFD);
    } else {
      out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
  }
  return out;
}

bool Before(const QString& a, const QString& b) {
  // One collator per thread: QCollator is not safe to share between threads.
  thread_local const QCollator polish = [] {
    QCollator c(QLocale(QLocale::Polish, QLocale::Poland));
    c.setCaseSensitivity(Qt::CaseInsensitive);
    c.setNumericMode(true);
    return c;
  }();
  const int order = polish.compare(a, b);
  // Names that differ only by case still come in one order every time.
  return order != 0 ? order < 0 : a < b;
}

void Sort(QStringList& names) { std::stable_sort(names.begin(), names.end(), Before); }

QString Quoted(const QString& text) {
  const QString shown = Printable(text);
  const QList<uint> chars = shown.toUcs4();
  if (chars.size() <= kMaxLength) return shown;
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), kMaxLength) + QChar(0x2026);
}

QString Folded(const QString& name) {
  const QString clean = Cleaned(name);
  if (clean.isEmpty()) return clean;
  const auto* source = reinterpret_cast<const UChar*>(clean.utf16());
  // Full folding grows a text by at most three times (one character folds to three).
  std::vector<UChar> folded(static_cast<size_t>(clean.size()) * 3 + 1);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = u_strFoldCase(folded.data(), static_cast<int32_t>(folded.size()), source,
                                       static_cast<int32_t>(clean.size()), U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) return clean.toCaseFolded();
  return QString(reinterpret_cast<const QChar*>(folded.data()), length).normalized(QString::NormalizationForm_C);
}

}  // namespace usernames
