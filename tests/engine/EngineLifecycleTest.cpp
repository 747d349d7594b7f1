/*
 * Follows an engine from construction to its first task, on a small archive written into a
 * temporary host folder, and then checks two special situations on the shared fixture. The first
 * test sets up folder, clock and files by hand, because the archive and an outdated log must exist
 * before the constructor runs. The others show that an engine without an archive still stands but
 * refuses to load, and that starting a new run resets the run's state while the material and the
 * results stay.
 */
#include <utime.h>

#include <filesystem>

#include "EngineFixture.h"
#include "engine/Mytime.h"

namespace {

// The literals here are UTF-8 while the material is stored in code page 1250. The engine hands the
// texts back in UTF-8, as the comparison with "rybę" shows.
std::string Cp(const std::string& utf8) { return platform::ToCp1250(utf8); }

// Each POZIOM line opens a level, which makes three sentence levels and one pair level. The word
// before the bracket is the correct answer and the bracket holds the three wrong ones.
void WriteMaterialArchive(const testfiles::TempDir& dir) {
  const std::string sentences = Cp(
      "POZIOM\r\n1. Ala ma kota (psa, rybę, ptaka)\r\n"
      "POZIOM\r\n2. Ptak lata, a ryba pływa (chodzi, biega, skacze)\r\n"
      "POZIOM\r\nTo jest koniec (a, b, c)\r\n");
  const std::string pairs = Cp("POZIOM\r\nkot - miauczy, pies - szczeka (warczy, skomle, wyje)\r\n");
  testfiles::WriteBytes(dir.file(kArchiveFile),
                        testfiles::BuildArchive({{kSentencesFile, sentences, 1}, {kPairsFile, pairs, 1}}));
}

}  // namespace

TEST(EngineLifecycle, ConstructionOpensTheArchiveBesideTheHostAndPreparesTheLog) {
  testfiles::TempDir dir;
  WriteMaterialArchive(dir);
  platform::SetHostDirectory(dir.str());
  const platform::DayTime now = platform::EncodeDateTime(2026, 12, 22, 9, 30, 0);
  platform::SetNowForTesting(now);
  // An old log of the module is removed at construction, so the clean-up ran for this module.
  const std::string logFolder = dir.file("Log/qev_Kormelandistavur");
  std::filesystem::create_directories(logFolder);
  const std::string oldLog = logFolder + "/2026-06-01.log";
  testfiles::WriteBytes(oldLog, "x\r\n");
  const double oldTime = platform::ToUnixTime(platform::EncodeDateTime(2026, 6, 1, 12));
  // The file's name and its modification time both say June, more than six months before the
  // frozen date, so it counts as old by either.
  const utimbuf times{static_cast<time_t>(oldTime), static_cast<time_t>(oldTime)};
  ASSERT_EQ(utime(oldLog.c_str(), &times), 0);

  FakeSettingsPage page;
  {
    // The inner scope ends the engine before the new log is looked for and before the clock and
    // the host folder are put back.
    CKormelandistavur engine(page);
    EXPECT_EQ(engine.archive.status(), 0);
    EXPECT_EQ(engine.archive.path(), dir.file(kArchiveFile));
    EXPECT_FALSE(std::filesystem::exists(oldLog));

    EXPECT_EQ(engine.task.taskIndex, -1);
    EXPECT_EQ(engine.task.kind, 1);
    EXPECT_EQ(engine.task.cursorCol, 2);
    EXPECT_EQ(engine.task.taskStartTime, now);
    EXPECT_EQ(engine.results.StartTime, now);
    EXPECT_EQ(engine.results.LevelStart, 100);
    EXPECT_EQ(engine.results.MinTime, 60);
    EXPECT_EQ(engine.runStart, now);
    EXPECT_EQ(engine.levelChange, 0);
    EXPECT_EQ(engine.properties.level, 1);
    EXPECT_TRUE(engine.segments.empty());

    ASSERT_TRUE(engine.LoadMaterial());
    EXPECT_EQ(engine.levelCount, (std::array<std::int32_t, 3>{4, 3, 1}));
    EXPECT_EQ(page.maxima["UDPoziom"], 4);

    engine.Seed(1);
    // The level read from the form replaces the 1 set at construction, and the first sentence
    // level is drawn. It holds a single task, so the texts below do not depend on the seed.
    ASSERT_TRUE(engine.SetPropertiesFromForm());
    engine.ResetRun();
    engine.NextTask(engine.EffectiveLevel());
    EXPECT_EQ(engine.task.lines[0], "Ala ma ");
    EXPECT_EQ(engine.task.correctAnswer, "kota");
    EXPECT_EQ(engine.task.answers, (std::array<std::string, 4>{"psa", "rybę", "ptaka", "kota"}));
  }
  EXPECT_TRUE(std::filesystem::exists(logFolder + "/2026-12-22.log"));

  platform::ResetClock();
  platform::SetHostDirectory("");
}

TEST_F(EngineTest, MissingArchiveLeavesAnEngineThatRefusesTheMaterial) {
  EXPECT_EQ(engine->archive.status(), -1);
  EXPECT_FALSE(engine->LoadMaterial());
  EXPECT_EQ(engine->levels.size(), 0);
  // The cause first; the log drops the module's name from its lines, so the archive reads "qev_.dat".
  const std::vector<std::string> log = LogMessages();
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].rfind("Nie można otworzyć archiwum ", 0), 0u) << log[0];
  EXPECT_NE(log[0].find("qev_.dat."), std::string::npos) << log[0];
  EXPECT_EQ(log[1], "Wystąpił błąd przy ładowaniu zasobów (część 1).");
  EXPECT_EQ(engine->loadFailure, "nie można otworzyć archiwum " + engine->archive.path());
}

// The clock is moved on before the reset; otherwise runStart would equal the present time even if
// the reset left it alone. One of the level's two tasks was drawn earlier, so one remains.
TEST_F(EngineTest, ResetRunStartsTheRunWithoutTouchingTheMaterialOrResults) {
  BuildLevels(2, 2, 2);
  engine->NextTask(0);
  engine->pauseTimeTotal = 0.5;
  engine->levelChange = 'N';
  engine->results.Correct = 3;
  platform::AdvanceSeconds(90);
  engine->ResetRun();
  EXPECT_EQ(engine->pauseTimeTotal, 0);
  EXPECT_EQ(engine->runStart, platform::Now());
  EXPECT_EQ(engine->levelChange, 0);
  EXPECT_EQ(engine->task.taskIndex, -1);
  EXPECT_EQ(engine->results.Correct, 3);
  EXPECT_EQ(engine->levels.RemainingCount(0), 1) << "the drawn list lives across runs";
}
