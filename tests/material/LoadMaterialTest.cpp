// Loading both material files from an archive: levels, counts, the settings page, the log.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "common/FakeSettingsPage.h"
#include "common/TestFiles.h"
#include "engine/Material.h"
#include "engine/MaterialLines.h"
#include "engine/TaskKey.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/HostDir.h"
#include "support/Log.h"
#include "support/ResDatFile.h"

namespace fs = std::filesystem;

namespace {

// The loader's log lines in UTF-8, as Run decodes them. A part that loads logs its start and then
// its done line. A part that fails ends with its error line, and when its file or the archive
// cannot be found the start line is absent too.
const char* const kStart1 = "Rozpoczęcie ładowania zasobów (część 1).";
const char* const kDone1 = "Ładowanie zasobów zakończone pomyślnie (część 1).";
const char* const kError1 = "Wystąpił błąd przy ładowaniu zasobów (część 1).";
const char* const kStart2 = "Rozpoczęcie ładowania zasobów (część 2).";
const char* const kDone2 = "Ładowanie zasobów zakończone pomyślnie (część 2).";
const char* const kError2 = "Wystąpił błąd przy ładowaniu zasobów (część 2).";

// Builds an archive holding the given material (UTF-8 here, Windows-1250 in the archive),
// loads it with a log folder in place, and keeps what came out.
struct Loaded {
  testfiles::TempDir dir;
  FakeSettingsPage page;
  CVektorPoziomow levels;
  // Total of levels, sentence levels and pair levels, for example {3, 2, 1}. The entries begin at
  // -9, which is no possible count, so one that the loader left unwritten shows in a comparison.
  std::array<std::int32_t, 3> count{-9, -9, -9};
  MaterialDiagnostics diag;
  std::vector<std::string> log;  // the messages, without their times
  bool ok = false;

  // std::nullopt leaves the entry out of the archive, while an empty string puts in an entry of no
  // bytes: two different failures. With rawBytes the texts are taken as Windows-1250 bytes
  // already, which a test needs for bytes that have no UTF-8 counterpart.
  Loaded(const std::optional<std::string>& sentences, const std::optional<std::string>& pairs,
         bool rawBytes = false) {
    // The unrelated entry comes first, so the loader has to find its files by name and the archive
    // has content even when a material file is left out.
    std::vector<testfiles::Entry> entries{{"std\\other.txt", "x"}};
    auto bytes = [&](const std::string& s) { return rawBytes ? s : platform::ToCp1250(s); };
    if (sentences) entries.push_back({kSentencesFile, bytes(*sentences)});
    if (pairs) entries.push_back({kPairsFile, bytes(*pairs)});
    testfiles::WriteBytes(dir.file("material.dat"), testfiles::BuildArchive(entries));
    Run(dir.file("material.dat"));
  }

  // May be called again on the same object: levels, count, page and diag go in as the last load
  // left them, and only log is built anew. Tests of a second load rest on this.
  void Run(const std::string& archivePath) {
    // Emptying the folder keeps an earlier Run's messages out of this one's log. It is created
    // again at once because directory_iterator below throws on a folder that does not exist.
    fs::remove_all(dir.path() / "Log");
    fs::create_directories(dir.path() / "Log" / kModuleName);
    // Host directory and clock are set through free functions rather than passed to the loader, so
    // they must be in place before the load and put back after it, or the next test would inherit
    // them.
    platform::SetHostDirectory(dir.str());
    platform::SetNowForTesting(platform::EncodeDateTime(2026, 3, 2, 10));
    {
      // The inner block ends the archive object's life right after the load, while the host
      // directory and the clock are still the test's own.
      RESDATFILE archive(archivePath);
      ok = LoadMaterial(archive, levels, count, page, &diag);
    }
    platform::ResetClock();
    platform::SetHostDirectory("");
    log.clear();
    for (const auto& f : fs::directory_iterator(dir.path() / "Log" / kModuleName)) {
      const std::string text = platform::FromCp1250(testfiles::ReadBytes(f.path().string()));
      std::size_t from = 0;
      // Takes the text between CR LF pairs: for "T > a\r\nT > b\r\n" the first line ends at 5 and
      // the search goes on from 7. Text after the last CR LF is not collected.
      for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
        const std::string line = text.substr(from, end - from);
        const std::size_t sep = line.find(" > ");
        // Cuts at the first " > ", so a later one inside the message stays. A line without the
        // separator is kept whole rather than lost.
        log.push_back(sep == std::string::npos ? line : line.substr(sep + 3));
      }
    }
  }

