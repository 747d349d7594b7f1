/*
 * Computes the key in one pass over the line, feeding the kept words' bytes straight into the hash
 * without building the joined text.
 */
#include "engine/TaskKey.h"

namespace {

// The blanks of the material's word splitting.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\0'; }

}  // namespace

std::uint64_t TaskKey(std::string_view line) {
  std::uint64_t hash = kTaskKeyStart;
  bool first = true;
  bool hashed = false;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    // Trailing blanks leave an empty word, on which back() would be undefined.
    if (i == start) break;
    const std::string_view word = line.substr(start, i - start);
    const bool numbering = first && (word.back() == '.' || word.back() == ',');
    first = false;
    if (numbering) continue;
    // Tests hashed, not first: "3. Ala" must hash like "Ala", with no blank before it.
    if (hashed) hash = TaskKeyStep(hash, ' ');
    for (const char c : word) hash = TaskKeyStep(hash, static_cast<unsigned char>(c));
    hashed = true;
  }
  return hash;
}
