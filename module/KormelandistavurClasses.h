#pragma once
// The module-wide state behind the C exports: the two forms, the host's callback, and the
// Qt application the module runs in (the host's, or one of its own for a host without Qt).
#include <string>

#include "include/ScriptModule.h"

class QApplication;
class QScreen;
class TKormelandistavurMainForm;
class TKormelandistavurPanelForm;

namespace module {

// Trivially destructible on purpose: nothing of it may run after Qt's own teardown at exit.
struct ModuleState {
  TKormelandistavurPanelForm* settingsForm = nullptr;
  TKormelandistavurMainForm* trainingForm = nullptr;
  TRN_RESULTS_CALLBACK callback = nullptr;  // the one place; it may come before the forms
  TRN_ANSWER_CALLBACK answerCallback = nullptr;  // kept here too, and handed to each new engine
  QApplication* ownApplication = nullptr;   // created for a host without Qt
  bool messagesInstalled = false;
  bool finalizePending = false;  // asked for during a run: done when the run has ended
  // Why the last start failed, Windows-1250 and zero-terminated (a fixed block: see above).
  char startFailure[1024] = {};
};

ModuleState& State();

// The exports' work; each may raise, the exports catch.
int InitializeForms(QApplication* application, QScreen* screen);
int ShowTrainingForm(long first, long second);
void FinalizeForms();
void StoreCallback(TRN_RESULTS_CALLBACK callback);
void StoreAnswerCallback(TRN_ANSWER_CALLBACK callback);
void FillScriptInfo(SCRIPT_INIT& info);

// Shows an error of an export to the user; an error without text shows an empty text.
void ShowError(const char* text);
// Keeps why the start failed (UTF-8) for GetStartFailure; cut to the block, at a whole character.
void SetStartFailure(const std::string& text);

// Library unload: forms gone, the module's own application removed. Skipped at process exit.
void Unload();

}  // namespace module