  // Reads the level's list directly instead of through GetTask, which answers an index outside the
  // level with the first task and would hide a missing one. The index must therefore exist.
  CZestaw task(int level, int index) const {
    return levels[level].tasks[static_cast<std::size_t>(index)];
  }
};

using Fields = std::tuple<std::array<std::string, 4>, std::array<std::string, 4>, std::string,
                          std::array<std::string, 4>, int, int, int>;
// Gathers the fields into one comparable value. The key, the file level and the place are not
// among them, so a comparison of two loads through this says nothing about those.
Fields FieldsOf(const CZestaw& t) {
  return {t.lines, t.pairWords, t.correctAnswer, t.answers, t.lineCount, t.answerCount, t.kind};
}

const std::string kSentences =
    "POZIOM\n"
    "1. Ala ma kota (psa, rybę, ptaka)\n"
    "\n"
    "   \t \n"
    "2. Ptak lata, a ryba pływa (chodzi, biega, skacze)\n"
    "POZIOM 2\n"
    "1. Kot śpi w domu (na stole, w ogrodzie, pod mostem)\n";
const std::string kPairs =
    "POZIOM\n"
    "1. kot - miauczy, pies - szczeka (warczy, skomle, wyje)";  // no line end at the end

TEST(LoadMaterial, ReadsBothFilesIntoNumberedLevels) {
  Loaded r(kSentences, kPairs);
  ASSERT_TRUE(r.ok);
  // The pairs file goes on with the numbering of the sentences file: its two levels are 0 and 1,
  // so the first pairs level is 2.
  ASSERT_EQ(r.levels.size(), 3);
  const std::array<int, 3> tasks{2, 1, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.levels[i].number, i);
    EXPECT_EQ(r.levels.TaskCount(i), tasks[static_cast<std::size_t>(i)]) << "level " << i;
    EXPECT_TRUE(r.levels[i].drawn.empty());
  }
  EXPECT_EQ(r.count, (std::array<std::int32_t, 3>{3, 2, 1}));

  EXPECT_EQ(r.task(0, 0).lines[0], "Ala ma ");
  // The gap is the word before the bracket. It becomes the correct answer and takes the last slot,
  // index 3, after the three wrong words in the order of the line.
  EXPECT_EQ(r.task(0, 0).answers, (std::array<std::string, 4>{"psa", "rybę", "ptaka", "kota"}));
  EXPECT_EQ(r.task(0, 1).correctAnswer, "pływa");
  EXPECT_EQ(r.task(1, 0).answers[0], "na stole");
  // task returns by value, and binding the result to a const reference keeps that temporary alive
  // to the end of the test. In a pair the fourth word is the one asked for, so it goes to
  // correctAnswer and pairWords[3] stays empty.
  const CZestaw& pair = r.task(2, 0);
  EXPECT_EQ(pair.kind, 2);
  EXPECT_EQ(pair.lineCount, 2);
  EXPECT_EQ(pair.answerCount, 4);
  EXPECT_EQ(pair.pairWords, (std::array<std::string, 4>{"kot", "miauczy", "pies", ""}));
  EXPECT_EQ(pair.correctAnswer, "szczeka");
  EXPECT_EQ(r.task(0, 0).kind, 1);

  // Every marker passes its part's count; each part's end sets the spinner and the total.
  EXPECT_EQ(r.page.log, (std::vector<std::string>{
                            "SetLevelMaximum 1=1", "SetLevelMaximum 1=2", "SetMaximum UDPoziom=3",
                            "SetLevelMaximum 0=3", "SetLevelMaximum 2=1", "SetMaximum UDPoziom=3",
                            "SetLevelMaximum 0=3"}));
  // The spinner stands one above the two sentence levels, 2 + 1 = 3, before the pairs file is
  // read, and the single pairs level leaves it at 3.
  EXPECT_EQ(r.page.maxima["UDPoziom"], 3);
  EXPECT_EQ(r.log, (std::vector<std::string>{kStart1, kDone1, kStart2, kDone2}));
  EXPECT_TRUE(r.diag.notes.empty());
  // sources runs parallel to the levels: sources[level][index] names the part and the line,
  // counted from 1, of the task at the same level and index.
  ASSERT_EQ(r.diag.sources.size(), 3u);
  EXPECT_EQ(r.diag.sources[0][1].line, 5);
  EXPECT_EQ(r.diag.sources[2][0].part, 2);
  EXPECT_EQ(r.diag.sources[2][0].line, 2);
}

