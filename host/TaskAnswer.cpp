#include "host/TaskAnswer.h"

TaskAnswer CopyAnswer(const TRN_ANSWER& a, ResultsStringFn resolve) {
  TaskAnswer c;
  c.number = a.Number;
  c.taskPauseTime = a.TaskPauseTime;
  c.answerTime = a.AnswerTime;
  c.pauseCount = a.PauseCount;
  c.correctionsUsed = a.CorrectionsUsed;
  c.timedOut = a.TimedOut != 0;
  c.levelShown = a.LevelShown;
  c.part = a.Part;
  c.level = a.Level;
  c.place = a.Place;
  c.taskKey = a.TaskKey;
  c.answerMs = a.AnswerMs;
  c.text = ResolveResultsString(resolve, a.Text);
  for (const uint32_t word : a.Words) c.words << ResolveResultsString(resolve, word);
  c.rightWord = ResolveResultsString(resolve, a.RightWord);
  c.firstWord = ResolveResultsString(resolve, a.FirstWord);
  c.finalWord = ResolveResultsString(resolve, a.FinalWord);
  c.isCorrect = a.IsCorrect != 0;
  c.firstRight = a.FirstRight != 0;
  return c;
}
