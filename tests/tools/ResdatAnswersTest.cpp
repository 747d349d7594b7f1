// `resdat material --answers`: the class's task analysis CSV against the built material. The
// rows are made from the tasks the material holds today, so that no case depends on a task's text.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "engine/Material.h"
#include "engine/MaterialLines.h"
#include "engine/SettingsPage.h"
#include "platform/CodePage.h"
#include "platform/HostDir.h"
#include "support/ResDatFile.h"
#include "tools/ResdatRun.h"

namespace {

// Runs the tool on CSV files built in memory and compares its exit code, output and error text
// with what the built material implies. The material is loaded once and shared by the tests, which
// pick tasks from it by level. Rows made from those tasks are joined into a file in a chosen
// format, written to the fixture's temporary directory and handed to the tool. A row counts as
// current or changed by its key alone, so a test makes a changed task by swapping in a key that
// the material lacks.
const std::string kArchive = KV_BIN_DIR "/qev_Kormelandistavur.dat";

// A task line of the built material, as the tool names it.
struct Line {
  int level = 0, task = 0;  // in the loaded material
  MaterialSource source;
  CZestaw words;
};

// Lines stand in level order and, within a level, in task order; the lookups of a level's first
// task and of the top level rely on that.
struct Built {
  std::vector<Line> lines;
  std::set<std::uint64_t> keys;
  int sentenceLevels = 0;
};

// The static is filled on the first call and then shared, so references into it stay valid for the
// whole run. A failed load gives an empty list, which the fixture's SetUp turns into a test
// failure.
const Built& BuiltMaterial() {
  static const Built built = [] {
    Built b;
    RESDATFILE archive(kArchive);
    CVektorPoziomow levels;
    std::array<std::int32_t, 3> count{};
    NullSettingsPage page;
    MaterialDiagnostics diag;
    platform::SetHostDirectory(kArchive);  // as the tool does: no log folder there
    const bool loaded = LoadMaterial(archive, levels, count, page, &diag);
    // Comes before the check of the result, so that a failed load passes through it too.
    platform::SetHostDirectory("");
    if (!loaded) return b;
    b.sentenceLevels = count[1];
    for (int l = 0; l < levels.size(); ++l) {
      for (std::size_t t = 0; t < levels[l].tasks.size(); ++t) {
        const CZestaw task = levels[l].tasks[t];
        // The sources run parallel to the levels: the same level and task index gives the file and
        // line that the task came from.
        b.lines.push_back({l, static_cast<int>(t), diag.sources[static_cast<std::size_t>(l)][t], task});
        b.keys.insert(task.key);
      }
    }
    return b;
  }();
  return built;
}

// The first task of a level of the loaded material.
const Line& FirstOf(int level) {
  // Lines are in level order, so the first match is the level's lowest task. It returns a
  // reference into the shared list, which lets a test compare two tasks by address.
  for (const Line& line : BuiltMaterial().lines)
    if (line.level == level) return line;
  // A level without tasks falls back to the material's first line. The list must not be empty
  // here, which SetUp has asserted.
  return BuiltMaterial().lines.front();
}

// Sixteen upper-case digits padded with zeros, so 0xAB becomes 00000000000000AB; the 17th byte of
// the buffer holds the terminator. The cast makes the argument match %llX wherever uint64_t is
// another type.
std::string Hex(std::uint64_t key) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llX", static_cast<unsigned long long>(key));
  return buf;
}

std::string Where(const Line& line) {
  return std::string(line.source.part == 1 ? kSentencesFile : kPairsFile) + ":" + std::to_string(line.source.line);
}

// Levels count from 0 in the loaded material, while the text gives both numbers: level 0 reads
// "poziom 1 (numer 0)".
std::string LevelName(int level) {
  return "poziom " + std::to_string(level + 1) + " (numer " + std::to_string(level) + ")";
}

// The twelve columns, in trening's order.
const std::vector<std::string> kHeader = {"Część", "Poziom", "Miejsce", "Klucz", "Zadanie", "Prawidłowe słowo",
                                          "Odpowiedzi", "Dobrze za pierwszym razem (%)", "Mediana czasu (ms)",
                                          "Najczęstszy błąd", "Najczęstszy błąd (%)", "Uwagi"};
using Fields = std::vector<std::string>;