TEST(LoadMaterial, CrLfReadsTheSameAsLf) {
  auto crlf = [](std::string s) {
    // The step of 2 passes the CR LF just written. With a step of 1 the search would find the same
    // LF again and never end: in "a\nb" the LF moves from 1 to 2, and the search must go on from
    // 3.
    for (std::size_t p = 0; (p = s.find('\n', p)) != std::string::npos; p += 2) s.replace(p, 1, "\r\n");
    return s;
  };
  Loaded lf(kSentences, kPairs);
  // kPairs has no line end of its own, so this also compares a last line that is ended with one
  // that is not.
  Loaded cr(crlf(kSentences), crlf(kPairs) + "\r\n");
  ASSERT_TRUE(cr.ok);
  ASSERT_EQ(cr.levels.size(), lf.levels.size());
  EXPECT_EQ(cr.count, lf.count);
  for (int l = 0; l < lf.levels.size(); ++l) {
    ASSERT_EQ(cr.levels.TaskCount(l), lf.levels.TaskCount(l));
    for (int t = 0; t < lf.levels.TaskCount(l); ++t)
      EXPECT_EQ(FieldsOf(cr.task(l, t)), FieldsOf(lf.task(l, t))) << "level " << l << " task " << t;
  }
}

// The pairs line before any marker has a level to go to, the second sentence level, where it
// becomes index 1 after Ola's task. It opens no level of its own, so the counts stay {3, 2, 1},
// and the note gives the level and index where it landed.
TEST(LoadMaterial, LinesAtTheTopOfThePairsFileJoinTheLastSentenceLevel) {
  Loaded r("POZIOM\n1. Ala ma kota (psa, rybę, ptaka)\nPOZIOM\n1. Ola ma psa (kota, rybę, ptaka)\n",
           "kot - miauczy, pies - szczeka (warczy, skomle, wyje)\nPOZIOM\nkot - miauczy, pies - szczeka (a, b, c)\n");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.levels.size(), 3);
  ASSERT_EQ(r.levels.TaskCount(1), 2);
  EXPECT_EQ(r.task(1, 1).kind, 2);
  EXPECT_EQ(r.task(1, 1).pairWords[0], "kot");
  EXPECT_EQ(r.levels.TaskCount(2), 1);
  EXPECT_EQ(r.count, (std::array<std::int32_t, 3>{3, 2, 1}));
  ASSERT_EQ(r.diag.notes.size(), 1u);
  const MaterialNote& n = r.diag.notes[0];
  EXPECT_EQ(n.kind, MaterialNote::Kind::kTaskBeforeFirstLevel);
  EXPECT_EQ(n.source.part, 2);
  EXPECT_EQ(n.source.line, 1);
  EXPECT_EQ(n.level, 1);
  EXPECT_EQ(n.task, 1);
}

// In the sentences file no level comes before the first marker, so the task has nowhere to go. The
// note is of the same kind as for the pairs file, and only its level of -1 tells that the task was
// dropped.
TEST(LoadMaterial, TaskLinesBeforeTheFirstSentenceLevelAreDropped) {
  Loaded r("1. Ala ma kota (psa, rybę, ptaka)\nPOZIOM\n1. Ola ma psa (kota, rybę, ptaka)\nPOZIOM\n1. Ela ma rybę (a, b, c)\n",
           kPairs);
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.levels.size(), 3);
  EXPECT_EQ(r.levels.TaskCount(0), 1);
  EXPECT_EQ(r.task(0, 0).answers[3], "psa");
  ASSERT_EQ(r.diag.notes.size(), 1u);
  const MaterialNote& n = r.diag.notes[0];
  EXPECT_EQ(n.kind, MaterialNote::Kind::kTaskBeforeFirstLevel);
  EXPECT_EQ(n.level, -1);
  EXPECT_EQ(n.source.part, 1);
  EXPECT_EQ(n.source.line, 1);
}

