/*
 * Sets up Polish formats and Qt's Polish texts, and filters two known notices out of the message
 * stream.
 */
#include "host/Localization.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace localization {
namespace {

QtMessageHandler previousHandler = nullptr;

void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.contains(QLatin1String("This plugin does not support")) ||
      message.contains(QLatin1String("XDG_RUNTIME_DIR not set"))) {
    return;
  }
  if (previousHandler != nullptr) previousHandler(type, context, message);
}

}  // namespace

void UsePolishFormats() {
  if (QLocale::system().language() == QLocale::C) QLocale::setDefault(QLocale(QLocale::Polish, QLocale::Poland));
}

bool UsePolish(QCoreApplication& app) {
  // Comes before the translations are tried, so the formats hold even when this returns false.
  UsePolishFormats();
  auto* translator = new QTranslator(&app);
  if (!translator->load(QLocale(QLocale::Polish, QLocale::Poland), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

// To be called once: a second call would store Filter as its own predecessor, and the next message
// passed on would recurse without end.
void QuietStartupNotices() { previousHandler = qInstallMessageHandler(Filter); }

}  // namespace localization
