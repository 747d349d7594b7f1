/*
 * Gives each test an engine with its own empty host folder, a stopped clock and a fixed seed, so
 * times can be compared exactly and draws repeat from run to run. The folder and the clock are set
 * before the engine is built, because its constructor already uses both. Tests then put levels and
 * answers straight into the engine, with no archive involved, and afterwards look at its state, at
 * what it wrote to the settings page, or at the log read back as plain messages.
 */
#pragma once
// Shared set-up of the engine tests: a temporary host folder (for the log), a frozen clock,
// the fake settings page, and levels built directly.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/FakeSettingsPage.h"
#include "common/TestFiles.h"
#include "engine/Kormelandistavur.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Formats.h"
#include "platform/HostDir.h"
#include "support/Log.h"

// The correct answer ends in a comma that the matching fourth answer lacks, so a test comparing
// the whole text has to include it: "dobrze2.1," for the id "2.1".
inline CZestaw SentenceTask(const std::string& id) {
  CZestaw t;
  t.lines[0] = "Zdanie " + id + " ";
  t.correctAnswer = "dobrze" + id + ",";
  t.answers = {"zle1", "zle2", "zle3", "dobrze" + id};
  t.lineCount = 1;
  t.answerCount = 4;
  t.kind = 1;
  return t;
}

// The fourth pair word is left empty, as that is the place the answer fills. The sentence lines
// stay empty for this kind.
inline CZestaw PairTask(const std::string& id) {
  CZestaw t;
  t.pairWords = {"kot" + id, "miauczy", "pies", ""};
  t.correctAnswer = "szczeka" + id;
  t.answers = {"warczy", "skomle", "wyje", "szczeka" + id};
  t.lineCount = 2;
  t.answerCount = 4;
  t.kind = 2;
  return t;
}

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetHostDirectory(dir.str());
    platform::SetNowForTesting(platform::EncodeDateTime(2026, 12, 22, 10, 0, 0));
    engine = std::make_unique<CKormelandistavur>(page);
    engine->Seed(12345);
  }
  void TearDown() override {
    // The engine goes first, while its folder and clock are still in place. Both settings outlast
    // the test object, so they are put back for the next test.
    engine.reset();
    platform::ResetClock();
    platform::SetHostDirectory("");
  }

  // sentenceLevels levels of kind 1, then pairLevels of kind 2, each with `tasks` tasks whose
  // correct answers name level and task ("dobrze2.1").
  void BuildLevels(int sentenceLevels, int pairLevels, int tasks) {
    engine->levels.clear();
    for (int l = 0; l < sentenceLevels + pairLevels; ++l) {
      CPoziom level;
      level.number = l;
      engine->levels.AddLevel(level);
      for (int t = 0; t < tasks; ++t) {
        const std::string id = std::to_string(l) + "." + std::to_string(t);
        engine->levels.AddTask(l, l < sentenceLevels ? SentenceTask(id) : PairTask(id));
      }
    }
    // Total, sentence levels, pair levels. BuildLevels(5, 4, 2) gives {9, 5, 4}: indices 0 to 4
    // are sentences and 5 to 8 pairs. The counts must agree with the list built above.
    engine->levelCount = {sentenceLevels + pairLevels, sentenceLevels, pairLevels};
  }

  // The first `correct` of `total` answers are right, each taking 5 seconds. A total of 0 adds
  // nothing and leaves the segment empty.
  void AddAnswers(int correct, int total, int levelShown = 1) {
    for (int i = 0; i < total; ++i) {
      CWyniki r;
      r.isCorrect = i < correct;
      r.levelShown = levelShown;
      r.answerTime = 5 / platform::kSecondsPerDay;
      engine->answerRecords.push_back(r);
    }
  }

  // The messages of today's log file, without the time and the " > ".
  std::vector<std::string> LogMessages() const {
    const std::string file = dir.str() + "/Log/" + kModuleName + "/" +
                             platform::IsoDateText(platform::Now()) + ".log";
    const std::string text = platform::FromCp1250(testfiles::ReadBytes(file));
    std::vector<std::string> out;
    std::size_t from = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string::npos;
         from = end + 2, end = text.find("\r\n", from)) {
      const std::string line = text.substr(from, end - from);
      // Bytes 0 to 7 hold the time, 8 to 10 the separator, and the message starts at 11.
      EXPECT_EQ(line.substr(8, 3), " > ") << line;
      out.push_back(line.substr(11));
    }
    EXPECT_EQ(from, text.size()) << "every line ends in CR LF";
    return out;
  }

  testfiles::TempDir dir;
  // Declared before the engine, which works on this page, so that it is destroyed after it.
  FakeSettingsPage page;
  std::unique_ptr<CKormelandistavur> engine;
};
