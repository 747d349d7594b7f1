/*
 * Builds answers by hand and checks how they become figures: SegmentResult turns one list of
 * answers into a record, FoldSegments merges such records into a run's record, and the engine's
 * CloseSegment and CloseRun do both while writing log lines. The folding tests call ResetResults
 * first, because the start values it sets (60 for the shortest time, 100 for the first level) are
 * what folding lowers. Settings texts travel as numeric handles into a string store, which has its
 * own test. The last test covers the change between day fractions and whole seconds, in which all
 * the times are kept.
 */
#include <ostream>

#include "EngineFixture.h"
#include "engine/Mytime.h"
#include "engine/ResultsStrings.h"

namespace {

// Times are fractions of a day, so a number of seconds becomes a time by multiplying it with this.
constexpr double kSecond = 1.0 / platform::kSecondsPerDay;

// The level is fixed at 3, which is where the LevelStop of 3 in the segment cases comes from. A
// test that needs another stop level overwrites it afterwards.
CWyniki Answer(double seconds, bool correct, int timedOut = 0, int corrections = 0) {
  CWyniki r;
  r.answerTime = seconds * kSecond;
  r.isCorrect = correct;
  r.timedOut = timedOut;
  r.correctionsUsed = corrections;
  r.levelShown = 3;
  return r;
}

}  // namespace

TEST(CWyniki, FreshRecordIsAllZero) {
  const CWyniki r;
  EXPECT_EQ(r.pauseCount + r.correctionsUsed + r.timedOut + r.levelShown + r.spare, 0);
  EXPECT_EQ(r.answerTime + r.taskPauseTime, 0.0);
  EXPECT_FALSE(r.isCorrect);
}

// The expected times are in whole seconds, although the answers carry fractions of a day. Score
// runs from -100 for all wrong to 100 for all right without corrections.
struct SegmentCase {
  const char* name;
  std::vector<CWyniki> answers;
  float score, minTime, maxTime, avgTime;
};

// GoogleTest finds this by argument lookup and prints the case's name when a check fails, instead
// of the struct's raw bytes.
void PrintTo(const SegmentCase& c, std::ostream* os) { *os << c.name; }

class SegmentTest : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentTest, ScoreAndTimes) {
  const SegmentCase& c = GetParam();
  // The 2 passed here is the level the segment began on and comes back as LevelStart; LevelStop is
  // read from the answers. Total counts the timed-out answers too, even though they are left out
  // of the times.
  const TRN_RESULTS s = SegmentResult(c.answers, 2);
  EXPECT_FLOAT_EQ(s.Score, c.score);
  EXPECT_FLOAT_EQ(s.MinTime, c.minTime);
  EXPECT_FLOAT_EQ(s.MaxTime, c.maxTime);
  EXPECT_FLOAT_EQ(s.AvgTime, c.avgTime);
  EXPECT_EQ(s.Total, static_cast<int>(c.answers.size()));
  EXPECT_EQ(s.LevelStart, 2);
  EXPECT_EQ(s.LevelStop, 3);
}

