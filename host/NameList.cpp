/*
 * Cuts a text into names, one from each line that counts, in their order and with repeats kept.
 * ReadFile decodes a file and hands its text to Names, which passes CSV rows and lines opening
 * with a quote to FirstField. Spaces around a name are not trimmed.
 */
#include "host/NameList.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace namelist {
namespace {

// The first field of a CSV row; a quoted field may hold the separator and doubled quotes.
QString FirstField(const QString& line) {
  if (!line.startsWith(u'"')) {
    const qsizetype end = line.indexOf(QRegularExpression(QStringLiteral("[,;\\t]")));
    return end < 0 ? line : line.left(end);
  }
  QString field;
  for (qsizetype i = 1; i < line.size(); ++i) {
    if (line[i] == u'"') {
      // A doubled quote stands for one: "a ""b"", c";5 gives a "b", c. A single one ends the
      // field, and the rest of the row is ignored.
      if (i + 1 < line.size() && line[i + 1] == u'"') {
        field += u'"';
        ++i;
        continue;
      }
      break;
    }
    field += line[i];
  }
  return field;
}

}  // namespace

QStringList Names(const QString& text, bool csv) {
  QStringList names;
  QString all = text;
  // Left in, the mark would stick to the first name and hide a quote that opens the line.
  if (all.startsWith(QChar(0xFEFF))) all.remove(0, 1);
  all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (const QString& line : all.split(u'\n')) {
    if (line.trimmed().isEmpty()) continue;
    // A quoted first field is a CSV row's wherever it comes from.
    QString name = csv || line.startsWith(u'"') ? FirstField(line) : line.section(u'\t', 0, 0);
    // A row such as ";5" has no name and is skipped; without csv an empty first field is kept.
    if (csv && name.trimmed().isEmpty()) continue;
    names << name;
  }
  return names;
}

bool ReadFile(const QString& path, QStringList* names, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("Nie można otworzyć pliku „%1”: %2").arg(path, file.errorString());
    return false;
  }
  const QByteArray bytes = file.readAll();
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder(bytes);
  // The decoder knows of bad bytes only after the conversion above; names is still untouched here.
  if (decoder.hasError()) {
    *error = QStringLiteral("Plik „%1” nie jest tekstem w UTF-8 (zapisz go w tym kodowaniu).").arg(path);
    return false;
  }
  *names = Names(text, QFileInfo(path).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0);
  return true;
}

}  // namespace namelist