// The order must follow kHeader, because tests overwrite fields by index, such as 3 for the key.
// The task text is a fixed word, so a row that is still matched is matched without its text.
// Figures are strings so that a test can leave them blank.
Fields RowOf(const Line& line, const std::string& shown, const std::string& firstRight, const std::string& median,
             const std::string& wrong, const std::string& wrongShare, const std::string& notes) {
  return {line.words.kind == 1 ? "zdania" : "pary", std::to_string(line.words.fileLevel),
          std::to_string(line.words.place), Hex(line.words.key), "zadanie", line.words.answers[3], shown, firstRight,
          median, wrong, wrongShare, notes};
}

// How a file is written: trening's way, or a spreadsheet's after it.
struct Format {
  bool bom = true;
  std::string eol = "\r\n";
  char separator = ';';
  bool quoteAll = false;
  bool cp1250 = false;
  std::string firstLine;    // before the header ("sep=;")
  bool reversed = false;    // the columns in the other order
  std::string extraColumn;  // one more column at the front, with a note in each line

  Format Bom(bool b) const { return With([&](Format& f) { f.bom = b; }); }
  Format Eol(const char* e) const { return With([&](Format& f) { f.eol = e; }); }
  Format Separator(char c) const { return With([&](Format& f) { f.separator = c; }); }
  Format QuoteAll() const { return With([](Format& f) { f.quoteAll = true; }); }
  Format Cp1250() const { return With([](Format& f) { f.cp1250 = true; }); }
  Format FirstLine(const char* l) const { return With([&](Format& f) { f.firstLine = l; }); }
  Format Reversed() const { return With([](Format& f) { f.reversed = true; }); }
  Format Extra(const char* name) const { return With([&](Format& f) { f.extraColumn = name; }); }

 private:
  // Works on a copy, so the setters can be chained on a temporary and a shared Format is never
  // altered by a case.
  template <typename F>
  Format With(F change) const {
    Format f = *this;
    change(f);
    return f;
  }
};

std::string Field(const std::string& f, const Format& format) {
  // Quotes are needed only for a quote, a line break or the separator in use: "a;b" is quoted in a
  // semicolon file but stays bare in a tab-separated one.
  if (!format.quoteAll && f.find_first_of(std::string("\"\r\n") + format.separator) == std::string::npos) return f;
  std::string out = "\"";
  for (const char c : f) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// With no rows it gives just the mark and the header line, and the refusal test uses that length
// to cut a bare row out of a full file.
std::string Csv(const std::vector<Fields>& rows, const Format& format = Format()) {
  std::vector<Fields> lines{kHeader};
  lines.insert(lines.end(), rows.begin(), rows.end());
  std::string out = format.firstLine;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    Fields fields = lines[i];
    if (format.reversed) fields.assign(lines[i].rbegin(), lines[i].rend());
    // Inserted after the reversal, so the extra column stays in front. Its note contains a
    // semicolon, which forces quoting when that is the separator.
    if (!format.extraColumn.empty()) fields.insert(fields.begin(), i == 0 ? format.extraColumn : "uwaga; własna");
    for (std::size_t k = 0; k < fields.size(); ++k) out += (k > 0 ? std::string(1, format.separator) : "") + Field(fields[k], format);
    out += format.eol;
  }
  // Returns before the byte order mark is considered, since that mark belongs to UTF-8; the bom
  // flag has no effect on a Windows-1250 file.
  if (format.cp1250) return platform::ToCp1250(out);
  return (format.bom ? "\xEF\xBB\xBF" : "") + out;
}

ToolRun Check(const testfiles::TempDir& dir, const std::string& csv, const std::string& more = "") {
  const std::string path = dir.file("odpowiedzi.csv");
  testfiles::WriteBytes(path, csv);
  return RunResdatMaterial(dir, "'" + kArchive + "' --answers '" + path + "'" + more);
}

// Takes the block after the last blank line and returns its lines indented by two spaces, without
// the indent. The block's first line, the verdict, is left out because a match needs a line break
// before it. In "x\n  ab\n" the match is at 1 and the next break at 6, so 6 - 1 - 3 = 2 characters
// are kept.
std::vector<std::string> Warnings(const std::string& out) {
  std::vector<std::string> lines;
  const std::string block = out.substr(out.rfind("\n\n") + 2);
  for (std::size_t at = block.find("\n  "); at != std::string::npos; at = block.find("\n  ", at + 1))
    lines.push_back(block.substr(at + 3, block.find('\n', at + 1) - at - 3));
  return lines;
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& part) {
  std::size_t n = 0;
  for (const std::string& l : lines) n += l.find(part) != std::string::npos ? 1 : 0;
  return n;
}

