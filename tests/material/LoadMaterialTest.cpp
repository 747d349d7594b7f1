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
  std::array<std::int32_t, 3> count{-9, -9, -9};
  MaterialDiagnostics diag;
  std::vector<std::string> log;  // the messages, without their times
  bool ok = false;

  Loaded(const std::optional<std::string>& sentences, const std::optional<std::string>& pairs,
         bool rawBytes = false) {
    std::vector<testfiles::Entry> entries{{"std\\other.txt", "x"}};
    auto bytes = [&](const std::string& s) { return rawBytes ? s : platform::ToCp1250(s); };
    if (sentences) entries.push_back({kSentencesFile, bytes(*sentences)});
    if (pairs) entries.push_back({kPairsFile, bytes(*pairs)});
    testfiles::WriteBytes(dir.file("material.dat"), testfiles::BuildArchive(entries));
    Run(dir.file("material.dat"));
  }

  void Run(const std::string& archivePath) {
    fs::remove_all(dir.path() / "Log");
    fs::create_directories(dir.path() / "Log" / kModuleName);
    platform::SetHostDirectory(dir.str());
    platform::SetNowForTesting(platform::EncodeDateTime(2026, 3, 2, 10));
    {
      RESDATFILE archive(archivePath);
      ok = LoadMaterial(archive, levels, count, page, &diag);
    }
    platform::ResetClock();
    platform::SetHostDirectory("");
    log.clear();
    for (const auto& f : fs::directory_iterator(dir.path() / "Log" / kModuleName)) {
      const std::string text = platform::FromCp1250(testfiles::ReadBytes(f.path().string()));
      std::size_t from = 0;
      for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
        const std::string line = text.substr(from, end - from);
        const std::size_t sep = line.find(" > ");
        log.push_back(sep == std::string::npos ? line : line.substr(sep + 3));
      }
    }
  }

  CZestaw task(int level, int index) const {
    return levels[level].tasks[static_cast<std::size_t>(index)];
  }
};

using Fields = std::tuple<std::array<std::string, 4>, std::array<std::string, 4>, std::string,
                          std::array<std::string, 4>, int, int, int>;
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
  ASSERT_EQ(r.levels.size(), 3);
  const std::array<int, 3> tasks{2, 1, 1};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(r.levels[i].number, i);
    EXPECT_EQ(r.levels.TaskCount(i), tasks[static_cast<std::size_t>(i)]) << "level " << i;
    EXPECT_TRUE(r.levels[i].drawn.empty());
  }
  EXPECT_EQ(r.count, (std::array<std::int32_t, 3>{3, 2, 1}));

  EXPECT_EQ(r.task(0, 0).lines[0], "Ala ma ");
  EXPECT_EQ(r.task(0, 0).answers, (std::array<std::string, 4>{"psa", "rybę", "ptaka", "kota"}));
  EXPECT_EQ(r.task(0, 1).correctAnswer, "pływa");
  EXPECT_EQ(r.task(1, 0).answers[0], "na stole");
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
  EXPECT_EQ(r.page.maxima["UDPoziom"], 3);
  EXPECT_EQ(r.log, (std::vector<std::string>{kStart1, kDone1, kStart2, kDone2}));
  EXPECT_TRUE(r.diag.notes.empty());
  ASSERT_EQ(r.diag.sources.size(), 3u);
  EXPECT_EQ(r.diag.sources[0][1].line, 5);
  EXPECT_EQ(r.diag.sources[2][0].part, 2);
  EXPECT_EQ(r.diag.sources[2][0].line, 2);
}

TEST(LoadMaterial, CrLfReadsTheSameAsLf) {
  auto crlf = [](std::string s) {
    for (std::size_t p = 0; (p = s.find('\n', p)) != std::string::npos; p += 2) s.replace(p, 1, "\r\n");
    return s;
  };
  Loaded lf(kSentences, kPairs);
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

TEST(LoadMaterial, LinesAtTheTopOfThePairsFileJoinTheLastSentenceLevel) {
  Loaded r("POZIOM\n1. Ala ma kota (psa, rybę, ptaka)\n",
           "kot - miauczy, pies - szczeka (warczy, skomle, wyje)\nPOZIOM\nkot - miauczy, pies - szczeka (a, b, c)\n");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.levels.size(), 2);
  ASSERT_EQ(r.levels.TaskCount(0), 2);
  EXPECT_EQ(r.task(0, 1).kind, 2);
  EXPECT_EQ(r.task(0, 1).pairWords[0], "kot");
  EXPECT_EQ(r.levels.TaskCount(1), 1);
  EXPECT_EQ(r.count, (std::array<std::int32_t, 3>{2, 1, 1}));
  ASSERT_EQ(r.diag.notes.size(), 1u);
  const MaterialNote& n = r.diag.notes[0];
  EXPECT_EQ(n.kind, MaterialNote::Kind::kTaskBeforeFirstLevel);
  EXPECT_EQ(n.source.part, 2);
  EXPECT_EQ(n.source.line, 1);
  EXPECT_EQ(n.level, 0);
  EXPECT_EQ(n.task, 1);
}

