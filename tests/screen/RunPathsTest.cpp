// The task's paths through the run states, tick by tick, for each tempo: the state after each
// tick, the bar's status message and the sounds played in that tick, then the record of the task.
#include <QStringList>

#include "tests/screen/ScreenFixture.h"

namespace screentest {
namespace {

enum class Path { Right, Correction, NoCorrection, TimeOut };

struct PathCase {
  const char* name;
  int tempo;
  Path path;
  // One step per tick: "State" or "State:status" or "State:status:sound" (status may be empty).
  const char* steps;
};

const char* const R = "Evaluating Feedback:DOBRZE:_ping_dobrze.wav Feedback:DOBRZE*3 BetweenTasks Running";
const char* const R23 = "Feedback:DOBRZE:_ping_dobrze.wav Feedback:DOBRZE*3 BetweenTasks Running";

const PathCase kCases[] = {
    {"RightTempo1", 1, Path::Right, R},
    {"RightTempo2", 2, Path::Right, R23},
    {"RightTempo3", 3, Path::Right, R23},
    {"CorrectionTempo1", 1, Path::Correction,
     "Evaluating Feedback:ŹLE:_ping_zle.wav Feedback:ŹLE*3 Correcting:PROSZĘ POPRAWIĆ Correcting:PROSZĘ POPRAWIĆ:proszę poprawić.wav Running"},
    {"CorrectionTempo2", 2, Path::Correction,
     "Feedback:ŹLE:_ping_zle.wav Feedback:ŹLE*3 Correcting:PROSZĘ POPRAWIĆ Correcting:PROSZĘ POPRAWIĆ:proszę poprawić.wav Running"},
    {"CorrectionTempo3", 3, Path::Correction,
     "Feedback:ŹLE:_ping_zle.wav Feedback:ŹLE*3 Correcting:PROSZĘ POPRAWIĆ Correcting:PROSZĘ POPRAWIĆ:proszę poprawić.wav Running"},
    {"NoCorrectionTempo1", 1, Path::NoCorrection,
     "Evaluating Feedback:ŹLE:_ping_zle.wav Feedback:ŹLE*3 AnswerPrompt:ŹLE ShowingAnswer:PRAWIDŁOWE WYKONANIE:prawidłowe wykonanie.wav ShowingAnswer:PRAWIDŁOWE WYKONANIE*10 BetweenTasks Running"},
    {"NoCorrectionTempo2", 2, Path::NoCorrection,
     "Feedback:ŹLE:_ping_zle.wav Feedback:ŹLE*3 AnswerPrompt:ŹLE ShowingAnswer:PRAWIDŁOWE WYKONANIE:prawidłowe wykonanie.wav ShowingAnswer:PRAWIDŁOWE WYKONANIE*5 BetweenTasks Running"},
    {"NoCorrectionTempo3", 3, Path::NoCorrection,
     "Feedback:ŹLE:_ping_zle.wav Feedback:ŹLE*3 AnswerPrompt:ŹLE ShowingAnswer:PRAWIDŁOWE WYKONANIE:prawidłowe wykonanie.wav ShowingAnswer:PRAWIDŁOWE WYKONANIE*3 BetweenTasks Running"},
    // The first tick is the one at which the reaction time has passed.
    {"TimeOutTempo1", 1, Path::TimeOut,
     "TimedOut TimedOut:MINĄŁ CZAS:minął czas.wav TimedOut:MINĄŁ CZAS AnswerPrompt:MINĄŁ CZAS ShowingAnswer:PRAWIDŁOWE WYKONANIE:prawidłowe wykonanie.wav ShowingAnswer:PRAWIDŁOWE WYKONANIE*10 BetweenTasks Running"},
    {"TimeOutTempo2", 2, Path::TimeOut,
     "TimedOut TimedOut:MINĄŁ CZAS:minął czas.wav TimedOut:MINĄŁ CZAS AnswerPrompt:MINĄŁ CZAS ShowingAnswer:PRAWIDŁOWE WYKONANIE:prawidłowe wykonanie.wav ShowingAnswer:PRAWIDŁOWE WYKONANIE*5 BetweenTasks Running"},
    {"TimeOutTempo3", 3, Path::TimeOut,
     "TimedOut TimedOut:MINĄŁ CZAS:minął czas.wav TimedOut:MINĄŁ CZAS AnswerPrompt:MINĄŁ CZAS ShowingAnswer:PRAWIDŁOWE WYKONANIE:prawidłowe wykonanie.wav ShowingAnswer:PRAWIDŁOWE WYKONANIE*3 BetweenTasks Running"},
};

struct Step {
  RunState state;
  std::string status, sound;
};

RunState StateNamed(const QString& name) {
  for (int n = 0; n <= 15; ++n) {
    const auto state = static_cast<RunState>(n);
    if (name == QLatin1String(RunStateName(state))) return state;
  }
  ADD_FAILURE() << "no state " << name.toStdString();
  return RunState::Running;
}

std::vector<Step> ParseSteps(const char* text) {
  // Statuses hold blanks, so steps are split where a state's name starts a new step; "*n"
  // after a step repeats it for n ticks.
  std::vector<Step> steps;
  const QStringList words = QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QString current;
  auto flush = [&] {
    if (current.isEmpty()) return;
    int repeat = 1;
    const qsizetype star = current.lastIndexOf(QLatin1Char('*'));
    if (star > 0) {
      repeat = current.mid(star + 1).toInt();
      current.truncate(star);
    }
    const QStringList parts = current.split(QLatin1Char(':'));
    const Step step{StateNamed(parts[0]), parts.size() > 1 ? parts[1].toStdString() : "",
                    parts.size() > 2 ? parts[2].toStdString() : ""};
    steps.insert(steps.end(), static_cast<std::size_t>(repeat), step);
    current.clear();
  };
  for (const QString& word : words) {
    if (word.size() > 1 && word[0].isUpper() && word[1].isLower()) flush();
    current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + word;
  }
  flush();
  return steps;
}

class RunPathsTest : public ScreenTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(RunPathsTest, TicksStatesStatusesAndSounds) {
  const PathCase& c = GetParam();
  PlainSettings(c.tempo);
  if (c.path == Path::Correction) {
    Check("CkLiczbaPoprawek", true);
    SetField("ELiczbaPoprawek", 1);
  }
  if (c.path == Path::TimeOut) {
    Check("CkCzasReakcji", true);
    SetField("ECzasReakcji", 1);
  }
  StartRun();
  const int taskIndex = Task().taskIndex;

