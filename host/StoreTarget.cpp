#include "host/StoreTarget.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace {

// libpq keywords a URI may carry besides host and port. Their values go into the connection
// string as they are, so only plain words pass.
const QStringList& ExtraKeywords() {
  static const QStringList words = {QStringLiteral("sslmode"), QStringLiteral("application_name"),
                                    QStringLiteral("target_session_attrs")};
  return words;
}

}  // namespace

bool StoreTarget::LooksLikeUri(const QString& text) {
  return text.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
         text.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

StoreTarget StoreTarget::Parse(const QString& text) {
  StoreTarget t;
  if (!LooksLikeUri(text)) {
    t.backend = Backend::SQLite;
    t.file = text.isEmpty() ? text : QFileInfo(text).absoluteFilePath();
    if (text.isEmpty()) t.error = QStringLiteral("nie podano pliku bazy");
    return t;
  }
  t.backend = Backend::PostgreSQL;
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) {
    // Qt's reason is English and quotes the whole address, its password too.
    t.error = QStringLiteral("niepoprawny adres bazy: oczekiwano postgresql://[użytkownik[:hasło]@][serwer][:port]/baza "
                             "(port liczbą, znaki specjalne zapisane jako %XX)");
    return t;
  }
  t.host = url.host(QUrl::FullyDecoded);
  t.port = url.port(-1);
  t.user = url.userName(QUrl::FullyDecoded);
  t.password = url.password(QUrl::FullyDecoded);
  t.database = url.path(QUrl::FullyDecoded);
  if (t.database.startsWith(u'/')) t.database.remove(0, 1);
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
  QStringList options;
  for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
    if (key == QStringLiteral("host")) {
      t.host = value;
    } else if (key == QStringLiteral("port")) {
      bool ok = false;
      t.port = value.toInt(&ok);
      if (!ok) t.error = QStringLiteral("niepoprawny port „%1”").arg(value);
    } else if (key == QStringLiteral("connect_timeout")) {
      // libpq takes 0 as "wait for ever"; any value is held within the bounds.
      bool ok = false;
      const int seconds = value.toInt(&ok);
      if (!ok) t.error = QStringLiteral("niepoprawny czas łączenia „%1” (podaj liczbę sekund)").arg(value);
      else t.connectTimeout = std::clamp(seconds, kConnectTimeoutMin, kConnectTimeoutMax);
    } else if (ExtraKeywords().contains(key) && plain.match(value).hasMatch()) {
      options << key + u'=' + value;
    } else {
      t.error = QStringLiteral("nieznany albo niepoprawny parametr adresu bazy „%1”").arg(key);
    }
  }
  t.options = options.join(u';');
  return t;
}

QString StoreTarget::Text() const {
  if (backend == Backend::SQLite) return QDir::toNativeSeparators(file);
  QUrl url;
  url.setScheme(QStringLiteral("postgresql"));
  QUrlQuery query;
  // A socket folder cannot stand where a host name does.
  if (host.startsWith(u'/')) {
    query.addQueryItem(QStringLiteral("host"), host);
    url.setHost(QString());
  } else {
    url.setHost(host);
  }
  if (!user.isEmpty()) url.setUserName(user);
  if (port >= 0) url.setPort(port);
  url.setPath(u'/' + database);
  for (const QString& option : options.split(u';', Qt::SkipEmptyParts)) {
    query.addQueryItem(option.section(u'=', 0, 0), option.section(u'=', 1));
  }
  if (connectTimeout > 0) query.addQueryItem(QStringLiteral("connect_timeout"), QString::number(connectTimeout));
  url.setQuery(query);
  QString text = url.toString(QUrl::PrettyDecoded);
  // QUrl drops the authority when the host is empty: postgresql:/db stands for postgresql:///db.
  if (!text.startsWith(QStringLiteral("postgresql://"))) text.replace(0, 11, QStringLiteral("postgresql://"));
  return text;
}

QString StoreTarget::Key() const {
  if (backend == Backend::SQLite) return Text();
  // The database, whoever logs in to it: what one role kept aside another may write.
  StoreTarget where = *this;
  where.user.clear();
  where.options.clear();
  where.connectTimeout = 0;
  return where.Text();
}
