/*
 * Keeps result texts in one process-wide map keyed by a running 32-bit number; storing adds,
 * releasing erases and lookup reads, with no locking between them.
 */
#include "engine/ResultsStrings.h"

#include <unordered_map>

namespace {

struct Table {
  std::unordered_map<std::uint32_t, std::string> texts;
  std::uint32_t next = 1;
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

std::uint32_t StoreResultsString(std::string cp1250) {
  if (cp1250.empty()) return 0;
  Table& t = TheTable();
  // Skip 0 and any handle still held after a wrap-around.
  while (t.next == 0 || t.texts.count(t.next) != 0) ++t.next;
  const std::uint32_t handle = t.next++;
  t.texts.emplace(handle, std::move(cp1250));
  return handle;
}

void ReleaseResultsString(std::uint32_t handle) {
  if (handle != 0) TheTable().texts.erase(handle);
}

const char* LookupResultsString(std::uint32_t handle) {
  if (handle == 0) return "";
  const Table& t = TheTable();
  const auto it = t.texts.find(handle);
  // The pointer leads into the map's own string; growing the map moves no elements, so storing
  // more texts keeps it valid.
  return it == t.texts.end() ? "" : it->second.c_str();
}