TEST(LoadMaterial, AMissingFileFailsAndLogsItsPart) {
  {
    Loaded r(std::nullopt, kPairs);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.levels.size(), 0);
    // The pairs file is not attempted.
    EXPECT_EQ(r.log, (std::vector<std::string>{
                         "W archiwum brak pliku zdań qev__zdania.txt (część 1).", kError1}));
    EXPECT_TRUE(r.page.log.empty());
  }
  {
    Loaded r(kSentences, std::nullopt);
    EXPECT_FALSE(r.ok);
    // A failure in part 2 does not undo part 1: levels, count and page keep what the sentences
    // gave. A caller has to go by the returned value, not by whether levels is empty.
    EXPECT_EQ(r.levels.size(), 2);  // the sentence levels stay
    EXPECT_EQ(r.count[1], 2);
    EXPECT_EQ(r.page.maxima["UDPoziom"], 3);
    EXPECT_EQ(r.log, (std::vector<std::string>{kStart1, kDone1, "W archiwum brak pliku par qev__poziomy.txt (część 2).",
                                               kError2}));
  }
  {
    Loaded r(kSentences, kPairs);
    // The object already holds a loaded material here. An archive that cannot be opened still
    // empties the levels, so the old material does not pass for the new one.
    r.Run(r.dir.file("no-such-archive.dat"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.levels.size(), 0);
    EXPECT_EQ(r.log, (std::vector<std::string>{"Nie można otworzyć archiwum " + r.dir.file("no-such-archive.dat") + ".",
                                               kError1}));
  }
}

// A material, and the cause the log gives before the part's error line (empty: it loads).
struct RefusalCase {
  const char* what;
  std::string sentences, pairs;
  std::string cause;
};

// Checks one case from the end of the log backwards: the last line is the outcome of the load, and
// the line before it is the cause. Lines logged earlier, such as those of dropped tasks, are not
// looked at.
void ExpectLoadedOrRefused(const RefusalCase& c) {
  Loaded r(c.sentences, c.pairs);
  EXPECT_EQ(r.ok, c.cause.empty()) << c.what;
  // The cause is read at size - 2, so a shorter log must stop here. ASSERT leaves this function
  // alone, and the caller's loop goes on with the next case.
  ASSERT_GE(r.log.size(), 2u) << c.what;
  if (c.cause.empty()) {
    EXPECT_EQ(r.log.back(), kDone2) << c.what;
    return;
  }
  EXPECT_EQ(r.log[r.log.size() - 2], c.cause) << c.what;
  // The expected error line is derived from the cause's own text, so a cause has to name its part
  // as "część 1" or "część 2" for this to pick the right one.
  EXPECT_EQ(r.log.back(), c.cause.find("część 1") != std::string::npos ? kError1 : kError2) << c.what;
}

// Unlike a missing file, an empty one is found and its start line is logged. The failure comes
// after reading, when the page has already been given a maximum of 0 + 1 = 1.
TEST(LoadMaterial, AnEmptySentencesFileFailsBeforeThePairsFile) {
  Loaded r(std::string(), kPairs);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.levels.size(), 0);
  EXPECT_EQ(r.count[1], 0);
  EXPECT_EQ(r.page.log, (std::vector<std::string>{"SetMaximum UDPoziom=1", "SetLevelMaximum 0=1"}));
  EXPECT_EQ(r.log, (std::vector<std::string>{kStart1, "Plik nie zawiera żadnego zadania (część 1).", kError1}));
}

// A material that a training cannot draw from (a file without a task, or a sentences file of
// one level, which the level scale never plays) is refused with its cause: a run of it would end
// with no task at all.
TEST(LoadMaterial, MaterialThatATrainingCannotDrawFromIsNotLoadable) {
  // two and pair each load without complaint. A case spoils one part and takes the other from
  // here, so the expected cause can come from the spoilt part alone.
  const std::string two = "POZIOM\n1. Ala ma kota (psa, rybę, ptaka)\nPOZIOM\n1. Ola ma psa (kota, rybę, ptaka)\n";
  const std::string pair = "POZIOM\nkot - miauczy, pies - szczeka (a, b, c)\n";
  const std::string noTask1 = "Plik nie zawiera żadnego zadania (część 1).";
  const std::string oneLevel =
      "Plik ma tylko jeden poziom, a ostatniego poziomu zdań trening nie przechodzi: trening od pierwszego "
      "poziomu skończyłby się bez żadnego zadania (część 1).";
  const RefusalCase cases[] = {
      {"levels without tasks", "POZIOM\nPOZIOM\n", pair, noTask1},
      {"tasks before every level", "1. Ala ma kota (psa, rybę, ptaka)\n", pair, noTask1},
      {"only tasks without a correct word", "POZIOM\n1. (psa, rybę, ptaka)\nPOZIOM\n2.\n", pair, noTask1},
      {"one sentence level", "POZIOM\n1. Ala ma kota (psa, rybę, ptaka)\n", pair, oneLevel},
      {"a pairs file without a task", two, "POZIOM\n", "Plik nie zawiera żadnego zadania (część 2)."},
      {"a pairs file of a zero byte", two, std::string(1, '\0'), "Bajt 0x00, którego nie ma w tekście: plik jest uszkodzony (część 2, wiersz 1)."},
      {"two sentence levels and a pairs task", two, pair, ""},
  };
  for (const RefusalCase& c : cases) ExpectLoadedOrRefused(c);
}