// Fractions are dropped per answer before adding: 3.4, 5.9 and 12.0 count as 3, 5 and 12, so the
// average is 20 / 3. The divisor is the number of in-time answers, right or wrong: in the second
// case (2 + 8) / 3. When everything timed out, 60 and 0 stay as the shortest and longest time, yet
// the answer marked right still scores: 1 of 2 gives (0.5 - 0.5) * 200 = 0.
INSTANTIATE_TEST_SUITE_P(
    Segments, SegmentTest,
    ::testing::Values(
        // (0.8 - 0.5) / 1.0 * 200; the wrong answer's time counts for min and max, not the sum.
        SegmentCase{"FourOfFive",
                    {Answer(4, true), Answer(4, true), Answer(6, true), Answer(6, true), Answer(9, false)},
                    60, 4, 9, 20.0f / 5},
        // (0.5 - 0.5) / (1 + 0.1 + 0.2) * 200; the timed-out answer is left out of the times.
        SegmentCase{"CorrectionsAndATimeOut",
                    {Answer(2, true, 0, 2), Answer(8, true), Answer(3, false), Answer(300, false, 1)},
                    0, 2, 8, 10.0f / 3},
        SegmentCase{"WholeSecondsOfEachTime",
                    {Answer(3.4, true), Answer(5.9, true), Answer(12.0, true)},
                    100, 3, 12, (3 + 5 + 12) / 3.0f},
        SegmentCase{"AllWrong", {Answer(1, false), Answer(2, false)}, -100, 1, 2, 0},
        SegmentCase{"AllTimedOut", {Answer(300, false, 1), Answer(300, true, 1)}, 0, 60, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Folding, AveragesOverSegmentsAndTakesTheLevelRange) {
  TRN_RESULTS run{};
  ResetResults(run);
  // Four right of five: (0.8 - 0.5) * 200 = 60. The right answers take 3 + 12 + 3 + 3 = 21
  // seconds, so this segment's average is 21 / 5.
  const TRN_RESULTS a = SegmentResult({Answer(3, true), Answer(12, true), Answer(3, true),
                                       Answer(3, true), Answer(3, false)},
                                      4);
  // Two right of five: (0.4 - 0.5) * 200 = -20, with 7 + 2 = 9 seconds of right answers and an
  // average of 9 / 5.
  TRN_RESULTS b = SegmentResult({Answer(7, true), Answer(2, false), Answer(2, false),
                                 Answer(2, false), Answer(2, true)},
                                2);
  // Answer would leave 3 here, the same as in the first segment. With 2 the check below can tell
  // the last segment's stop level from the highest one.
  b.LevelStop = 2;
  ASSERT_FLOAT_EQ(a.Score, 60);
  ASSERT_FLOAT_EQ(b.Score, -20);
  FoldSegments(run, {a, b});
  // Score and average time are plain means over the segments: (60 - 20) / 2 = 20. The counts are
  // added up, and LevelStart is the lower of 4 and 2.
  EXPECT_FLOAT_EQ(run.Score, 20);
  EXPECT_FLOAT_EQ(run.AvgTime, (21.0f / 5 + 9.0f / 5) / 2);
  EXPECT_EQ(run.Correct, 6);
  EXPECT_EQ(run.Incorrect, 4);
  EXPECT_EQ(run.Total, 10);
  EXPECT_EQ(run.LevelStart, 2);
  EXPECT_EQ(run.LevelStop, 2) << "the last segment's";
  EXPECT_FLOAT_EQ(run.MinTime, 2);
  EXPECT_FLOAT_EQ(run.MaxTime, 12);
  // Folding adds the time of wrong answers as well: 24 seconds in the first segment and 15 in the
  // second.
  EXPECT_NEAR(run.CzasPracy, 39 * kSecond, 1e-12);
}

TEST(Folding, SegmentWithoutInTimeAnswersGivesMinimumOneOnlyWhenNothingElseCounts) {
  // Such a segment arrives with 60 as its shortest and 0 as its longest time, the values of a
  // segment in which no time was counted.
  const TRN_RESULTS timedOut = SegmentResult({Answer(300, false, 1)}, 1);
  const TRN_RESULTS inTime = SegmentResult({Answer(3, true), Answer(12, true)}, 1);

  // With no counted time in the whole run the shortest time becomes 1, not the start value 60.
  TRN_RESULTS only{};
  ResetResults(only);
  FoldSegments(only, {timedOut});
  EXPECT_FLOAT_EQ(only.MinTime, 1);
  EXPECT_FLOAT_EQ(only.MaxTime, 0);

  // The timed-out segment first must not pin the shortest time of the next one to 1.
  for (const auto& order : {std::vector<TRN_RESULTS>{timedOut, inTime}, std::vector<TRN_RESULTS>{inTime, timedOut}}) {
    // Each order needs a freshly reset record, or the minimum of 3 from the first pass would hide
    // a mistake in the second.
    TRN_RESULTS run{};
    ResetResults(run);
    FoldSegments(run, order);
    EXPECT_FLOAT_EQ(run.MinTime, 3);
    EXPECT_FLOAT_EQ(run.MaxTime, 12);
  }

  // Folding an empty list leaves the record as the reset made it, so here the shortest time stays
  // 60 and does not become 1.
  TRN_RESULTS none{};
  ResetResults(none);
  FoldSegments(none, {});
  EXPECT_FLOAT_EQ(none.MinTime, 60);
  EXPECT_EQ(none.LevelStart, 100);
}

TEST_F(EngineTest, ResetKeepsTheHostFieldsAndReleasesTheStrings) {
  engine->results.HostParam1 = 7;
  engine->results.HostParam2 = 9;
  engine->results.Percent = 100;
  engine->results.UsrBreak = 1;
  engine->results.Correct = 5;
  // Fills Props with a handle to a stored text, so that there is something for the reset to
  // release.
  engine->CollectResults();
  // Copied because the reset sets the field to 0, and the old handle is needed at the end to show
  // that its text is gone.
  const std::uint32_t props = engine->results.Props;
  ASSERT_NE(props, 0u);
  // Moves the clock on, so StartTime can equal the present time only if the reset wrote it.
  platform::AdvanceSeconds(60);

  engine->ResetResults();
  const TRN_RESULTS& r = engine->results;
  EXPECT_EQ(r.StartTime, platform::Now());
  // Both host parameters, Percent and UsrBreak outlive the reset. Correct, set to 5 above, stands
  // for the figures that must not.
  EXPECT_EQ(r.HostParam1, 7);
  EXPECT_EQ(r.HostParam2, 9);
  EXPECT_EQ(r.Percent, 100);
  EXPECT_EQ(r.UsrBreak, 1);
  EXPECT_EQ(r.LevelStart, 100);
  EXPECT_EQ(r.LevelStop + r.Correct + r.Incorrect + r.Total + r.TimeExp + r.Pauses + r.Reserved +
                r.Corrections,
            0);
  EXPECT_EQ(r.CzasPracy + r.PauseTime, 0.0);
  EXPECT_EQ(r.Score, 0);
  EXPECT_EQ(r.MinTime, 60);
  EXPECT_EQ(r.MaxTime, 0);
  EXPECT_EQ(r.AvgTime, 0);
  EXPECT_EQ(r.Script, 0u);
  EXPECT_EQ(r.Props, 0u);
  EXPECT_STREQ(LookupResultsString(props), "") << "released with the record";
}

TEST_F(EngineTest, CloseSegmentRecordsAndLogsOnlyNonEmptySegments) {
  engine->startLevel = 4;
  // Without answers no segment is added. That nothing is logged either shows at the end, where the
  // log holds a single line.
  engine->CloseSegment();
  EXPECT_TRUE(engine->segments.empty());

  engine->answerRecords = {Answer(3, true), Answer(4, false), Answer(300, false, 1)};
  // The stop level comes from the last answer, so 5 is expected in the log although the two
  // answers before it were shown on level 3.
  engine->answerRecords.back().levelShown = 5;
  const AnswerCounts counts = engine->CountAnswers();
  EXPECT_EQ(counts.correct, 1);
  // A timed-out answer counts as incorrect and once more under TimeExp, so Correct plus Incorrect
  // still equals Total.
  EXPECT_EQ(counts.incorrect, 2);
  engine->CloseSegment();
  ASSERT_EQ(engine->segments.size(), 1u);
  EXPECT_TRUE(engine->answerRecords.empty());
  EXPECT_EQ(LogMessages(), (std::vector<std::string>{
                               "Ustawienia: LevelStart=4;LevelStop=5;Correct=1;Incorrect=2;Total=3;TimeExp=1;"}));
}

struct ClosingCase {
  int tasks;
  bool userBreak;
  const char* percentText;
  double percent;
};

void PrintTo(const ClosingCase& c, std::ostream* os) {
  *os << c.tasks << " tasks, user break " << c.userBreak;
}

class ClosingTest : public EngineTest, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClosingTest, ClosingFoldsLogsAndFillsTheRecord) {
  const ClosingCase c = GetParam();
  // The names carry the module's name as a prefix and the text holds a letter outside ASCII. One
  // string thus checks the shortening in the log and the change of encoding in the stored copy.
  page.propertiesText = "KormelandistavurCBSzybkosc=wolne; KormelandistavurEPoziom=ż; ";
  ASSERT_TRUE(engine->SetPropertiesFromForm());
  engine->ResetRun();
  engine->results.HostParam1 = 7;
  // Goes into PauseTime as it is and is not taken off CzasPracy, which stays at the full 250
  // seconds.
  engine->pauseTimeTotal = 20 * kSecond;
  // The answers are left in the open segment, so CloseRun has to close it before folding;
  // otherwise Total would be 0.
  for (int i = 0; i < c.tasks; ++i) engine->answerRecords.push_back(Answer(5, true));
  platform::AdvanceSeconds(4 * 60 + 10);

  const TRN_RESULTS& r = engine->CloseRun(c.userBreak);
  EXPECT_EQ(r.Total, c.tasks);
  // Percent is not the share of right answers: the broken run also has only right ones and still
  // gets 0.
  EXPECT_EQ(r.Percent, c.percent);
  EXPECT_EQ(r.UsrBreak, c.userBreak ? 1 : 0);
  EXPECT_EQ(r.HostParam1, 7);
  EXPECT_NEAR(r.CzasPracy, 250 * kSecond, 1e-9) << "the run's time, not the answers' sum";
  EXPECT_NEAR(r.PauseTime, 20 * kSecond, 1e-12);
  // The string store holds the CP1250 form, while the closing text below is compared with the
  // page's unconverted text.
  EXPECT_STREQ(LookupResultsString(r.Props), platform::ToCp1250(page.propertiesText).c_str());
  EXPECT_EQ(r.Script, 0u);
  EXPECT_TRUE(engine->segments.empty());

  // 250 seconds are written as 00:04:10. The script handle is 0, so its field is there but empty.
  const std::string expected = std::string("Ekranow=") + std::to_string(c.tasks) +
                               ";CzasPracy=00:04:10;Percent=" + c.percentText +
                               ";UsrBreak=" + (c.userBreak ? "1" : "0") + ";Props=" +
                               page.propertiesText + "Script=;";
  EXPECT_EQ(engine->ClosingText(c.percent, c.userBreak), expected);
  // The log drops "; " blanks and the module's name.
  const std::vector<std::string> log = LogMessages();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], std::string("Zamknięcie: Ekranow=") + std::to_string(c.tasks) +
                        ";CzasPracy=00:04:10;Percent=" + c.percentText + ";UsrBreak=" +
                        (c.userBreak ? "1" : "0") + ";Props=CBSzybkosc=wolne;EPoziom=ż;Script=;");
}

