/* Public C interface of a training exercise module (qev_<name>.so).
 * A host loads the library with dlopen and calls these exports in this order:
 * InitializeScriptForms once; then GetScriptInfo, SetCallbackFunction, GetPanelAddress,
 * ShowExerForm as often as it likes; FinalizeScriptForms last. SetAnswerCallback is optional: a
 * host finds it with dlsym, and a host that never calls it sees the module exactly as before. */
#ifndef KORMELANDISTAVUR_SCRIPT_MODULE_H
#define KORMELANDISTAVUR_SCRIPT_MODULE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Description of the exercise: three zero-padded Windows-1250 texts. */
typedef struct SCRIPT_INIT {
  char group[50];
  char title[80];
  char name[30];
} SCRIPT_INIT;

/* Results of one run. Times are days since 1899-12-30 (durations in days).
 * Script and Props are string handles: 0 is the empty text, any other value is resolved by
 * GetResultsString and stays valid for the whole callback. */
typedef struct TRN_RESULTS {
  double StartTime;
  double CzasPracy;
  double PauseTime;
  int32_t HostParam1;
  int32_t HostParam2;
  int32_t LevelStart;
  int32_t LevelStop;
  int32_t Correct;
  int32_t Incorrect;
  int32_t Total;
  int32_t TimeExp;
  int32_t Pauses;
  int32_t Reserved;
  int32_t Corrections;
  float Score;
  float MinTime;
  float MaxTime;
  float AvgTime;
  uint32_t Script;
  uint32_t Props;
  uint8_t pad1[4];
  double Percent;
  uint8_t UsrBreak;
  uint8_t pad2[7];
} TRN_RESULTS;

typedef void (*TRN_RESULTS_CALLBACK)(TRN_RESULTS* results);

/* One finished task, as it is recorded: handed to the answer callback once per task, on the
 * window thread, inside the run (before its results callback). A task skipped with the keypad +
 * and the task under way when the training time runs out are not recorded, so they are not
 * reported either: a run reports exactly Total answers. Durations are in days like TRN_RESULTS.
 * The string fields are handles as in TRN_RESULTS (Windows-1250 texts from GetResultsString),
 * valid until the callback returns. The record is the module's: copy what you keep.
 *
 * The task key: 64-bit FNV-1a (offset basis 14695981039346656037, prime 1099511628211) over the
 * Windows-1250 bytes of the line's words, joined by single blanks, leaving out a first word that
 * ends in "." or "," (its number). Blanks are space, tab, CR, LF, VT, FF and zero bytes. So
 * renumbering the tasks, or other blanks and line ends, keep a task's key; a changed word does not. */
typedef struct TRN_ANSWER {
  uint32_t Size;            /* sizeof(TRN_ANSWER) of the module: later fields come after these */
  int32_t Number;           /* the answer's place in the run, from 1 (the last one is Total) */
  double TaskPauseTime;     /* days of the task spent paused, in feedback and prompts */
  double AnswerTime;        /* days from the task's start to its end, pauses taken off */
  int32_t PauseCount;       /* pauses during the task */
  int32_t CorrectionsUsed;  /* corrections used, at most the settings' number */
  int32_t TimedOut;         /* 1 when the reaction time ran out, else 0 */
  int32_t LevelShown;       /* the run's level the task was shown at, from 1, as counted in TRN_RESULTS */
  int32_t Spare;            /* always 0 */
  int32_t Part;             /* 1 the sentences file, 2 the pairs file: where the task's line is */
  int32_t Level;            /* the level in that file, from 1 (its n-th "POZIOM" line); 0 before the first */
  int32_t Place;            /* the task line's place in that level, from 1, as the file numbers it */
  uint64_t TaskKey;         /* the key of the task's line, below: an edited task gets a new one */
  int32_t AnswerMs;         /* AnswerTime in whole milliseconds */
  uint32_t Text;            /* the task as shown, the gap as "......": "Ptak lata, a ryba ......",
                               "kot - miauczy, pies - ......" */
  uint32_t Words[4];        /* the four words offered, top to bottom as shown */
  uint32_t RightWord;       /* the word that fits the gap */
  uint32_t FirstWord;       /* the word in the gap when the answer was first handed in (or the time ran
                               out); empty when the gap was empty */
  uint32_t FinalWord;       /* the same at the last hand-in or time-out of the task */
  uint8_t IsCorrect;        /* 1 when the task ended right (after any corrections), else 0 */
  uint8_t FirstRight;       /* 1 when the first try was right, else 0 */
  uint8_t pad[2];
} TRN_ANSWER;