// A key the material has no line for.
std::uint64_t GoneKey() {
  // The start value is arbitrary; the loop steps past keys in use, so the result is the same on
  // each call for the same material.
  std::uint64_t key = 0x0123456789ABCDEFULL;
  while (BuiltMaterial().keys.count(key) != 0) ++key;
  return key;
}

// The assertions in SetUp are fatal, so a test body does not run on a material that failed to load
// or has too few levels. Each test gets its own fixture and with it its own directory.
class ResdatAnswers : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(BuiltMaterial().lines.empty()) << kArchive;
    // Two levels above the sentence levels are needed, as the flag test compares the top pair
    // level with the one below it.
    ASSERT_GE(levels(), BuiltMaterial().sentenceLevels + 2);
  }
  // Reads the last line, so the list must not be empty; SetUp checks that first.
  static int levels() { return BuiltMaterial().lines.back().level + 1; }
  testfiles::TempDir dir_;
};

TEST_F(ResdatAnswers, FlagsAreWarningsWithTheirFiguresAndChangedTasksAreNamedWithout) {
  const Line& ambiguous = FirstOf(0);
  const Line& easy = FirstOf(levels() - 1);  // the top pair level
  const Line& sameLevel = BuiltMaterial().lines.back();
  const Line& below = FirstOf(levels() - 2);
  // Compares addresses: the top level must hold at least two tasks, or both rows would describe
  // the same one and the level's figures could not be pooled.
  ASSERT_NE(&easy, &sameLevel);
  ASSERT_EQ(easy.level, sameLevel.level);
  // Keeps the flag and its figures but gets an unknown key, so a warning from it would show that
  // changed tasks are not being skipped. Level 3 and place 4 are then expected in the report as
  // the file states them.
  Fields changed = RowOf(ambiguous, "52", "31", "2300", "wodą", "46", "niejednoznaczne?");
  changed[1] = "3";
  changed[2] = "4";
  changed[3] = Hex(GoneKey());
  changed[4] = "Stare zadanie ......";
  const ToolRun r = Check(dir_, Csv({
      RowOf(ambiguous, "52", "31", "2300", ambiguous.words.answers[0], "46", "niejednoznaczne?"),
      RowOf(easy, "40", "95", "900", "", "", "za łatwe na ten poziom, poziom łatwiejszy od niższego"),
      RowOf(sameLevel, "30", "92", "1000", "", "", "poziom łatwiejszy od niższego"),
      RowOf(below, "12", "75", "2000", "", "", ""),
      changed,
  }));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> warnings = Warnings(r.out);

  const std::string ambiguousLine =
      Where(ambiguous) + ": z odpowiedzi klasy (" + LevelName(ambiguous.level) + ", zadanie " +
      std::to_string(ambiguous.task + 1) + ", „" + ambiguous.words.lines[0];
  const std::string ambiguousFigures = "): niejednoznaczne?: „" + ambiguous.words.answers[0] +
                                       "” wybrano za pierwszym razem w 46% odpowiedzi, prawidłowe „" +
                                       ambiguous.words.answers[3] + "” w 31% (52 odpowiedzi)";
  const std::string easyLine = Where(easy) + ": z odpowiedzi klasy (" + LevelName(easy.level) + ", zadanie " +
                               std::to_string(easy.task + 1) + ", „" + easy.words.pairWords[0];
  // The share is weighted by answers: (40 * 95 + 30 * 92) / 70 = 93.7, shown as 94. The lower
  // level has one row, so its 75% from 12 answers passes through unchanged.
  const std::string levelLine = LevelName(easy.level) +
                                ": z odpowiedzi klasy: poziom łatwiejszy od niższego: dobrze za pierwszym razem "
                                "ok. 94% odpowiedzi (70 odpowiedzi), na poziomie niższym ok. 75% (12 odpowiedzi)";
  EXPECT_EQ(Count(warnings, ambiguousLine), 1u) << r.out;
  EXPECT_EQ(Count(warnings, ambiguousFigures), 1u) << r.out;
  EXPECT_EQ(Count(warnings, easyLine), 1u) << r.out;
  EXPECT_EQ(Count(warnings, "): za łatwe na ten poziom: dobrze za pierwszym razem 95% odpowiedzi, mediana czasu "
                            "900 ms (40 odpowiedzi)"),
            1u)
      << r.out;
  EXPECT_EQ(Count(warnings, levelLine), 1u) << "once per level\n" << r.out;
  // The three are the ambiguous task, the easy task and the easy level. The level's note stands in
  // two rows but counts once.
  EXPECT_EQ(Count(warnings, "z odpowiedzi klasy"), 3u) << "the changed task gives none\n" << r.out;
  EXPECT_EQ(Count(warnings, "Stare zadanie"), 0u) << r.out;

  // Four of the five rows carry keys of the material, hence 4 current, 1 changed, and the
  // material's size less 4 without answers.
  EXPECT_NE(r.out.find("\nzadania w pliku: 5, wciąż w materiale: 4, zmienione albo usunięte od czasu odpowiedzi: 1\n"
                       "zadania zmienione od czasu odpowiedzi (ich odpowiedzi nie dają uwag):\n"
                       "  zdania, poziom 3, miejsce 4: „Stare zadanie ......”, prawidłowe „" +
                       ambiguous.words.answers[3] + "”\n"
                       "zadania materiału bez odpowiedzi w pliku: " +
                       std::to_string(BuiltMaterial().lines.size() - 4) + " z " +
                       std::to_string(BuiltMaterial().lines.size()) + "\n\n"),
            std::string::npos)
      << r.out;
  // The verdict closes the output, telling the answers' warnings from the material's own.
  const std::string verdict = r.out.substr(r.out.rfind("\n\n") + 2);
  EXPECT_NE(verdict.substr(0, verdict.find('\n')).find(" z odpowiedzi klasy"), std::string::npos) << verdict;
}

