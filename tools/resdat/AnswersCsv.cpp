/*
 * Turns the bytes of an exported task analysis into rows and stops at the first thing that does
 * not fit. Read clears the outputs and calls ReadRows, which settles the encoding, then the
 * separator and column layout from the header, then the task lines. NextRecord does the splitting
 * and moves one shared Cursor through the text, so line numbers in messages still fit after quoted
 * line breaks. The Layout found in the header tells ReadRow which field to check for which column.
 * The value helpers return an empty optional on bad input, and the caller that knows the line
 * words the message.
 */
#include "tools/resdat/AnswersCsv.h"

#include <array>
#include <cstddef>
#include <optional>

#include "platform/CodePage.h"
#include "support/TaskFlags.h"
#include "tools/resdat/Counted.h"

namespace answerscsv {
namespace {

// The values index kNames and Layout::at, so a new column needs its name at the same position in
// kNames. kColumns must stay last because it is the count.
enum Column { kPart, kLevel, kPlace, kKey, kText, kRightWord, kShown, kFirstRight, kMedian, kTopWrong, kTopWrongShare, kNotes, kColumns };

// The header names as trening writes them (host/TaskAnalysis.h).
constexpr std::array<const char*, kColumns> kNames = {
    "Część", "Poziom", "Miejsce", "Klucz", "Zadanie", "Prawidłowe słowo", "Odpowiedzi",
    "Dobrze za pierwszym razem (%)", "Mediana czasu (ms)", "Najczęstszy błąd", "Najczęstszy błąd (%)", "Uwagi"};

// The right word is the material's own: the check reads it from there and needs no column for it.
bool Required(int column) { return column != kRightWord; }

std::string Line(int line) { return "wiersz " + std::to_string(line) + ": "; }

// ---- bytes to text ----

// The length of the UTF-8 sequence at `at`, or 0 when none begins there.
std::size_t Utf8Length(std::string_view s, std::size_t at) {
  // Past the end this yields 0, which is not a continuation byte, so a sequence cut off by the end
  // of the text counts as invalid without a separate length check.
  const auto b = [&](std::size_t k) { return at + k < s.size() ? static_cast<unsigned char>(s[at + k]) : 0u; };
  const auto tail = [&](std::size_t k) { return (b(k) & 0xC0u) == 0x80u; };
  const unsigned c = b(0);
  if (c < 0x80) return 1;
  // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
  if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // E0 followed by less than A0 would encode a value that fits in two bytes; ED followed by A0
    // or more would be a UTF-16 surrogate. Neither is valid UTF-8.
    const bool overlong = c == 0xE0 && b(1) < 0xA0;
    const bool surrogate = c == 0xED && b(1) >= 0xA0;
    return tail(1) && tail(2) && !overlong && !surrogate ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    const bool overlong = c == 0xF0 && b(1) < 0x90;
    // F4 8F BF BF is U+10FFFF, the last code point, so F4 followed by 90 or more lies beyond
    // Unicode.
    const bool beyond = c == 0xF4 && b(1) >= 0x90;
    return tail(1) && tail(2) && tail(3) && !overlong && !beyond ? 4 : 0;
  }
  return 0;
}

// The line of the first byte that is not UTF-8, or nothing when all are.
std::optional<int> NotUtf8(std::string_view s) {
  int line = 1;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8Length(s, i);
    if (n == 0) return line;
    if (s[i] == '\n') ++line;
    // Stepping by whole sequences keeps i on the first byte of a character, which Utf8Length
    // relies on.
    i += n;
  }
  return std::nullopt;
}

// A character of the text for a message: control bytes as their code.
std::string Shown(std::string_view text, std::size_t at) {
  // The caller must pass a position inside the text; NextRecord does so only after AtFieldEnd has
  // ruled out the end.
  const auto c = static_cast<unsigned char>(text[at]);
  if (c < 0x20 || c == 0x7F) return "bajt " + std::to_string(c);
  const std::size_t n = Utf8Length(text, at);
  return "„" + std::string(text.substr(at, n == 0 ? 1 : n)) + "”";
}

// ---- records ----

struct Cursor {
  // A view only: the string behind it must outlive the cursor and stay unchanged while records are
  // read.
  std::string_view text;
  char separator = ';';
  std::size_t pos = 0;
  int line = 1;
  bool AtEnd() const { return pos >= text.size(); }
  // The end is tested first, so text[pos] is not read past the last byte.
  bool AtFieldEnd() const { return AtEnd() || text[pos] == separator || text[pos] == '\r' || text[pos] == '\n'; }
};

