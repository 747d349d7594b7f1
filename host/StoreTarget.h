#pragma once
#include <QString>

// Where the results live: an SQLite file on this computer, or a PostgreSQL database named by a
// libpq URI, postgresql://[user[:password]@][host][:port]/dbname[?host=socketdir]. The password
// of a URI is used for the connection only: Text() and Key() never carry it.
struct StoreTarget {
  enum class Backend { SQLite, PostgreSQL };
  // A connection that takes longer gives up: a silent server must not hold the program.
  static constexpr int kConnectTimeoutMin = 1;
  static constexpr int kConnectTimeoutMax = 30;
  static constexpr int kConnectTimeoutDefault = 10;

  Backend backend = Backend::SQLite;
  QString file;        // SQLite
  QString host;        // PostgreSQL: a name, an address or a socket folder; empty for libpq's default
  int port = -1;
  QString database;
  QString user;
  QString password;    // only from the URI of this start, never stored
  QString options;     // further libpq keywords ("sslmode=require")
  int connectTimeout = 0;  // seconds, kConnectTimeoutMin..Max as given in the URI; 0: not given
  QString error;       // why the text is no target; empty when it is one

  static StoreTarget Parse(const QString& text);
  static bool LooksLikeUri(const QString& text);
  bool Valid() const { return error.isEmpty(); }
  // The target as a user reads it and as the program remembers it: the file path, or the URI
  // without the password.
  QString Text() const;
  // One name per database (not per user of it), for the file that keeps its pending results.
  QString Key() const;
  // The seconds a connection may take.
  int ConnectTimeout() const { return connectTimeout > 0 ? connectTimeout : kConnectTimeoutDefault; }
};