// A material that neither the checks nor the answers flag reads "bez uwag", whatever the file
// says of tasks that have changed since.
TEST_F(ResdatAnswers, AnswersWithoutFlagsLeaveACleanMaterialClean) {
  Fields changed = RowOf(FirstOf(0), "52", "10", "2300", "wodą", "80", "niejednoznaczne?");
  changed[3] = Hex(GoneKey());
  const ToolRun r = Check(dir_, Csv({RowOf(FirstOf(1), "25", "60", "3000", "", "", ""), changed}));
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Compares the whole closing block, so a single warning from the material's own checks would
  // fail this too.
  EXPECT_EQ(r.out.substr(r.out.rfind("\n\n") + 2), "bez uwag\n") << r.out;
}

// The same file written the ways trening and spreadsheets write it reads the same.
TEST_F(ResdatAnswers, ReadsTheFileHoweverItIsWritten) {
  struct Case {
    const char* what;
    Format format;
    std::string oldText = "Stary \"ptak\"; lata ......";  // the changed task's, as read back
    // Members are initialised in order, so a case that sets neither text, or only oldText, writes
    // exactly what it expects back. Only the formula case sets both, expecting the leading
    // apostrophe to be gone.
    std::string written = oldText;
  };
  const Case cases[] = {
      {.what = "trening's own: BOM, CR LF, quotes where a field needs them", .format = Format()},
      {.what = "no BOM, LF, every field quoted", .format = Format().Bom(false).Eol("\n").QuoteAll()},
      {.what = "columns reordered, one more column of the teacher's", .format = Format().Reversed().Extra("Notatka")},
      {.what = "a Polish spreadsheet's CSV: Windows-1250, its separator line",
       .format = Format().Bom(false).Cp1250().FirstLine("sep=;\r\n")},
      {.what = "tab-separated", .format = Format().Eol("\n").Separator('\t')},
      {.what = "a text kept from reading as a formula", .format = Format(), .oldText = "=ptak lata ......",
       .written = "'=ptak lata ......"},
  };
  const Line& task = FirstOf(0);
  for (const Case& c : cases) {
    Fields changed = RowOf(task, "3", "", "", "", "", "");
    changed[3] = Hex(GoneKey());
    changed[4] = c.written;
    // The wrong word has a Polish letter, so the warning below matches only if the file's encoding
    // was recognised; the old text, with its quotes and semicolon, tests the unquoting.
    const ToolRun r = Check(dir_, Csv({RowOf(task, "52", "31", "2300", "wodą", "46", "niejednoznaczne?"), changed},
                                      c.format));
    ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.err;
    EXPECT_EQ(Count(Warnings(r.out), "niejednoznaczne?: „wodą” wybrano za pierwszym razem w 46% odpowiedzi"), 1u)
        << c.what << "\n" << r.out;
    EXPECT_NE(r.out.find("  zdania, poziom " + std::to_string(task.words.fileLevel) + ", miejsce " +
                         std::to_string(task.words.place) + ": „" + c.oldText + "”"),
              std::string::npos)
        << c.what << "\n" << r.out;
  }
}