enum class Got { kRecord, kEnd, kError };

// One record of the text: its fields as written (quotes taken off) and the line it begins on.
Got NextRecord(Cursor& c, std::vector<std::string>& fields, int& begins, std::string& error) {
  fields.clear();
  if (c.AtEnd()) return Got::kEnd;
  begins = c.line;
  // Each pass reads one field, then either steps over a separator and goes on or ends the record.
  // The line a;"b;c" gives the two fields a and b;c.
  for (;;) {
    std::string field;
    if (!c.AtEnd() && c.text[c.pos] == '"') {
      // Kept because c.line moves on with line breaks inside the quotes, while the message should
      // point to where the quote was opened.
      const int opened = c.line;
      ++c.pos;
      for (;;) {
        if (c.AtEnd()) {
          error = Line(opened) + "cudzysłów otwarty w tym wierszu nie zamyka się do końca pliku";
          return Got::kError;
        }
        const char ch = c.text[c.pos++];
        if (ch == '"') {
          // pos already stands after the quote, so this looks at the next character. A second
          // quote is a literal one and is stepped over: "a""b" gives a"b. Any other character, or
          // the end, closes the field.
          if (c.AtEnd() || c.text[c.pos] != '"') break;
          ++c.pos;
        } else if (ch == '\n' || (ch == '\r' && (c.AtEnd() || c.text[c.pos] != '\n'))) {
          // CR LF inside quotes counts as one line, at its LF; a CR on its own counts by itself.
          // The characters still go into the field.
          ++c.line;
        }
        field.push_back(ch);
      }
      if (!c.AtFieldEnd()) {
        error = Line(c.line) + "po cudzysłowie, który zamyka pole " + std::to_string(fields.size() + 1) + ", stoi " +
                Shown(c.text, c.pos) + " zamiast „" + std::string(1, c.separator) + "” albo końca wiersza";
        return Got::kError;
      }
    } else {
      const std::size_t from = c.pos;
      while (!c.AtFieldEnd()) ++c.pos;
      field.assign(c.text.substr(from, c.pos - from));
    }
    fields.push_back(std::move(field));
    // A last line without a line break is still a record. After a final line break the next call
    // returns kEnd at once, so no empty record is added.
    if (c.AtEnd()) return Got::kRecord;
    if (c.text[c.pos] == c.separator) {
      // After a separator another field always follows, even at the end of the text: "a;" gives a
      // and an empty field.
      ++c.pos;
      continue;
    }
    // CR LF, a lone LF and a lone CR each end one record and count as one line.
    if (c.text[c.pos] == '\r') ++c.pos;
    if (!c.AtEnd() && c.text[c.pos] == '\n') ++c.pos;
    ++c.line;
    return Got::kRecord;
  }
}

// A field without the blanks around it and without the mark that keeps a spreadsheet from
// reading it as a formula (host/ResultsFormat's CsvField puts "'" before =, +, -, @ and control
// characters, which it writes as U+FFFD).
std::string Cleaned(std::string field) {
  // The apostrophe goes only when one of the guarded characters follows: '-5 becomes -5, while
  // 'abc keeps its apostrophe. This must come before the trimming, so that a tab behind the
  // apostrophe is trimmed as well.
  if (field.size() >= 2 && field[0] == '\'' &&
      (std::string_view("=+-@\t\r").find(field[1]) != std::string_view::npos ||
       std::string_view(field).substr(1, 3) == "\xEF\xBF\xBD"))
    field.erase(0, 1);
  std::size_t first = 0, last = field.size();
  while (first < last && (field[first] == ' ' || field[first] == '\t')) ++first;
  while (last > first && (field[last - 1] == ' ' || field[last - 1] == '\t')) --last;
  field = field.substr(first, last - first);
  // Printed back to a terminal: a control byte of a damaged file must not act on it.
  std::string out;
  for (const char ch : field) {
    const auto u = static_cast<unsigned char>(ch);
    if (u < 0x20 || u == 0x7F) {
      out += "\xEF\xBF\xBD";
    } else {
      out.push_back(ch);
    }
  }
  return out;
}

