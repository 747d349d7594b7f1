#pragma once
#include <cstdint>
#include <string_view>

// The key of a material task line: 64-bit FNV-1a over the line's Windows-1250 words joined by
// single blanks, its numbering word (a first word ending in "." or ",") left out. Renumbering
// and blanks keep the key; any changed word gives a new one. The module reports it with every
// answer and the author's tools match answers to lines by it, so both must use this one.
std::uint64_t TaskKey(std::string_view line);

// The hash's start and its step for one more byte, for the loader's way to the same key from a
// stored task's words (engine/Material.cpp).
inline constexpr std::uint64_t kTaskKeyStart = 14695981039346656037ULL;
inline constexpr std::uint64_t TaskKeyStep(std::uint64_t hash, unsigned char byte) {
  return (hash ^ byte) * 1099511628211ULL;
}
