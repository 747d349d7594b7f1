#include "engine/TaskKey.h"

namespace {

// The blanks of the material's word splitting.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == '\0'; }

}  // namespace

std::uint64_t TaskKey(std::string_view line) {
  constexpr std::uint64_t kOffsetBasis = 14695981039346656037ULL;
  constexpr std::uint64_t kPrime = 1099511628211ULL;
  std::uint64_t hash = kOffsetBasis;
  bool first = true;
  bool hashed = false;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i == start) break;
    const std::string_view word = line.substr(start, i - start);
    const bool numbering = first && (word.back() == '.' || word.back() == ',');
    first = false;
    if (numbering) continue;
    if (hashed) hash = (hash ^ static_cast<unsigned char>(' ')) * kPrime;
    for (const char c : word) hash = (hash ^ static_cast<unsigned char>(c)) * kPrime;
    hashed = true;
  }
  return hash;
}