// A blank line arrives as one empty field and a row of bare separators as several; both count as
// empty.
bool Empty(const std::vector<std::string>& fields) {
  for (const std::string& f : fields)
    if (f.find_first_not_of(" \t") != std::string::npos) return false;
  return true;
}

// ---- values ----

std::optional<long long> Whole(const std::string& s, long long max) {
  // Twelve digits at most keep v far below the limit of long long, so the loop cannot overflow
  // before the comparison with max. An empty string is refused, not read as 0.
  if (s.empty() || s.size() > 12) return std::nullopt;
  long long v = 0;
  for (const char ch : s) {
    if (ch < '0' || ch > '9') return std::nullopt;
    v = v * 10 + (ch - '0');
  }
  if (v > max) return std::nullopt;
  return v;
}

// A share in percent, 0 to 100: "46", as trening writes it, or "46%", "46,2", as a spreadsheet
// may write it back.
std::optional<double> Percent(std::string s) {
  if (!s.empty() && s.back() == '%') s.pop_back();
  while (!s.empty() && s.back() == ' ') s.pop_back();
  const std::size_t point = s.find_first_of(".,");
  // Without a decimal mark, point is npos and substr takes the whole string.
  const std::optional<long long> whole = Whole(s.substr(0, point), 100);
  if (!whole) return std::nullopt;
  double v = static_cast<double>(*whole);
  if (point != std::string::npos) {
    const std::string decimals = s.substr(point + 1);
    const std::optional<long long> d = Whole(decimals, 999999);
    // The length needs its own test because leading zeros hide it from the value: 0000001 is only
    // 1, yet has seven digits.
    if (!d || decimals.size() > 6) return std::nullopt;
    double scale = 1;
    for (std::size_t k = 0; k < decimals.size(); ++k) scale *= 10;
    // For "46,2" the whole part is 46, d is 2 and scale is 10, giving 46.2. For "46,05" d is 5 and
    // scale is 100, so the zero counts.
    v += static_cast<double>(*d) / scale;
  }
  // The whole part alone may be 100, so "100,5" is caught only here.
  if (v > 100) return std::nullopt;
  return v;
}

// Reads hexadecimal digits of either case; 1F gives 1 * 16 + 15 = 31. Sixteen digits fill the 64
// bits exactly, so a longer string is refused before the shift could drop its top digits. Fewer
// digits are accepted.
std::optional<std::uint64_t> Key(const std::string& s) {
  if (s.empty() || s.size() > 16) return std::nullopt;
  std::uint64_t v = 0;
  for (const char ch : s) {
    int digit = 0;
    if (ch >= '0' && ch <= '9') {
      digit = ch - '0';
    } else if (ch >= 'a' && ch <= 'f') {
      digit = ch - 'a' + 10;
    } else if (ch >= 'A' && ch <= 'F') {
      digit = ch - 'A' + 10;
    } else {
      return std::nullopt;
    }
    v = v << 4 | static_cast<std::uint64_t>(digit);
  }
  return v;
}

// Changes A to Z only, so the bytes of multi-byte UTF-8 characters stay as they are.
std::string AsciiLower(std::string s) {
  for (char& ch : s)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return s;
}

// Splits the field at commas and sorts the names into the level flag, the task flags and
// otherNotes. An unknown name is kept and does not refuse the row.
void ReadNotes(const std::string& field, Row& row) {
  std::size_t from = 0;
  while (from <= field.size()) {
    std::size_t end = field.find(',', from);
    if (end == std::string::npos) end = field.size();
    const std::string name = Cleaned(field.substr(from, end - from));
    // For the last name end is the field's size, so from becomes size + 1 and the loop stops.
    from = end + 1;
    if (name.empty()) continue;
    if (name == taskflags::kLevelFlagName) {
      row.levelFlag = true;
      continue;
    }
    bool known = false;
    for (const taskflags::Flag f : taskflags::AllFlags()) {
      if (name != taskflags::FlagName(f)) continue;
      row.flags |= f;
      known = true;
    }
    if (!known) row.otherNotes.push_back(name);
  }
}

struct Layout {
  std::array<int, kColumns> at{};  // the field of each column; -1 when the file has none
  std::size_t fields = 0;
};

