/* Public C interface of a training exercise module (qev_<name>.so).
 * A host loads the library with dlopen and calls these exports in this order:
 * InitializeScriptForms once; then GetScriptInfo, SetCallbackFunction, GetPanelAddress,
 * ShowExerForm as often as it likes; FinalizeScriptForms last. */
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
/* Optional (find it with dlsym): why the last InitializeScriptForms answered -1, as one
 * Windows-1250 text ("plik urywa się w pół wiersza (część 1, wiersz 7)"); an empty text when
 * it answered 0 or was not called. Valid until the next InitializeScriptForms. */
const char* GetStartFailure(void);

#ifdef __cplusplus
}
#endif

#endif
