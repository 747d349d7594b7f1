#pragma once
#include <string>

// A count with its noun in the Polish form for it: 1 poziom, 2 poziomy, 5 poziomów, 22 poziomy.
struct Noun {
  const char* one;
  const char* few;
  const char* many;
};

inline std::string Counted(long n, const Noun& noun) {
  const long tens = n % 100;
  const long ones = n % 10;
  const char* form = n == 1 ? noun.one : (ones >= 2 && ones <= 4 && (tens < 12 || tens > 14)) ? noun.few : noun.many;
  return std::to_string(n) + " " + form;
}