// Where the columns stand in a header; the names missing from it in `missing`.
Layout FindColumns(const std::vector<std::string>& header, std::string& missing, std::string& twice) {
  Layout layout;
  // Index 0 is a real field, so absence needs -1; the array's own initial zeros would point every
  // column at the first field.
  layout.at.fill(-1);
  layout.fields = header.size();
  for (std::size_t i = 0; i < header.size(); ++i) {
    const std::string name = Cleaned(header[i]);
    for (int c = 0; c < kColumns; ++c) {
      if (name != kNames[static_cast<std::size_t>(c)]) continue;
      int& at = layout.at[static_cast<std::size_t>(c)];
      // The first position found is the one kept, and twice holds only the first repeated name.
      // Both output strings must be empty on entry, since missing is appended to.
      if (at >= 0 && twice.empty()) twice = name;
      if (at < 0) at = static_cast<int>(i);
    }
  }
  for (int c = 0; c < kColumns; ++c) {
    if (Required(c) && layout.at[static_cast<std::size_t>(c)] < 0)
      missing += std::string(missing.empty() ? "" : ", ") + "„" + kNames[static_cast<std::size_t>(c)] + "”";
  }
  return layout;
}

// One task line's fields into a row; false with `error` set when one of them is not what the
// column holds.
bool ReadRow(const std::vector<std::string>& fields, const Layout& layout, int line, Row& row, std::string& error) {
  const auto field = [&](int c) {
    // An absent optional column, such as the right word, has -1 here and reads as an empty string.
    const int at = layout.at[static_cast<std::size_t>(c)];
    return at >= 0 && static_cast<std::size_t>(at) < fields.size() ? Cleaned(fields[static_cast<std::size_t>(at)])
                                                                    : std::string();
  };
  const auto refuse = [&](int c, const std::string& expected) {
    error = Line(line) + "w kolumnie „" + kNames[static_cast<std::size_t>(c)] + "” stoi „" + field(c) + "” zamiast " +
            expected;
    return false;
  };
  row.line = line;
  const std::string part = AsciiLower(field(kPart));
  if (part == "zdania") {
    row.part = 1;
  } else if (part == "pary") {
    row.part = 2;
  } else {
    return refuse(kPart, "„zdania” albo „pary”");
  }
  // The largest 32-bit int, so the casts to int below keep the value.
  constexpr long long kMaxCount = 2147483647;
  const std::optional<long long> level = Whole(field(kLevel), kMaxCount);
  if (!level) return refuse(kLevel, "numeru poziomu");
  const std::optional<long long> place = Whole(field(kPlace), kMaxCount);
  if (!place) return refuse(kPlace, "numeru miejsca na poziomie");
  const std::optional<std::uint64_t> key = Key(field(kKey));
  if (!key) return refuse(kKey, "klucza zadania (16 cyfr szesnastkowych)");
  const std::optional<long long> shown = Whole(field(kShown), kMaxCount);
  if (!shown) return refuse(kShown, "liczby odpowiedzi");
  row.level = static_cast<int>(*level);
  row.place = static_cast<int>(*place);
  row.key = *key;
  row.shown = static_cast<int>(*shown);
  row.text = field(kText);
  row.rightWord = field(kRightWord);
  row.topWrong = field(kTopWrong);
  for (const auto& [c, to] : {std::pair{kFirstRight, &row.firstRightPercent}, std::pair{kTopWrongShare, &row.topWrongPercent}}) {
    // An empty figure leaves the negative default of Row, so "no figure" stays distinct from a
    // real 0.
    if (field(c).empty()) continue;
    const std::optional<double> v = Percent(field(c));
    if (!v) return refuse(c, "odsetka od 0 do 100");
    *to = *v;
  }
  if (!field(kMedian).empty()) {
    const std::optional<long long> ms = Whole(field(kMedian), kMaxCount);
    if (!ms) return refuse(kMedian, "liczby milisekund");
    row.medianMs = static_cast<int>(*ms);
  }
  ReadNotes(field(kNotes), row);
  return true;
}

