// The C exports. No error leaves them: each failure shows its message and answers -1.
#include <QApplication>
#include <QScreen>
#include <exception>

#include "engine/ResultsStrings.h"
#include "module/KormelandistavurClasses.h"
#include "screen/KormelandistavurForm.h"
#include "settings/PanelCont.h"

// C linkage keeps the names unmangled, so a host can look them up as written; default visibility
// keeps them exported even in a build that hides symbols.
#define KV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Passes on the result of work. After an exception the message comes first, then onError, then -1;
// onError runs outside the try, so it must not throw.
template <class F>
int Guarded(F&& work, void (*onError)() = nullptr) {
  try {
    return work();
  } catch (const std::exception& e) {
    module::ShowError(e.what());
  } catch (...) {
    module::ShowError("");
  }
  if (onError != nullptr) onError();
  return -1;
}

}  // namespace

// Written out instead of using Guarded because the reason must also be kept for GetStartFailure;
// it is stored before the message is shown.
KV_EXPORT int InitializeScriptForms(TApplication* application, TScreen* screen) {
  try {
    return module::InitializeForms(reinterpret_cast<QApplication*>(application),
                                   reinterpret_cast<QScreen*>(screen));
  } catch (const std::exception& e) {
    module::SetStartFailure(e.what());
    module::ShowError(e.what());
  } catch (...) {
    module::SetStartFailure("nieznany błąd przy tworzeniu okien modułu");
    module::ShowError("");
  }
  return -1;
}

KV_EXPORT int ShowExerForm(long first, long second) {
  // The cleanup captures nothing, so it converts to a plain function pointer, and it looks the
  // form up afresh because there may be none.
  return Guarded([&] { return module::ShowTrainingForm(first, second); },
                 [] {
                   if (auto* form = module::State().trainingForm) form->close();
                 });
}

KV_EXPORT void* GetExerFormAddress(void) {
  auto* form = module::State().trainingForm;
  if (form != nullptr) form->BuildSummaryPanel();
  // Converted to QWidget* before it becomes void*, so a host that casts it back to QWidget* gets
  // the right address; null stays null.
  return static_cast<QWidget*>(form);
}

// The forms' widgets are built when a host first asks for a form; what it gets is complete.
KV_EXPORT void* GetPropFormAddress(void) {
  auto* form = module::State().settingsForm;
  if (form != nullptr) form->BuildPage();
  return static_cast<QWidget*>(form);
}

// Unlike GetPropFormAddress, this does not call BuildPage.
KV_EXPORT void* GetPanelAddress(void) {
  auto* form = module::State().settingsForm;
  return form != nullptr ? static_cast<QWidget*>(form->Panel()) : nullptr;
}

KV_EXPORT void FinalizeScriptForms(void) {
  Guarded([] {
    module::FinalizeForms();
    return 0;
  });
}

KV_EXPORT void GetScriptInfo(SCRIPT_INIT* info) {
  if (info != nullptr) module::FillScriptInfo(*info);
}

KV_EXPORT int SetCallbackFunction(TRN_RESULTS_CALLBACK callback) {
  module::StoreCallback(callback);
  return 0;
}

KV_EXPORT int SetAnswerCallback(TRN_ANSWER_CALLBACK callback) {
  module::StoreAnswerCallback(callback);
  return 0;
}

KV_EXPORT const char* GetResultsString(uint32_t handle) { return LookupResultsString(handle); }

// Points into the module's own state: the host must not free it, and the next recorded failure
// overwrites it.
KV_EXPORT const char* GetStartFailure(void) { return module::State().startFailure; }