  if (c.path == Path::TimeOut) {
    platform::AdvanceSeconds(60);
  } else {
    AnswerAndHandIn(c.path == Path::Right);
    EXPECT_EQ(State(), RunState::Evaluating);
    EXPECT_FALSE(ButtonShown("PTak"));
    EXPECT_FALSE(form->SKursor->isVisible());
  }

  const std::vector<Step> steps = ParseSteps(c.steps);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    sounds.calls.clear();
    Tick();
    const std::vector<std::string> played = Played();
    EXPECT_EQ(State(), steps[i].state) << "tick " << i + 1;
    EXPECT_EQ(Status(), steps[i].status) << "tick " << i + 1;
    EXPECT_EQ(played, steps[i].sound.empty() ? std::vector<std::string>{} : std::vector<std::string>{steps[i].sound})
        << "tick " << i + 1;
  }

  const auto& records = form->engine().answerRecords;
  if (c.path == Path::Correction) {
    // The same task again, the wrong answer taken out, the reaction time counted anew.
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(Task().taskIndex, taskIndex);
    EXPECT_EQ(Task().correctionCount, 1);
    EXPECT_EQ(Task().filledCount, 0);
    EXPECT_EQ(Task().cursorCol, 2);
    EXPECT_TRUE(ButtonShown("PTak") && ButtonShown("PNie") && ButtonShown("PGotowe"));
    EXPECT_NEAR((platform::Now() - Task().taskStartTime - Task().taskPauseTime) * platform::kSecondsPerDay, 0, 1e-3);
    return;
  }
  ASSERT_EQ(records.size(), 1u);
  const CWyniki& r = records[0];
  EXPECT_EQ(r.isCorrect, c.path == Path::Right);
  EXPECT_EQ(r.timedOut, c.path == Path::TimeOut ? 1 : 0);
  EXPECT_EQ(r.correctionsUsed, 0);
  EXPECT_EQ(r.pauseCount, 0);
  EXPECT_EQ(r.levelShown, 1);
  // Every tick outside the running and evaluating states is pause time of the task; the
  // answer time is what remains.
  const bool timeOut = c.path == Path::TimeOut;
  const int working = timeOut ? 1 : (c.tempo == 1 ? 2 : 1);
  EXPECT_NEAR(r.taskPauseTime * platform::kSecondsPerDay, static_cast<double>(steps.size()) - working, 1e-3);
  EXPECT_NEAR(r.answerTime * platform::kSecondsPerDay, timeOut ? 61 : working, 1e-3);
  EXPECT_EQ(State(), RunState::Running);
  EXPECT_TRUE(ButtonShown("PGotowe"));
}

class FeedbackTest : public ScreenTest {};

TEST_F(FeedbackTest, WithoutVisualAndSoundFeedbackNoStatusAndNoSound) {
  PlainSettings(1);
  Check("CkInformacjaWzrokowa", false);
  Check("CkInformacjaSluchowa", false);
  MakeForm();
  form->show();
  for (bool right : {true, false}) {
    while (State() != RunState::Running) Tick();
    AnswerAndHandIn(right);
    Tick(2);
    EXPECT_EQ(State(), RunState::Feedback);
    EXPECT_EQ(Status(), "");
    EXPECT_FALSE(ButtonShown("PGotowe")) << "hidden since the hand-in";
    // The frame still tells right from wrong.
    EXPECT_EQ(form->SDuzaRamka->penColor(), right ? QColor(0x59, 0xB3, 0x2F) : QColor(0xFF, 0, 0));
    Tick(5);
  }
  EXPECT_TRUE(Played().empty());
}

TEST_F(FeedbackTest, ThreeCorrectionsThenTheAnswer) {
  PlainSettings(2);
  Check("CkLiczbaPoprawek", true);
  SetField("ELiczbaPoprawek", 3);
  StartRun();
  const int taskIndex = Task().taskIndex;
  for (int wrong = 1; wrong <= 3; ++wrong) {
    AnswerAndHandIn(false);
    while (State() != RunState::Running) Tick();
    EXPECT_EQ(Task().taskIndex, taskIndex);
    EXPECT_EQ(Task().correctionCount, wrong);
  }
  AnswerAndHandIn(false);
  while (State() == RunState::Evaluating || State() == RunState::Feedback) Tick();
  EXPECT_EQ(State(), RunState::AnswerPrompt);
  while (State() != RunState::Running) Tick();
  ASSERT_EQ(form->engine().answerRecords.size(), 1u);
  EXPECT_EQ(form->engine().answerRecords[0].correctionsUsed, 3);
  EXPECT_FALSE(form->engine().answerRecords[0].isCorrect);
}

TEST_F(FeedbackTest, TheTimeOutRunsTheClockDownIn51Steps) {
  PlainSettings(1);
  Check("CkCzasReakcji", true);
  SetField("ECzasReakcji", 1);
  StartRun();
  platform::AdvanceSeconds(60);
  Tick();
  ASSERT_EQ(State(), RunState::TimedOut);
  EXPECT_TRUE(Task().timedOut);
  EXPECT_EQ(Info(), "");
  EXPECT_FALSE(form->SKursor->isVisible());
  ASSERT_TRUE(form->TimerOpoznienie->isActive());
  EXPECT_EQ(form->TimerOpoznienie->interval(), 15);
  for (int step = 1; step <= 50; ++step) {
    form->TimerOpoznienieTimer();
    EXPECT_NEAR(Bar().clock->fill(), 1.0 - 0.02 * step, 1e-4) << step;
    ASSERT_TRUE(form->TimerOpoznienie->isActive());
  }
  form->TimerOpoznienieTimer();
  EXPECT_EQ(Bar().clock->fill(), 0.0f);
  EXPECT_FALSE(form->TimerOpoznienie->isActive());
  while (State() == RunState::TimedOut) Tick();
  EXPECT_EQ(form->TimerOpoznienie->interval(), 200) << "the key-repeat lock again";
}

INSTANTIATE_TEST_SUITE_P(Tempi, RunPathsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace screentest