bool ReadRows(std::string_view bytes, std::vector<Row>& rows, std::string& error) {
  // Has to come before the UTF-8 test: FF and FE are not UTF-8, so such a file would otherwise be
  // converted as Windows-1250.
  if (bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0) {
    error = "plik jest zapisany w UTF-16; zapisz go jako CSV w UTF-8, tak jak zapisuje go trening";
    return false;
  }
  std::string text;
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
    bytes.remove_prefix(3);
    // The mark settles the encoding, so bad bytes here are an error; only a file without the mark
    // falls back to Windows-1250.
    if (const std::optional<int> bad = NotUtf8(bytes)) {
      error = Line(*bad) + "bajty, które nie są tekstem UTF-8, choć plik zaczyna się znakiem UTF-8";
      return false;
    }
    text.assign(bytes);
  } else if (NotUtf8(bytes)) {
    text = platform::FromCp1250(bytes);  // a spreadsheet's "CSV" of a Polish Windows
  } else {
    text.assign(bytes);
  }

  // The cursor views text, so text must not be changed from here on.
  Cursor cursor{text};
  std::vector<std::string> header;
  int headerLine = 0;
  // A spreadsheet's own first line may name the separator ("sep=;").
  std::optional<char> named;
  if (text.rfind("sep=", 0) == 0 && text.size() > 4 && text[4] != '\r' && text[4] != '\n') {
    named = text[4];
    cursor.separator = text[4];
    std::vector<std::string> ignored;
    int begins = 0;
    // Read only to move the cursor past the sep= line and count it, so later line numbers still
    // match the file.
    NextRecord(cursor, ignored, begins, error);
    error.clear();
  }
  Layout layout;
  std::string missing, twice;
  {
    const std::size_t start = cursor.pos;
    const int startLine = cursor.line;
    std::string firstMissing;
    const std::string candidates = named ? std::string(1, *named) : std::string(";\t,");
    for (const char separator : candidates) {
      // Each separator starts from the same place, after a sep= line if there was one. The cursor
      // keeps the separator of the last attempt, and the task lines are read with it.
      cursor.pos = start;
      cursor.line = startLine;
      cursor.separator = separator;
      Got got = Got::kRecord;
      while ((got = NextRecord(cursor, header, headerLine, error)) == Got::kRecord && Empty(header)) {
      }
      if (got == Got::kError) return false;
      if (got == Got::kEnd) {
        error = "plik jest pusty: nie ma w nim nawet wiersza nagłówka";
        return false;
      }
      missing.clear();
      twice.clear();
      layout = FindColumns(header, missing, twice);
      // The message lists what was missing in the first attempt; a wrong separator tried later
      // would leave the header unsplit and report nearly everything as missing.
      if (firstMissing.empty()) firstMissing = missing;
      if (missing.empty()) break;
    }
    if (!missing.empty()) {
      error = Line(headerLine) + "to nie jest nagłówek analizy zadań programu trening („Analiza zadań” → " +
              "„Eksportuj do CSV…” albo trening --export tasks): brak " +
              (firstMissing.find(", ") == std::string::npos ? "kolumny " : "kolumn ") + firstMissing;
      return false;
    }
    if (!twice.empty()) {
      error = Line(headerLine) + "kolumna „" + twice + "” stoi w nagłówku dwa razy";
      return false;
    }
  }

  std::vector<std::string> fields;
  int line = 0;
  for (;;) {
    const Got got = NextRecord(cursor, fields, line, error);
    if (got == Got::kError) return false;
    if (got == Got::kEnd) return true;
    if (Empty(fields)) continue;
    // Columns past the header's are allowed while empty: a spreadsheet may leave them so.
    bool extra = false;
    // With a 12-column header, a line of 14 fields passes if the last two are blank; 11 fields are
    // too few even if the absent one would be empty.
    for (std::size_t i = layout.fields; i < fields.size(); ++i) extra = extra || !Cleaned(fields[i]).empty();
    if (fields.size() < layout.fields || extra) {
      error = Line(line) + Counted(static_cast<long>(fields.size()), Noun{"pole", "pola", "pól"}) + " zamiast " +
              std::to_string(layout.fields) + ", jak w nagłówku: wiersz jest urwany albo uszkodzony";
      return false;
    }
    Row row;
    if (!ReadRow(fields, layout, line, row, error)) return false;
    rows.push_back(std::move(row));
  }
}

}  // namespace

// On success error is empty, so a message from an earlier call does not linger.
bool Read(std::string_view bytes, std::vector<Row>& rows, std::string& error) {
  rows.clear();
  error.clear();
  if (ReadRows(bytes, rows, error)) return true;
  rows.clear();  // a file refused gives nothing, not its lines up to the damage
  return false;
}

}  // namespace answerscsv
