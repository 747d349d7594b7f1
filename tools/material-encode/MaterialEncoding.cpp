/*
 * Turns UTF-8 material text into Windows-1250 bytes with CRLF ends, or into a list of errors with
 * line numbers. EncodeMaterial walks the text once and tests each line for control characters,
 * then conversion, line length and word length. A failed step ends the work on that line, not the
 * walk, so one run reports all bad lines. Lengths are measured on the converted bytes, so
 * conversion has to come first. The output is handed over only when no line failed; warnings do
 * not hold it back.
 */
#include "tools/material-encode/MaterialEncoding.h"

#include <cstdio>
#include <optional>

#include "platform/CodePage.h"

namespace materialencoding {
namespace {

// Length of the UTF-8 sequence at text[i], or 0 when it is malformed.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const std::size_t n = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  // Must come before the loop, which would otherwise read past the end when a sequence is cut off.
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

// Expects a sequence that SequenceLength accepted. For E6 97 A5 the parts are 0x6000, 0x5C0 and
// 0x25, together U+65E5.
unsigned CodePoint(std::string_view seq) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(seq[k])); };
  switch (seq.size()) {
    case 1: return b(0);
    case 2: return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
    case 3: return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
    default: return (b(0) & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
  }
}

std::string Hex(unsigned cp) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", cp);
  return buf;
}

// Why the line cannot be held in Windows-1250, naming the first character at fault.
std::string WhyNotEncodable(std::string_view line) {
  // Counts characters, not bytes, as an editor does; ControlCharacter reports a byte position
  // instead.
  int column = 1;
  for (std::size_t i = 0; i < line.size(); ++column) {
    const std::size_t n = SequenceLength(line, i);
    if (n == 0) return "column " + std::to_string(column) + ": the text is not valid UTF-8";
    const std::string_view seq = line.substr(i, n);
    if (!platform::ToCp1250Exact(seq))
      return "column " + std::to_string(column) + ": character " + Hex(CodePoint(seq)) + " \"" + std::string(seq) +
             "\" has no place in Windows-1250";
    i += n;
  }
  // Reached only if each character converts alone although the whole line did not.
  return "the text cannot be converted to Windows-1250";
}

std::optional<std::string> ControlCharacter(std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto c = static_cast<unsigned char>(line[i]);
    if ((c < 0x20 && c != '\t') || c == 0x7F)
      return "byte " + std::to_string(i + 1) + ": control character " + Hex(c) + " (only tab may stand in a line)";
  }
  return std::nullopt;
}

// The words are views into line, so its text must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

Encoded EncodeMaterial(std::string_view utf8) {
  Encoded result;
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  std::string out;
  out.reserve(utf8.size() + utf8.size() / 16);
  int number = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    ++number;
    std::size_t end = utf8.find('\n', pos);
    if (end == std::string_view::npos) end = utf8.size();
    std::string_view line = utf8.substr(pos, end - pos);
    // Without a final line end this passes the size and ends the loop; a final "\n" adds no empty
    // line.
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    if (auto control = ControlCharacter(line)) {
      result.errors.push_back({number, *control});
      continue;
    }
    const std::optional<std::string> cp = platform::ToCp1250Exact(line);
    if (!cp) {
      result.errors.push_back({number, WhyNotEncodable(line)});
      continue;
    }
    if (cp->size() > kMaxLineBytes) {
      result.errors.push_back({number, "the line is " + std::to_string(cp->size()) +
                                           " bytes in Windows-1250; at most " + std::to_string(kMaxLineBytes)});
      continue;
    }
    const auto words = Words(*cp);
    bool wordsOk = true;
    // No early exit, so each word that is too long gets its own error.
    for (const std::string_view word : words) {
      if (word.size() > kMaxWordBytes) {
        result.errors.push_back({number, "the word \"" + platform::FromCp1250(word) + "\" is " +
                                             std::to_string(word.size()) + " bytes in Windows-1250; at most " +
                                             std::to_string(kMaxWordBytes)});
        wordsOk = false;
      }
    }
    if (!wordsOk) continue;
    // A marker line is exempt however many words it has.
    if (words.size() > static_cast<std::size_t>(kWordsRead) && words.front() != "POZIOM")
      result.warnings.push_back({number, std::to_string(words.size()) + " words; only the first " +
                                             std::to_string(kWordsRead) + " are read"});
    out += *cp;
    out += "\r\n";
  }
  result.ok = result.errors.empty();
  if (result.ok) result.bytes = std::move(out);
  return result;
}

}  // namespace materialencoding
