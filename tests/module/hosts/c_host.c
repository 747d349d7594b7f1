/* A host without Qt: passes null for the application and the screen, runs one training and
 * exits in the way its argument names: "full" (finalize, dlclose), "no-dlclose",
 * "no-finalize" (dlclose only) or "bare" (neither). With "answers" as a second argument it also
 * takes the answers, before the forms exist. Prints what it saw as key=value lines, and after a
 * dlclose whether the library is still loaded. */
#include <stdio.h>
#include <string.h>

#include "hosts/HostLibrary.h"

static int callbacks = 0;
static TRN_RESULTS last;

static int answers = 0;
static int answersAfterResults = 0;

static void OnResults(TRN_RESULTS* results) {
  ++callbacks;
  memcpy(&last, results, sizeof last);
}

static void OnAnswer(TRN_ANSWER* answer) {
  ++answers;
  if (callbacks > 0 || answer->Size != sizeof(TRN_ANSWER)) ++answersAfterResults;
}

int main(int argc, char** argv) {
  const char* mode = argc > 1 ? argv[1] : "full";
  HostLibrary lib;
  if (!OpenHostLibrary(&lib)) return 3;
  int takeAnswers = argc > 2 && strcmp(argv[2], "answers") == 0;
  if (takeAnswers && (lib.SetAnswerCallback == NULL || lib.SetAnswerCallback(OnAnswer) != 0)) return 5;
  int init = lib.InitializeScriptForms(NULL, NULL);
  lib.SetCallbackFunction(OnResults);
  int show = lib.ShowExerForm(11, 22);
  printf("init=%d\nshow=%d\ncallbacks=%d\nparam1=%d\nparam2=%d\ntotal=%d\n", init, show, callbacks,
         last.HostParam1, last.HostParam2, last.Total);
  if (takeAnswers) printf("answers=%d\nanswers_after_results=%d\n", answers, answersAfterResults);
  fflush(stdout);
  int finalize = strcmp(mode, "full") == 0 || strcmp(mode, "no-dlclose") == 0;
  int unload = strcmp(mode, "full") == 0 || strcmp(mode, "no-finalize") == 0;
  if (finalize) lib.FinalizeScriptForms();
  if (unload && dlclose(lib.handle) != 0) return 4;
  if (unload) {
    /* Whether dlclose really took the library out of the process: a library still mapped (pinned
     * by a thread's destructors, for one) answers a handle to RTLD_NOLOAD. */
    char path[PATH_MAX];
    if (!HostLibraryPath(path, sizeof path)) return 3;
    void* again = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    printf("still_loaded=%d\n", again != NULL);
    if (again != NULL) dlclose(again);
  }
  return 0;
}