// What the loader would have to cut short (a line past the limit, the end of an entry in the
// middle of a line) or bytes no text holds (a damaged entry reading into a picture) refuse the
// material with the part and the line.
TEST(LoadMaterial, DamagedFilesAreRefusedWithThePartAndTheLine) {
  const std::string two = "POZIOM\n1. Ala ma kota (psa, rybę, ptaka)\nPOZIOM\n1. Ola ma psa (kota, rybę, ptaka)\n";
  const std::string pair = "POZIOM\nkot - miauczy, pies - szczeka (a, b, c)\n";
  // The limit counts the bytes before the line end. The case at the limit drops 10 of these x and
  // adds the 10 bytes of " (a, b, c)", which gives exactly kMaxLineBytes again, and its CR LF does
  // not push it over.
  const std::string longest(material::kMaxLineBytes, 'x');
  const RefusalCase cases[] = {
      {"a line past the limit", "POZIOM\n" + longest + "x (a, b, c)\n" + two, pair,
       "Wiersz dłuższy niż 9998 bajtów (część 1, wiersz 2)."},
      {"a line at the limit, with its CR", "POZIOM\r\n" + longest.substr(10) + " (a, b, c)\r\nPOZIOM\r\n1. Ola ma psa (a, b, c)\r\n",
       pair, ""},
      {"a control byte", two, "POZIOM\nkot - miauczy, pies - szczeka (a, b, c)\n\x01\x02\n", 
       "Bajt 0x01, którego nie ma w tekście: plik jest uszkodzony (część 2, wiersz 3)."},
      {"cut inside a task", two + "2. Ela ma ry", pair, "Plik urywa się w pół wiersza (część 1, wiersz 5)."},
      {"cut between CR and LF", two, "POZIOM\r\nkot - miauczy, pies - szczeka (a, b, c)\r\nkot - miauczy, pies - szczeka (a, b, c)\r",
       "Plik urywa się w pół wiersza (część 2, wiersz 3)."},
      {"a lost LF: two lines in one", "POZIOM\r\n1. Ala ma kota (psa, rybę, ptaka)\rX2. Ola ma psa (a, b, c)\r\n" + two, pair,
       "Znak CR w środku wiersza: koniec wiersza jest uszkodzony (część 1, wiersz 2)."},
      {"an LF where a byte was: a CR LF line split", "POZIOM\r\n1. Ala ma kota\n(psa, rybę, ptaka)\r\n" + two, pair,
       "Wiersz kończy się samym LF, a wiersze przed nim CR LF: koniec wiersza jest uszkodzony (część 1, wiersz 2)."},
      {"cut inside the marker", two + "POZ", pair, "Plik urywa się w pół wiersza (część 1, wiersz 5)."},
      {"a complete last line without its line end", two, "POZIOM\nkot - miauczy, pies - szczeka (a, b, c)", ""},
      {"a marker without its line end", two + "POZIOM", pair, ""},
      // Bytes where the word splitting reads no word: past the twentieth word, past a word's
      // 25th byte, among the blanks.
      {"a control byte past the twentieth word", two,
       "POZIOM\nkot - miauczy, pies - szczeka (a, b, c) w w w w w w w w w w w w w\x1b\n",
       "Bajt 0x1B, którego nie ma w tekście: plik jest uszkodzony (część 2, wiersz 2)."},
      {"a CR past the twentieth word", two,
       "POZIOM\nkot - miauczy, pies - szczeka (a, b, c) w w w w w w w w w w w w\rw\n",
       "Znak CR w środku wiersza: koniec wiersza jest uszkodzony (część 2, wiersz 2)."},
      {"a control byte past a word's 25th byte", "POZIOM\n1. Ala ma " + std::string(30, 'k') + "\x7k (a, b, c)\n" + two,
       pair, "Bajt 0x07, którego nie ma w tekście: plik jest uszkodzony (część 1, wiersz 2)."},
      {"a zero byte between words", two, std::string("POZIOM\nkot - miauczy,\0pies - szczeka (a, b, c)\n", 46),
       "Bajt 0x00, którego nie ma w tekście: plik jest uszkodzony (część 2, wiersz 2)."},
  };
  for (const RefusalCase& c : cases) ExpectLoadedOrRefused(c);
}

