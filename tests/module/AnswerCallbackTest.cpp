// The answers export in this process: one TRN_ANSWER per recorded task, matching the run's
// record and the material's own lines, for every way a task can end.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/Material.h"
#include "engine/TaskKey.h"
#include "module/ModuleInProcess.h"
#include "platform/CodePage.h"
#include "support/ResDatFile.h"

namespace {

// An answer as the host copied it, its strings in UTF-8.
struct Copied {
  TRN_ANSWER raw{};
  std::string text, right, first, final;
  std::vector<std::string> words;
};

std::vector<Copied> answers;

std::string Text(uint32_t handle) { return platform::FromCp1250(GetResultsString(handle)); }

void OnAnswer(TRN_ANSWER* a) {
  Copied c;
  c.raw = *a;
  c.text = Text(a->Text);
  c.right = Text(a->RightWord);
  c.first = Text(a->FirstWord);
  c.final = Text(a->FinalWord);
  for (uint32_t w : a->Words) c.words.push_back(Text(w));
  answers.push_back(c);
}

// The task line a reported answer names, from the material in the archive: the Place-th task
// line of the Level-th "POZIOM" of its file (Windows-1250, as the file has it).
std::string MaterialLine(int part, int level, int place) {
  RESDATFILE archive(KV_BIN_DIR "/qev_Kormelandistavur.dat");
  const std::vector<char> bytes = archive.ReadEntry(archive.FindEntry(part == 1 ? kSentencesFile : kPairsFile));
  const std::string file(bytes.begin(), bytes.end());
  int inLevel = 0, tasks = 0;
  std::size_t from = 0;
  while (from < file.size()) {
    std::size_t end = file.find('\n', from);
    if (end == std::string::npos) end = file.size();
    std::string line = file.substr(from, end - from);
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (line.rfind("POZIOM", 0) == 0 && (line.size() == 6 || line[6] == ' ')) {
      ++inLevel;
      tasks = 0;
      continue;
    }
    if (inLevel == level && ++tasks == place) return line;
  }
  return {};
}

class AnswerCallback : public ModuleInProcess {
 protected:
  void SetUp() override {
    ModuleInProcess::SetUp();
    // A reaction time of a minute, for the tasks left to time out.
    auto* panel = static_cast<QWidget*>(GetPanelAddress());
    panel->findChild<QCheckBox*>(QStringLiteral("KormelandistavurCkCzasReakcji"))->setChecked(true);
    panel->findChild<QLineEdit*>(QStringLiteral("KormelandistavurECzasReakcji"))->setText(QStringLiteral("1"));
    answers.clear();
    SetAnswerCallback(OnAnswer);
  }
  void TearDown() override {
    SetAnswerCallback(nullptr);
    ModuleInProcess::TearDown();
  }

  // One run, a letter per task shown: R right, W wrong and then right on the correction, X wrong
  // every time (the right answer is shown), T no answer until the time runs out, S skipped with
  // the keypad +. Esc twice after the last.
  void Play(const std::string& plan) {
    TKormelandistavurMainForm& form = Form();
    TrainingDriver driver(form);
    QTimer::singleShot(0, [&] {
      std::size_t skipped = 0;
      for (int step = 0; step < 100000 && form.running(); ++step) {
        const std::size_t at = static_cast<std::size_t>(form.engine().RecordedAnswers()) + skipped;
        if (at >= plan.size()) break;
        if (form.run().Answering() && form.run().TaskShown()) {
          const char what = plan[at];
          if (what == 'S') {
            Drive(form).FormKeyDown(107);
            Drive(form).FormKeyUp(107);
            ++skipped;
            continue;
          }
          if (what == 'R' || what == 'X') driver.Answer(what == 'R');
          if (what == 'W') driver.Answer(form.engine().task.correctionCount > 0);
        }
        Drive(form).TimerSecTimer();
        platform::AdvanceSeconds(1);
      }
      driver.Stop();
    });
    ASSERT_EQ(ShowExerForm(1, 2), 0);
  }
};

// Every answer against its run: as many as Total, and the sums of the record are theirs.
void ExpectAnswersAddUpTo(const std::vector<Copied>& as, const TRN_RESULTS& r) {
  ASSERT_EQ(static_cast<int>(as.size()), r.Total);
  int right = 0, corrections = 0, timedOut = 0, pauses = 0;
  for (std::size_t i = 0; i < as.size(); ++i) {
    const TRN_ANSWER& a = as[i].raw;
    EXPECT_EQ(a.Number, static_cast<int>(i) + 1);
    EXPECT_EQ(a.Size, sizeof(TRN_ANSWER));
    right += a.IsCorrect;
    corrections += a.CorrectionsUsed;
    timedOut += a.TimedOut;
    pauses += a.PauseCount;
  }
  EXPECT_EQ(right, r.Correct);
  EXPECT_EQ(static_cast<int>(as.size()) - right, r.Incorrect);
  EXPECT_EQ(corrections, r.Corrections);
  EXPECT_EQ(timedOut, r.TimeExp);
  EXPECT_EQ(pauses, r.Pauses);
}

// What each answer says of its task agrees with the material's line it names.
void ExpectTasksAsTheMaterialHasThem(const std::vector<Copied>& as) {
  for (const Copied& c : as) {
    const TRN_ANSWER& a = c.raw;
    SCOPED_TRACE(c.text);
    const std::string line = MaterialLine(a.Part, a.Level, a.Place);
    ASSERT_FALSE(line.empty()) << "part " << a.Part << ", level " << a.Level << ", place " << a.Place;
    EXPECT_EQ(a.TaskKey, TaskKey(line)) << platform::FromCp1250(line);
    const std::string utf8 = platform::FromCp1250(line);
    const std::string shownStart = c.text.substr(0, c.text.find(a.Part == 1 ? " ......" : " - "));
    EXPECT_NE(utf8.find(shownStart), std::string::npos) << utf8;
    EXPECT_NE(utf8.find(" " + c.right), std::string::npos) << utf8;
    std::vector<std::string> sorted = c.words;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::count(sorted.begin(), sorted.end(), c.right), 1);
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "four different words";
    for (const std::string& w : {c.first, c.final}) {
      EXPECT_TRUE(w.empty() || std::count(c.words.begin(), c.words.end(), w) == 1) << w;
    }
    EXPECT_EQ(a.AnswerMs, std::lround(a.AnswerTime * 86400000.0));
  }
}

