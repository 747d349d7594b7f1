#pragma once
// Direct SQL on a database file, past the store: to lay out old versions, damage or rig files.
#include <string>

#include "tests/host/RawDb.h"

class SqlFile : public RawDb {
 public:
  explicit SqlFile(const std::string& path) : RawDb(QString::fromStdString(path)) {}
};