// A task without its correct word cannot be answered: it is left out, with a line in the log.
TEST(LoadMaterial, TaskLinesWithoutACorrectWordAreDroppedAndLogged) {
  Loaded r("POZIOM\n1. Ala ma kota (psa, rybę, ptaka)\n2. (psa, rybę, ptaka)\n3.\nPOZIOM\n1. Ola ma psa (a, b, c)\n",
           "POZIOM\n1. (warczy, skomle, wyje)\nkot - miauczy, pies - szczeka (a, b, c)\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.levels.TaskCount(0), 1);
  EXPECT_EQ(r.levels.TaskCount(2), 1);
  EXPECT_EQ(r.task(2, 0).answers[3], "szczeka");
  // The skipped lines are logged between the start and the done line of their part: they do not
  // make the load fail as long as the file has another task.
  EXPECT_EQ(r.log, (std::vector<std::string>{kStart1, "Pominięto zadanie bez poprawnej odpowiedzi (część 1, wiersz 3).",
                                             "Pominięto zadanie bez poprawnej odpowiedzi (część 1, wiersz 4).", kDone1,
                                             kStart2, "Pominięto zadanie bez poprawnej odpowiedzi (część 2, wiersz 2).",
                                             kDone2}));
  std::vector<std::pair<int, int>> noted;  // part, line; the task went nowhere
  for (const MaterialNote& n : r.diag.notes) {
    EXPECT_EQ(n.kind, MaterialNote::Kind::kGapBeforeFirstWord);
    EXPECT_EQ(n.level, -1);
    EXPECT_EQ(n.task, -1);
    noted.emplace_back(n.source.part, n.source.line);
  }
  EXPECT_EQ(noted, (std::vector<std::pair<int, int>>{{1, 3}, {1, 4}, {2, 2}}));
  // A dropped line leaves no entry in sources either, which keeps the indices there in step with
  // the tasks.
  EXPECT_EQ(r.diag.sources[0], (std::vector<MaterialSource>{{1, 2}}));
}

TEST(LoadMaterial, BadLinesAreReadWithinTheLimitsAndNoted) {
  // With " (a, b, c)" the line has 9010 bytes, below the limit of 9998, so it is the word that
  // gets cut and not the material that is refused.
  const std::string huge(9000, 'x');  // one word, in a line within the limit
  std::string many = "1.";
  for (int i = 0; i < 25; ++i) many += " w" + std::to_string(i);
  std::string sentences = "POZIOM\n" + huge + " (a, b, c)\n";
  sentences += "2. Ala ma kota (psa, rybę, ptaka)\n";
  sentences += "3. Ala ma " + std::string(30, 'k') + " (psa, rybę, ptaka)\n";
  sentences += many + "\n";
  sentences += "POZIOM\n1. Ola ma psa (kota, rybę, ptaka)\n";
  Loaded r(sentences, "POZIOM\nkot - miauczy, pies - szczeka (a, b, c)\n");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.levels.TaskCount(0), 4);

  // A word keeps its first 25 bytes. The cut does not disturb the rest of the line: the wrong
  // answers after it are still read.
  EXPECT_EQ(r.task(0, 0).correctAnswer, std::string(25, 'x'));
  EXPECT_EQ(r.task(0, 0).answers[0], "a");
  EXPECT_EQ(r.task(0, 1).answers, (std::array<std::string, 4>{"psa", "rybę", "ptaka", "kota"}));
  EXPECT_EQ(r.task(0, 2).correctAnswer, std::string(25, 'k'));
  EXPECT_EQ(r.task(0, 3).correctAnswer, "w0");

  using K = MaterialNote::Kind;
  std::vector<std::tuple<K, int, int>> notes;  // kind, line, task
  for (const MaterialNote& n : r.diag.notes) {
    EXPECT_EQ(n.source.part, 1);
    EXPECT_EQ(n.level, 0);
    notes.emplace_back(n.kind, n.source.line, n.task);
  }
  EXPECT_EQ(notes, (std::vector<std::tuple<K, int, int>>{{K::kWordCut, 2, 0},
                                                         {K::kWordCut, 4, 2},
                                                         {K::kTooManyWords, 5, 3}}));
}

