#pragma once
#include <QString>

// Where the results live: an SQLite file on this computer, or a PostgreSQL database named by a
// libpq URI, postgresql://[user[:password]@][host][:port]/dbname[?host=socketdir]. The password
// of a URI is used for the connection only: Text() and Key() never carry it.
struct StoreTarget {
  enum class Backend { SQLite, PostgreSQL };

  Backend backend = Backend::SQLite;
  QString file;        // SQLite
  QString host;        // PostgreSQL: a name, an address or a socket folder; empty for libpq's default
  int port = -1;
  QString database;
  QString user;
  QString password;    // only from the URI of this start, never stored
  QString options;     // further libpq keywords ("sslmode=require;connect_timeout=5")
  QString error;       // why the text is no target; empty when it is one

  static StoreTarget Parse(const QString& text);
  static bool LooksLikeUri(const QString& text);
  bool Valid() const { return error.isEmpty(); }
  // The target as a user reads it and as the program remembers it: the file path, or the URI
  // without the password.
  QString Text() const;
  // One name per database (not per user of it), for the file that keeps its pending results.
  QString Key() const;
};
