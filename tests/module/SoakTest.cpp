// The module in this process: its exports' code driven with hand-made ticks, over many tasks,
// level changes and runs. Under the sanitizer build this is also the leak check of whole runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScreen>
#include <QTimer>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "module/ModuleInProcess.h"

namespace {

// The two runs differ in task count and host numbers so that leftovers show: a total carried over
// would read 3 + 2 = 5 instead of 2.
TEST_F(ModuleInProcess, RunsInARowDeliverOneFreshRecordEach) {
  const auto always = [](const CKormelandistavur&) { return true; };
  // Read just before the run, on the test clock, so the record's start time can be compared with
  // it exactly.
  const platform::DayTime firstStart = platform::Now();
  PlayRun(3, 7, 9, always);
  const platform::DayTime secondStart = platform::Now();
  PlayRun(2, 1, 2, always);
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[0].HostParam1, 7);
  EXPECT_EQ(delivered[0].HostParam2, 9);
  EXPECT_EQ(delivered[0].Total, 3);
  EXPECT_EQ(delivered[0].UsrBreak, 1);
  EXPECT_DOUBLE_EQ(delivered[0].StartTime, firstStart);
  EXPECT_EQ(delivered[1].HostParam1, 1);
  EXPECT_EQ(delivered[1].Total, 2) << "the second run counts from zero";
  EXPECT_EQ(delivered[1].Correct, 2);
  EXPECT_DOUBLE_EQ(delivered[1].StartTime, secondStart);
  EXPECT_EQ(Form().engine().results.Total, 0) << "the record is reset after the callback";
}

TEST_F(ModuleInProcess, HostNumbersOutside32BitsAreRefusedNotCut) {
  // Each pair has one number that does not fit. Cut to 32 bits they would pass as valid:
  // 2147483648 would become -2147483648, and LONG_MAX would become -1.
  const long outside[][2] = {{LONG_MAX, 0}, {0, LONG_MIN}, {2147483648L, 1}, {1, -2147483649L}};
  for (const auto& numbers : outside) {
    SCOPED_TRACE(std::to_string(numbers[0]) + ", " + std::to_string(numbers[1]));
    messages_.messages.clear();
    EXPECT_EQ(ShowExerForm(numbers[0], numbers[1]), -1);
    ASSERT_EQ(messages_.messages.size(), 1u);
    // The number that fits is 0 or 1 in each pair, so the other one is what the message must
    // quote.
    const long refused = numbers[0] == 0 || numbers[0] == 1 ? numbers[1] : numbers[0];
    EXPECT_NE(messages_.messages[0].text.find(std::to_string(refused)), std::string::npos) << messages_.messages[0].text;
    EXPECT_FALSE(Form().running());
  }
  EXPECT_TRUE(delivered.empty()) << "no run, no record";

  // The ends of the range are numbers like any other.
  const auto always = [](const CKormelandistavur&) { return true; };
  // Even a run stopped with no task played delivers its record.
  PlayRun(0, INT32_MIN, INT32_MAX, always);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].HostParam1, INT32_MIN);
  EXPECT_EQ(delivered[0].HostParam2, INT32_MAX);
}

// What a host may do from inside its callback: neither a nested run nor finalizing pulls the
// running form away under itself.
std::vector<int> nestedShows;
// Copies the record before and after the nested call, so one callback leaves two entries that must
// agree.
void ShowFromCallback(TRN_RESULTS* r) {
  delivered.push_back(*r);
  nestedShows.push_back(ShowExerForm(5, 6));
  delivered.push_back(*r);  // the record as the host still reads it
}
void FinalizeFromCallback(TRN_RESULTS* r) {
  delivered.push_back(*r);
  FinalizeScriptForms();
}

// Finalizing comes last because it leaves no forms for a further run. The form has to outlive the
// callback, since the module is still inside ShowExerForm at that point.
TEST_F(ModuleInProcess, CallbackMayNeitherStartAnotherRunNorPullTheFormAway) {
  const auto always = [](const CKormelandistavur&) { return true; };
  nestedShows.clear();
  SetCallbackFunction(ShowFromCallback);
  PlayRun(2, 7, 9, always);
  // Exactly one refusal: a nested run that had started would have called back again and added more
  // entries.
  ASSERT_EQ(nestedShows, std::vector<int>{-1});
  ASSERT_EQ(delivered.size(), 2u);
  EXPECT_EQ(delivered[1].HostParam1, 7) << "the record the host reads is left alone";
  EXPECT_EQ(delivered[1].Total, 2);
  EXPECT_EQ(delivered[1].Props, delivered[0].Props);

  delivered.clear();
  SetCallbackFunction(FinalizeFromCallback);
  PlayRun(1, 1, 2, always);
  EXPECT_EQ(delivered.size(), 1u);
  EXPECT_EQ(GetExerFormAddress(), nullptr) << "finalized once the run had ended";
  EXPECT_EQ(GetPanelAddress(), nullptr);
  EXPECT_EQ(ShowExerForm(1, 2), -1);
}

TEST_F(ModuleInProcess, SoakOfAThousandTasksAcrossLevelChangesAndRuns) {
  // Right on the lower levels, wrong above: the level keeps moving up and down.
  const auto oscillate = [](const CKormelandistavur& e) { return e.properties.level < 3; };
  int total = 0;
  int levelsSeen = 0;
  for (int run = 0; run < 4; ++run) {
    PlayRun(250, run, run, oscillate);
    // The records are not cleared between runs, so the count grows by one each time.
    ASSERT_EQ(delivered.size(), static_cast<std::size_t>(run + 1)) << "one callback per run";
    const TRN_RESULTS& r = delivered.back();
    EXPECT_EQ(r.Total, 250);
    EXPECT_EQ(r.Correct + r.Incorrect, r.Total);
    // A right answer is given only below level 3 and a wrong one only from 3 up, so having both
    // proves that the run was on each side of that border.
    EXPECT_GT(r.Correct, 0);
    EXPECT_GT(r.Incorrect, 0);
    // LevelStop is the level at the end of a run, so one run that ends at 3 or higher is enough
    // for the check below.
    levelsSeen = std::max(levelsSeen, r.LevelStop);
    total += r.Total;
  }
  EXPECT_EQ(total, 1000);
  EXPECT_GE(levelsSeen, 3) << "the level moved";
}

}  // namespace
