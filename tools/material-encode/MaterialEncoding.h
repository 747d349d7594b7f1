#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace materialencoding {

// Limits of the material files as the loader reads them, in Windows-1250 bytes.
inline constexpr std::size_t kMaxLineBytes = 9998;  // before the line end
inline constexpr std::size_t kMaxWordBytes = 25;
inline constexpr int kWordsRead = 20;

struct Problem {
  int line = 0;  // 1-based line of the source
  std::string message;
};

struct Encoded {
  bool ok = false;
  std::string bytes;               // Windows-1250, every line ended by CR LF; empty unless ok
  std::vector<Problem> errors;     // every refused line, in order
  std::vector<Problem> warnings;   // accepted, but part of the line will not be read
};

// UTF-8 source with LF (or CR LF) line ends, an optional byte-order mark at the start.
// Refuses characters that Windows-1250 lacks, control characters other than tab, words
// over kMaxWordBytes and lines over kMaxLineBytes; warns about task lines with more than
// kWordsRead words.
Encoded EncodeMaterial(std::string_view utf8);

}  // namespace materialencoding