typedef void (*TRN_ANSWER_CALLBACK)(TRN_ANSWER* answer);

/* The host's Qt objects, passed as opaque pointers (QApplication*, QScreen*); null is allowed. */
typedef struct TApplication TApplication;
typedef struct TScreen TScreen;

#ifdef __cplusplus
#define KV_STATIC_ASSERT static_assert
#else
#define KV_STATIC_ASSERT _Static_assert
#endif
KV_STATIC_ASSERT(sizeof(SCRIPT_INIT) == 160, "SCRIPT_INIT is 160 bytes");
KV_STATIC_ASSERT(offsetof(SCRIPT_INIT, title) == 50, "title at 50");
KV_STATIC_ASSERT(offsetof(SCRIPT_INIT, name) == 130, "name at 130");
KV_STATIC_ASSERT(sizeof(TRN_RESULTS) == 112, "TRN_RESULTS is 112 bytes");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, CzasPracy) == 8, "CzasPracy at 8");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, PauseTime) == 16, "PauseTime at 16");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, HostParam1) == 24, "HostParam1 at 24");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, HostParam2) == 28, "HostParam2 at 28");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, LevelStart) == 32, "LevelStart at 32");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, LevelStop) == 36, "LevelStop at 36");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, Correct) == 40, "Correct at 40");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, Incorrect) == 44, "Incorrect at 44");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, Total) == 48, "Total at 48");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, TimeExp) == 52, "TimeExp at 52");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, Pauses) == 56, "Pauses at 56");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, Reserved) == 60, "Reserved at 60");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, Corrections) == 64, "Corrections at 64");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, Score) == 68, "Score at 68");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, MinTime) == 72, "MinTime at 72");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, MaxTime) == 76, "MaxTime at 76");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, AvgTime) == 80, "AvgTime at 80");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, Script) == 84, "Script at 84");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, Props) == 88, "Props at 88");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, Percent) == 96, "Percent at 96");
KV_STATIC_ASSERT(offsetof(TRN_RESULTS, UsrBreak) == 104, "UsrBreak at 104");
KV_STATIC_ASSERT(sizeof(TRN_ANSWER) == 104, "TRN_ANSWER is 104 bytes");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, Number) == 4, "Number at 4");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, TaskPauseTime) == 8, "TaskPauseTime at 8");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, AnswerTime) == 16, "AnswerTime at 16");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, PauseCount) == 24, "PauseCount at 24");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, CorrectionsUsed) == 28, "CorrectionsUsed at 28");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, TimedOut) == 32, "TimedOut at 32");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, LevelShown) == 36, "LevelShown at 36");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, Spare) == 40, "Spare at 40");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, Part) == 44, "Part at 44");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, Level) == 48, "Level at 48");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, Place) == 52, "Place at 52");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, TaskKey) == 56, "TaskKey at 56");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, AnswerMs) == 64, "AnswerMs at 64");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, Text) == 68, "Text at 68");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, Words) == 72, "Words at 72");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, RightWord) == 88, "RightWord at 88");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, FirstWord) == 92, "FirstWord at 92");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, FinalWord) == 96, "FinalWord at 96");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, IsCorrect) == 100, "IsCorrect at 100");
KV_STATIC_ASSERT(offsetof(TRN_ANSWER, FirstRight) == 101, "FirstRight at 101");
#undef KV_STATIC_ASSERT

int InitializeScriptForms(TApplication* application, TScreen* screen);
int ShowExerForm(long first, long second);
void* GetExerFormAddress(void);
void* GetPropFormAddress(void);
void* GetPanelAddress(void);
void FinalizeScriptForms(void);
void GetScriptInfo(SCRIPT_INIT* info);
int SetCallbackFunction(TRN_RESULTS_CALLBACK callback);
const char* GetResultsString(uint32_t handle);
/* Optional: one TRN_ANSWER per recorded task of every later run; null removes it. Always 0.
 * May come before InitializeScriptForms. */
int SetAnswerCallback(TRN_ANSWER_CALLBACK callback);
/* Optional (find it with dlsym): why the last InitializeScriptForms answered -1, as one
 * Windows-1250 text ("plik urywa się w pół wiersza (część 1, wiersz 7)"); an empty text when
 * it answered 0 or was not called. Valid until the next InitializeScriptForms. */
const char* GetStartFailure(void);

#ifdef __cplusplus
}
#endif

#endif
