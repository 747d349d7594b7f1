// The C exports. No error leaves them: each failure shows its message and answers -1.
#include <QApplication>
#include <QScreen>
#include <exception>

#include "engine/ResultsStrings.h"
#include "module/KormelandistavurClasses.h"
#include "screen/KormelandistavurForm.h"
#include "settings/PanelCont.h"

#define KV_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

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

KV_EXPORT int InitializeScriptForms(TApplication* application, TScreen* screen) {
  return Guarded([&] {
    return module::InitializeForms(reinterpret_cast<QApplication*>(application),
                                   reinterpret_cast<QScreen*>(screen));
  });
}

KV_EXPORT int ShowExerForm(long first, long second) {
  return Guarded([&] { return module::ShowTrainingForm(first, second); },
                 [] {
                   if (auto* form = module::State().trainingForm) form->close();
                 });
}

KV_EXPORT void* GetExerFormAddress(void) { return static_cast<QWidget*>(module::State().trainingForm); }

KV_EXPORT void* GetPropFormAddress(void) { return static_cast<QWidget*>(module::State().settingsForm); }

KV_EXPORT void* GetPanelAddress(void) {
  auto* form = module::State().settingsForm;
  return form != nullptr ? static_cast<QWidget*>(form->Panel_Kormelandistavur.data()) : nullptr;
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

KV_EXPORT const char* GetResultsString(uint32_t handle) { return LookupResultsString(handle); }