TEST(LoadMaterial, TheSpinnerMaximumStaysWithinSixteenBits) {
  std::string sentences = "POZIOM\n1. Ala ma kota (psa, rybę, ptaka)\n";
  // Adds 39999 markers to the first, so 40000 sentence levels, and the pairs file makes 40001.
  // Only the first has a task: empty levels are accepted when the file holds a task somewhere and
  // has more than one level.
  for (int i = 1; i < 40000; ++i) sentences += "POZIOM\n";
  Loaded r(sentences, "POZIOM\nkot - miauczy, pies - szczeka (a, b, c)\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.count, (std::array<std::int32_t, 3>{40001, 40000, 1}));
  EXPECT_EQ(r.levels.size(), 40001);
  // The spinner's maximum stops at 32767, the largest signed 16-bit number, while the counts and
  // the level maximum below keep the full 40001.
  EXPECT_EQ(r.page.maxima["UDPoziom"], 32767);
  EXPECT_EQ(r.page.levelMaxima.back(), (std::pair<int, int>{0, 40001}));
}

TEST(LoadMaterial, LoadingAgainReplacesTheLevels) {
  Loaded r(kSentences, kPairs);
  // The second load goes into the same levels and diag. Were they not replaced, there would be 6
  // levels, and the sources would no longer match them.
  r.Run(r.dir.file("material.dat"));
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.levels.size(), 3);
  EXPECT_EQ(r.levels.TaskCount(0), 2);
  EXPECT_EQ(r.diag.sources.size(), 3u);
}

// Each task knows where its line is as the file numbers it (the file's own level, the place
// among that level's task lines, a dropped line counted too) and the key of its text.
TEST(LoadMaterial, TasksKeepTheirLevelPlaceAndKeyAsTheFileHasThem) {
  const std::string dropped = "(bez, poprawnej, odpowiedzi)";
  Loaded r("POZIOM\n1. Ala ma kota (psa, rybę, ptaka)\nPOZIOM\n1. " + dropped +
               "\n\n2. Ptak lata, a ryba pływa (chodzi, biega, skacze)\n",
           "kot - miauczy, pies - szczeka (warczy, skomle, wyje)\nPOZIOM\nlas - lasek, dom - domek (a, b, c)\n");
  ASSERT_TRUE(r.ok);
  struct Expected {
    int level, index, fileLevel, place;
    const char* line;
  };
  // The level and index say where the task is in memory, the other two where it is in its file,
  // counted from 1. The Ptak line is index 0 of level 1 but place 2 of file level 2, because the
  // dropped line took place 1; the empty line took none. File level 0 means before the first
  // marker.
  for (const Expected& e : {Expected{0, 0, 1, 1, "1. Ala ma kota (psa, rybę, ptaka)"},
                            Expected{1, 0, 2, 2, "2. Ptak lata, a ryba pływa (chodzi, biega, skacze)"},
                            // Before the pairs file's first marker: it joins the last sentence level.
                            Expected{1, 1, 0, 1, "kot - miauczy, pies - szczeka (warczy, skomle, wyje)"},
                            Expected{2, 0, 1, 1, "las - lasek, dom - domek (a, b, c)"}}) {
    SCOPED_TRACE(e.line);
    const CZestaw t = r.task(e.level, e.index);
    EXPECT_EQ(t.fileLevel, e.fileLevel);
    EXPECT_EQ(t.place, e.place);
    // The key is made from the Windows-1250 bytes of the line. The UTF-8 text here has other bytes
    // for the Polish letters and would give another key, so it is converted first.
    EXPECT_EQ(t.key, TaskKey(platform::ToCp1250(e.line)));
  }
}