INSTANTIATE_TEST_SUITE_P(MinimumOfThree, ClosingTest,
                         ::testing::Values(ClosingCase{3, false, "100", 100.0},
                                           ClosingCase{2, true, "0", 0.0}));

TEST_F(EngineTest, RunWithoutAnswersKeepsTheStartValues) {
  engine->ResetRun();
  const TRN_RESULTS& r = engine->CloseRun(false);
  EXPECT_EQ(r.LevelStart, 100);
  EXPECT_EQ(r.LevelStop, 0);
  EXPECT_EQ(r.MinTime, 60);
  EXPECT_EQ(r.MaxTime, 0);
  EXPECT_EQ(r.AvgTime, 0);
  EXPECT_EQ(r.Score, 0);
  EXPECT_EQ(r.Percent, 0.0);
  const std::vector<std::string> log = LogMessages();
  ASSERT_EQ(log.size(), 1u) << "no Ustawienia line";
  // A search from the end that may only match at position 0 works as a starts-with test. The
  // settings text after "Props=" is left open.
  EXPECT_EQ(log[0].rfind("Zamknięcie: Ekranow=0;CzasPracy=00:00:00;Percent=0;UsrBreak=0;Props=", 0), 0u);
}

TEST(ResultsStrings, HandlesNameTheirTextUntilReleased) {
  // An empty text takes no entry: it gets handle 0, and 0 looks up as an empty text again.
  EXPECT_EQ(StoreResultsString(""), 0u);
  EXPECT_STREQ(LookupResultsString(0), "");
  // A byte above 0x7F must come back unchanged, since the store keeps bytes and does not convert
  // them.
  const std::uint32_t a = StoreResultsString(std::string("a\xbf"));
  const std::uint32_t b = StoreResultsString("b");
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);
  EXPECT_STREQ(LookupResultsString(a), "a\xbf");
  EXPECT_EQ(LookupResultsString(a)[2], '\0');
  ReleaseResultsString(a);
  EXPECT_STREQ(LookupResultsString(a), "");
  EXPECT_STREQ(LookupResultsString(b), "b");
  const std::uint32_t c = StoreResultsString("c");
  // If numbers were used again, a holder of the old handle would silently read another record's
  // text.
  EXPECT_NE(c, a) << "a released handle is not handed out again";
  ReleaseResultsString(b);
  ReleaseResultsString(c);
  // Releasing 0 must do nothing, because a record without a text carries that handle.
  ReleaseResultsString(0);
  EXPECT_STREQ(LookupResultsString(0xFFFFFFFFu), "");
}

TEST(Mytime, SecondsOfATimeAndBack) {
  // Fractions are cut, not rounded: 3.9 gives 3, and a fifth of a second before midnight gives
  // 86399 and not a new day.
  const std::pair<double, int> toSeconds[] = {
      {3.9 * kSecond, 3},
      {3725 * kSecond, 3725},
      {46378 + 10 * kSecond, 10},       // the date part is ignored
      {(86400 - 0.2) * kSecond, 86399},
      {0, 0},
  };
  for (const auto& [time, seconds] : toSeconds) EXPECT_EQ(TimeToSeconds(time), seconds) << time;

  // A whole second divided by 86400 may come back a hair below its value, and a bare cut would
  // then lose a second.
  for (int seconds : {0, 1, 3725, 86399}) EXPECT_EQ(TimeToSeconds(SecondsToTime(seconds)), seconds);
}