// A file that is no such CSV, a damaged line, a wrong call: refused in Polish, with the line.
TEST_F(ResdatAnswers, RefusesWhatItCannotReadAndSaysWhere) {
  const std::string header = Csv({});
  // Cutting off the header's length leaves one row with its line end, ready to be placed after a
  // header or between other lines.
  const std::string good = Csv({RowOf(FirstOf(0), "52", "31", "2300", "wodą", "46", "")}).substr(header.size());
  // The index counts from 0 while the tool's messages count fields from 1: index 4 is "pole 5".
  const auto line = [&](std::size_t field, const std::string& value) {
    Fields f = RowOf(FirstOf(0), "52", "31", "2300", "wodą", "46", "");
    f[field] = value;
    return Csv({f}).substr(header.size());
  };
  // Changes the first occurrence only. The text must be present, because replace throws when find
  // returns npos.
  const auto replaced = [](std::string s, const std::string& what, const std::string& with) {
    return s.replace(s.find(what), what.size(), with);
  };
  struct Case {
    const char* what;
    std::string file;
    std::string message;
    std::string call = "@";  // the arguments after the archive; @ stands for --answers FILE
  };
  const Case cases[] = {
      {"empty", "", "plik jest pusty"},
      {"another export of trening", "\xEF\xBB\xBF" "Data;Uczeń;Wynik\r\n1;2;3\r\n",
       "wiersz 1: to nie jest nagłówek analizy zadań programu trening"},
      {"a column missing", replaced(header, ";Klucz", ""),
       "wiersz 1: to nie jest nagłówek analizy zadań programu trening („Analiza zadań” → „Eksportuj do CSV…” "
       "albo trening --export tasks): brak kolumny „Klucz”"},
      {"a line cut short", header + good + "zdania;1;2;00AB\r\n" + good, "wiersz 3: 4 pola zamiast 12, jak w nagłówku"},
      {"a key that is none", header + line(3, "1,2E+15"),
       "wiersz 2: w kolumnie „Klucz” stoi „1,2E+15” zamiast klucza zadania (16 cyfr szesnastkowych)"},
      {"a part that is none", header + line(0, "zdanie"), "wiersz 2: w kolumnie „Część” stoi „zdanie” zamiast „zdania” albo „pary”"},
      {"a share past 100", header + line(7, "140"), "wiersz 2: w kolumnie „Dobrze za pierwszym razem (%)” stoi „140”"},
      {"a quote left open", header + good + "zdania;1;2;\"00AB;x\r\n" + good,
       "wiersz 3: cudzysłów otwarty w tym wierszu nie zamyka się do końca pliku"},
      {"a byte after a closing quote", header + replaced(good, ";zadanie;", ";\"zadanie\"x;"),
       "wiersz 2: po cudzysłowie, który zamyka pole 5, stoi „x” zamiast „;” albo końca wiersza"},
      {"lines counted past a line break inside quotes", header + line(4, "dwa\r\nwiersze") + line(6, "wiele"),
       "wiersz 4: w kolumnie „Odpowiedzi” stoi „wiele” zamiast liczby odpowiedzi"},
      {"UTF-16", "\xFF\xFE" "C\0z\0", "plik jest zapisany w UTF-16"},
      {"not UTF-8 after a UTF-8 mark", header + good + "zdania;1;2;\xC0\r\n", "wiersz 3: bajty, które nie są tekstem UTF-8"},
      {"the option without its file", header, "po --answers brak pliku CSV", "--answers"},
      {"with --json", header, "--answers nie łączy się z --json", "@ --json"},
  };
  const std::string path = dir_.file("odpowiedzi.csv");
  for (const Case& c : cases) {
    testfiles::WriteBytes(path, c.file);
    std::string call = c.call;
    // A call without @ goes through as it stands, which is how the option is tried without its
    // file; text after @ is kept.
    if (const std::size_t at = call.find('@'); at != std::string::npos) call.replace(at, 1, "--answers '" + path + "'");
    const ToolRun r = RunResdatMaterial(dir_, "'" + kArchive + "' " + call);
    EXPECT_EQ(r.exitCode, 1) << c.what;
    // A refusal must leave standard output empty, with its message on the error stream behind the
    // tool's prefix.
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_EQ(r.err.rfind("resdat material: ", 0), 0u) << c.what << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
  }
  // Nothing writes brak.csv into this test's directory, so the tool meets a path that does not
  // exist.
  const ToolRun absent = RunResdatMaterial(dir_, "'" + kArchive + "' --answers '" + dir_.file("brak.csv") + "'");
  EXPECT_EQ(absent.exitCode, 1);
  EXPECT_NE(absent.err.find("nie można odczytać pliku odpowiedzi"), std::string::npos) << absent.err;
}

}  // namespace