// A task's key is its line's, whatever the task keeps of the line: words cut or beyond the
// twentieth, letters of two and three bytes in UTF-8, bytes the code page leaves unassigned.
TEST(LoadMaterial, EveryTaskHasTheKeyOfItsLine) {
  using platform::ToCp1250;
  std::string many = "5.";
  for (int i = 0; i < 25; ++i) many += " s" + std::to_string(i);
  // These are raw code page bytes, so the texts written in UTF-8 are converted one by one. The
  // literal "\x98" "be" is split because a hex escape takes every hex digit after it and would
  // swallow the b and the e.
  const std::vector<std::string> sentences = {
      "POZIOM",
      ToCp1250("1. Źrebię ćwiczy „w cudzysłowie” za 5 € (żółw, Łódź, ‰)"),
      "2. Ala ma k\x81ta (psa, r\x98" "be, ptaka)",
      "3. Ala ma " + std::string(30, 'k') + " (psa, rybe, ptaka)",
      "1234567890123456789012345678. Ala ma kota (a, b, c)",
      many + " (a, b, c)",
      "\t 12,  Ala\v\fma\t\tkota   (a,b,c)  ",
      "POZIOM",
      ToCp1250("Ola\xC2\xA0ma psa (kota, rybę, ptaka)"),
      "1. " + std::string(25, 'x') + " (a, b, c)",
  };
  const std::vector<std::string> pairs = {
      "POZIOM",
      ToCp1250("1. czarny kot - miauczy, pies - głośno szczeka (warczy, skomle, wyje)"),
      ToCp1250("2. Źrebię - rży, pies - szczeka (a, b, c) ") + std::string(40, 'z'),
      "3. kot - mia\x90uczy, pies - szczeka (a, b, c)",
  };
  // Ends each entry with LF, so the entry at index k is line k + 1 of the file. The lookup by
  // from.line - 1 below depends on this.
  const auto join = [](const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  };
  Loaded r(join(sentences), join(pairs), /*rawBytes=*/true);
  ASSERT_TRUE(r.ok);
  int tasks = 0;
  for (int level = 0; level < r.levels.size(); ++level) {
    for (int i = 0; i < r.levels.TaskCount(level); ++i) {
      const MaterialSource& from = r.diag.sources[static_cast<std::size_t>(level)][static_cast<std::size_t>(i)];
      const std::string& line = (from.part == 1 ? sentences : pairs)[static_cast<std::size_t>(from.line - 1)];
      EXPECT_EQ(r.task(level, i).key, TaskKey(line)) << platform::FromCp1250(line);
      // The same key has to come out through the list itself and through GetTask, which takes the
      // index first and the level second.
      EXPECT_EQ(r.levels.GetTask(i, level).key, TaskKey(line)) << platform::FromCp1250(line);
      ++tasks;
    }
  }
  // There are 10 + 4 entries, 3 of them markers, so 11 tasks. Without this count a line the loader
  // dropped would go unnoticed, since the loop visits only the tasks that exist.
  EXPECT_EQ(tasks, static_cast<int>(sentences.size() + pairs.size()) - 3);
}

TEST(TaskKey, NumberAndBlanksKeepTheKeyAWordChangesIt) {
  // FNV-1a's own check values: the same function wherever it is written again.
  EXPECT_EQ(TaskKey(""), 14695981039346656037ULL);
  // The key of the empty text is the starting value of the hash, not 0, so a task without a key
  // (0) is not mistaken for one with an empty line.
  EXPECT_EQ(TaskKey("a"), 0xaf63dc4c8601ec8cULL);
  const std::uint64_t key = TaskKey("Ala ma kota (psa, rybe, ptaka)");
  // A leading number with its dot or comma is left out, a run of blanks or tabs counts as one
  // blank, and blanks and line ends at either end do not count.
  for (const char* same : {"1. Ala ma kota (psa, rybe, ptaka)", "12, Ala ma kota (psa, rybe, ptaka)",
                           "  Ala\tma  kota (psa, rybe, ptaka)\r\n"}) {
    EXPECT_EQ(TaskKey(same), key) << same;
  }
  // The order of words, a single letter and the blank between two words all count. In "1. 2. Ala"
  // only the first number is left out, so the "2." changes the key.
  for (const char* other : {"Ala ma psa (kota, rybe, ptaka)", "Ala ma kota (psa, rybe, ptaki)", "Alama kota (psa, rybe, ptaka)",
                            "1. 2. Ala ma kota (psa, rybe, ptaka)"}) {
    EXPECT_NE(TaskKey(other), key) << other;
  }
}

}  // namespace