TEST_F(AnswerCallback, EachRecordedTaskIsReportedOnceWithWhatItsTriesWere) {
  Play("RWXTSRSW");
  ASSERT_EQ(delivered.size(), 1u);
  ExpectAnswersAddUpTo(answers, delivered[0]);
  ExpectTasksAsTheMaterialHasThem(answers);
  ASSERT_EQ(answers.size(), 6u) << "the two skipped tasks are no answers";
  struct Expected {
    bool firstRight, right;
    int corrections, timedOut;
    bool firstIsRight, finalIsRight, firstEmpty;
  };
  const Expected expected[] = {
      {true, true, 0, 0, true, true, false},     // R
      {false, true, 1, 0, false, true, false},   // W: corrected
      {false, false, 2, 0, false, false, false},  // X: the corrections ran out
      {false, false, 0, 1, false, false, true},   // T: nothing was put into the gap
      {true, true, 0, 0, true, true, false},     // R
      {false, true, 1, 0, false, true, false},   // W
  };
  for (std::size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(i);
    const Copied& c = answers[i];
    const Expected& e = expected[i];
    EXPECT_EQ(c.raw.FirstRight, e.firstRight);
    EXPECT_EQ(c.raw.IsCorrect, e.right);
    EXPECT_EQ(c.raw.CorrectionsUsed, e.corrections);
    EXPECT_EQ(c.raw.TimedOut, e.timedOut);
    EXPECT_EQ(c.first == c.right, e.firstIsRight) << c.first;
    EXPECT_EQ(c.final == c.right, e.finalIsRight) << c.final;
    EXPECT_EQ(c.first.empty(), e.firstEmpty) << c.first;
    EXPECT_EQ(c.raw.Part, 1);
    EXPECT_EQ(c.raw.Level, 1);
    EXPECT_EQ(c.raw.LevelShown, 1);
    EXPECT_EQ(c.text.substr(c.text.size() - 7), " ......");
  }
  EXPECT_GE(answers[3].raw.AnswerMs, 60 * 1000) << "the whole reaction time";
}

TEST_F(AnswerCallback, PairTasksNameTheirFileAndLevel) {
  const int firstPairs = Form().engine().levelCount[1] + 1;
  static_cast<QWidget*>(GetPanelAddress())
      ->findChild<QLineEdit*>(QStringLiteral("KormelandistavurEPoziom"))
      ->setText(QString::number(firstPairs));
  Play("RXR");
  ASSERT_EQ(delivered.size(), 1u);
  ExpectAnswersAddUpTo(answers, delivered[0]);
  ExpectTasksAsTheMaterialHasThem(answers);
  for (const Copied& c : answers) {
    EXPECT_EQ(c.raw.Part, 2);
    EXPECT_EQ(c.raw.Level, 1);
    EXPECT_EQ(c.raw.LevelShown, firstPairs);
    EXPECT_EQ(std::count(c.text.begin(), c.text.end(), '-'), 2) << c.text;
  }
}

// From inside its answer callback a host may stop the answers or end the whole run: the run
// still closes with its one record, holding every answer reported.
void StopAnswersAfterTwo(TRN_ANSWER* a) {
  OnAnswer(a);
  if (answers.size() == 2) SetAnswerCallback(nullptr);
}
void FinalizeAtTheSecond(TRN_ANSWER* a) {
  OnAnswer(a);
  if (answers.size() == 2) FinalizeScriptForms();
}

TEST_F(AnswerCallback, TheHostMayStopTheAnswersOrEndTheRunFromItsCallback) {
  SetAnswerCallback(StopAnswersAfterTwo);
  Play("RRRR");
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].Total, 4);
  EXPECT_EQ(answers.size(), 2u);

  answers.clear();
  delivered.clear();
  SetAnswerCallback(FinalizeAtTheSecond);
  Play("RRRR");
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].Total, 2);
  EXPECT_EQ(answers.size(), 2u);
  EXPECT_EQ(GetExerFormAddress(), nullptr) << "finalized once the run had ended";
}

}  // namespace
