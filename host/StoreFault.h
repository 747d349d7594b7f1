#pragma once
#include <QString>

#include "host/StoreTarget.h"

class QSqlError;

// Why the results database could not be used, sorted by what the user can do about it. Each
// cause has its own Polish sentence; the driver's own text only follows as a detail line.
enum class StoreFault {
  None,
  Busy,          // another program holds the database longer than the program waits
  ReadOnly,      // the file, its folder or the server's role allows no writing
  DiskFull,
  Damaged,       // not a database, or a damaged one
  Unreachable,   // the file cannot be opened, or the server does not answer
  LoginRefused,  // the server refused the user name or the password
  Newer,         // written by a newer version of the program
  Foreign,       // a database, but not this program's
  Other,
};

// The cause a driver's error stands for.
StoreFault ClassifyError(StoreTarget::Backend backend, const QSqlError& error);
// The sentence for a cause (without the database's name).
QString FaultSentence(StoreFault fault, StoreTarget::Backend backend);
// The same for this database: a file that may be written in a folder that may not is told as
// the folder's fault, and a file whose folder is missing as missing.
QString FaultSentence(StoreFault fault, const StoreTarget& target);