TEST(LoadMaterial, TaskLinesBeforeAnyLevelAreDropped) {
  // Neither file has a marker before its first task; the sentences file has none at all.
  Loaded r("1. Ala ma kota (psa, rybę, ptaka)\n", "kot - miauczy, pies - szczeka (a, b, c)\nPOZIOM\nx - y, z - w (a, b, c)\n");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.levels.size(), 1);
  EXPECT_EQ(r.levels[0].number, 0);
  ASSERT_EQ(r.levels.TaskCount(0), 1);
  EXPECT_EQ(r.task(0, 0).pairWords[0], "x");
  EXPECT_EQ(r.count, (std::array<std::int32_t, 3>{1, 0, 1}));
  EXPECT_EQ(r.page.maxima["UDPoziom"], 1);
  ASSERT_EQ(r.diag.notes.size(), 2u);
  for (const MaterialNote& n : r.diag.notes) {
    EXPECT_EQ(n.kind, MaterialNote::Kind::kTaskBeforeFirstLevel);
    EXPECT_EQ(n.level, -1);
    EXPECT_EQ(n.source.line, 1);
  }
  EXPECT_EQ(r.diag.notes[0].source.part, 1);
  EXPECT_EQ(r.diag.notes[1].source.part, 2);
}

TEST(LoadMaterial, AMissingFileFailsAndLogsItsPart) {
  {
    Loaded r(std::nullopt, kPairs);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.levels.size(), 0);
    EXPECT_EQ(r.log, (std::vector<std::string>{kError1}));  // the pairs file is not attempted
    EXPECT_TRUE(r.page.log.empty());
  }
  {
    Loaded r(kSentences, std::nullopt);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.levels.size(), 2);  // the sentence levels stay
    EXPECT_EQ(r.count[1], 2);
    EXPECT_EQ(r.page.maxima["UDPoziom"], 3);
    EXPECT_EQ(r.log, (std::vector<std::string>{kStart1, kDone1, kError2}));
  }
  {
    Loaded r(kSentences, kPairs);
    r.Run(r.dir.file("no-such-archive.dat"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.levels.size(), 0);
    EXPECT_EQ(r.log, (std::vector<std::string>{kError1}));
  }
}

TEST(LoadMaterial, EmptyFilesGiveNoLevelsAndAreNotLoadable) {
  // An empty entry, and one holding a single zero byte.
  Loaded r(std::string(), std::string(1, '\0'), true);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.levels.size(), 0);
  EXPECT_EQ(r.count, (std::array<std::int32_t, 3>{0, 0, 0}));
  EXPECT_EQ(r.page.log, (std::vector<std::string>{"SetMaximum UDPoziom=1", "SetLevelMaximum 0=1",
                                                  "SetMaximum UDPoziom=0", "SetLevelMaximum 0=0"}));
  EXPECT_TRUE(r.diag.notes.empty());
  EXPECT_EQ(r.log, (std::vector<std::string>{kStart1, kDone1, kStart2, "Materiał nie zawiera żadnego zadania.",
                                             kError2}));
}

// Material from which no task at all can be drawn fails the load; one task anywhere is enough.
TEST(LoadMaterial, MaterialWithoutADrawableTaskIsNotLoadable) {
  struct Case {
    const char* what;
    const char* sentences;
    const char* pairs;
    bool ok;
  } cases[] = {
      {"levels without tasks", "POZIOM\nPOZIOM\n", "POZIOM\n", false},
      {"tasks before every level", "1. Ala ma kota (psa, rybę, ptaka)\n", "POZIOM\n", false},
      {"only tasks without a correct word", "POZIOM\n1. (psa, rybę, ptaka)\n2.\n", "POZIOM\n", false},
      {"one sentence task", "POZIOM\n1. Ala ma kota (psa, rybę, ptaka)\n", "POZIOM\n", true},
      {"one pairs task", "POZIOM\n", "POZIOM\nkot - miauczy, pies - szczeka (a, b, c)\n", true},
  };
  for (const Case& c : cases) {
    Loaded r(c.sentences, c.pairs);
    EXPECT_EQ(r.ok, c.ok) << c.what;
    ASSERT_FALSE(r.log.empty()) << c.what;
    EXPECT_EQ(r.log.back(), c.ok ? kDone2 : kError2) << c.what;
  }
}

// A task without its correct word cannot be answered: it is left out, with a line in the log.
TEST(LoadMaterial, TaskLinesWithoutACorrectWordAreDroppedAndLogged) {
  Loaded r("POZIOM\n1. Ala ma kota (psa, rybę, ptaka)\n2. (psa, rybę, ptaka)\n3.\n",
           "POZIOM\n1. (warczy, skomle, wyje)\nkot - miauczy, pies - szczeka (a, b, c)\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.levels.TaskCount(0), 1);
  EXPECT_EQ(r.levels.TaskCount(1), 1);
  EXPECT_EQ(r.task(1, 0).answers[3], "szczeka");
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
  EXPECT_EQ(r.diag.sources[0], (std::vector<MaterialSource>{{1, 2}}));
}

TEST(LoadMaterial, BadLinesAreReadWithinTheLimitsAndNoted) {
  const std::string huge(12000, 'x');  // one word, one line past the 9,998-byte limit
  std::string many = "1.";
  for (int i = 0; i < 25; ++i) many += " w" + std::to_string(i);
  std::string sentences = "POZIOM\n" + huge + " (a, b, c)\r\n";
  sentences += "2. Ala ma kota (psa, rybę, ptaka)\n";
  sentences += "3. Ala ma " + std::string(30, 'k') + " (psa, rybę, ptaka)\n";
  sentences += many + "\n";
  Loaded r(sentences, "POZIOM\n");
  ASSERT_TRUE(r.ok);
  ASSERT_EQ(r.levels.TaskCount(0), 4);  // the rest of the long line is no line of its own

  EXPECT_EQ(r.task(0, 0).correctAnswer, std::string(25, 'x'));
  EXPECT_EQ(r.task(0, 0).answers[0], "");  // the list lay past the limit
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
                                                         {K::kLineCut, 2, 0},
                                                         {K::kWordCut, 4, 2},
                                                         {K::kTooManyWords, 5, 3}}));
}

TEST(LoadMaterial, TheSpinnerMaximumStaysWithinSixteenBits) {
  std::string sentences;
  for (int i = 0; i < 40000; ++i) sentences += "POZIOM\n";
  Loaded r(sentences, "POZIOM\nkot - miauczy, pies - szczeka (a, b, c)\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.count, (std::array<std::int32_t, 3>{40001, 40000, 1}));
  EXPECT_EQ(r.levels.size(), 40001);
  EXPECT_EQ(r.page.maxima["UDPoziom"], 32767);
  EXPECT_EQ(r.page.levelMaxima.back(), (std::pair<int, int>{0, 40001}));
}

TEST(LoadMaterial, LoadingAgainReplacesTheLevels) {
  Loaded r(kSentences, kPairs);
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
  for (const Expected& e : {Expected{0, 0, 1, 1, "1. Ala ma kota (psa, rybę, ptaka)"},
                            Expected{1, 0, 2, 2, "2. Ptak lata, a ryba pływa (chodzi, biega, skacze)"},
                            // Before the pairs file's first marker: it joins the last sentence level.
                            Expected{1, 1, 0, 1, "kot - miauczy, pies - szczeka (warczy, skomle, wyje)"},
                            Expected{2, 0, 1, 1, "las - lasek, dom - domek (a, b, c)"}}) {
    SCOPED_TRACE(e.line);
    const CZestaw t = r.task(e.level, e.index);
    EXPECT_EQ(t.fileLevel, e.fileLevel);
    EXPECT_EQ(t.place, e.place);
    EXPECT_EQ(t.key, TaskKey(platform::ToCp1250(e.line)));
  }
}

TEST(TaskKey, NumberAndBlanksKeepTheKeyAWordChangesIt) {
  // FNV-1a's own check values: the same function wherever it is written again.
  EXPECT_EQ(TaskKey(""), 14695981039346656037ULL);
  EXPECT_EQ(TaskKey("a"), 0xaf63dc4c8601ec8cULL);
  const std::uint64_t key = TaskKey("Ala ma kota (psa, rybe, ptaka)");
  for (const char* same : {"1. Ala ma kota (psa, rybe, ptaka)", "12, Ala ma kota (psa, rybe, ptaka)",
                           "  Ala\tma  kota (psa, rybe, ptaka)\r\n"}) {
    EXPECT_EQ(TaskKey(same), key) << same;
  }
  for (const char* other : {"Ala ma psa (kota, rybe, ptaka)", "Ala ma kota (psa, rybe, ptaki)", "Alama kota (psa, rybe, ptaka)",
                            "1. 2. Ala ma kota (psa, rybe, ptaka)"}) {
    EXPECT_NE(TaskKey(other), key) << other;
  }
}

}  // namespace
