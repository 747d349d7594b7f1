#include "module/KormelandistavurClasses.h"

#include <QApplication>
#include <QScreen>
#include <cstdint>
#include <cstring>
#include <string>
#include <memory>

#include "engine/Kormelandistavur.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "platform/QtMessageService.h"
#include "platform/WavePlayer.h"
#include "screen/KormelandistavurForm.h"
#include "settings/PanelCont.h"
#include "support/Log.h"

namespace module {
namespace {

constexpr SCRIPT_INIT MakeScriptInfo() {
  SCRIPT_INIT info{};
  const char group[] = "Czytanie";
  const char title[] = "Kormelandistavur";
  const char name[] = "Kormelandistavur";
  for (std::size_t i = 0; i + 1 < sizeof group; ++i) info.group[i] = group[i];
  for (std::size_t i = 0; i + 1 < sizeof title; ++i) info.title[i] = title[i];
  for (std::size_t i = 0; i + 1 < sizeof name; ++i) info.name[i] = name[i];
  return info;
}
constexpr SCRIPT_INIT kScriptInfo = MakeScriptInfo();

// Arguments of the module's own application object; Qt keeps references to both.
int ownArgc = 1;
char ownArgv0[] = "qev_Kormelandistavur";
char* ownArgv[] = {ownArgv0, nullptr};

// Message boxes go to the screen; on the headless platform nobody could answer one, so they go
// to standard error there instead of blocking the run.
void InstallMessages() {
  ModuleState& s = State();
  if (s.messagesInstalled) return;
  s.messagesInstalled = true;
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return;
  static platform::QtMessageService service;  // trivial destructor: safe at exit
  platform::SetMessageService(&service);
}

// The sound player's one line when it finds no audio and stops asking.
void LogSoundNotice(const std::string& text) { LogWrite(kModuleName, text); }

void DestroyForms() {
  ModuleState& s = State();
  // A form in the middle of a run (the host's callback, or a host timer during the run) cannot
  // go now: the run is ended, and the forms go when ShowExerForm unwinds.
  if (s.trainingForm != nullptr && s.trainingForm->running()) {
    s.finalizePending = true;
    s.trainingForm->close();
    return;
  }
  s.finalizePending = false;
  // The settings form first, as the host expects; the engine does not touch the page when it goes.
  delete s.settingsForm;
  s.settingsForm = nullptr;
  delete s.trainingForm;
  s.trainingForm = nullptr;
}

}  // namespace

ModuleState& State() {
  static ModuleState state;
  return state;
}

int InitializeForms(QApplication* application, QScreen* screen) {
  ModuleState& s = State();
  if (application == nullptr && QCoreApplication::instance() == nullptr) {
    s.ownApplication = new QApplication(ownArgc, ownArgv);
  }
  InstallMessages();
  platform::SetSoundNotice(&LogSoundNotice);
  // A second initialisation replaces the forms instead of leaking them; not during a run.
  if (s.trainingForm != nullptr && s.trainingForm->running()) {
    SetStartFailure("trwa trening: moduł nie może wystartować ponownie, zanim się skończy");
    return -1;
  }
  SetStartFailure("");
  DestroyForms();
  // The archive and the material are opened and read now, so that a failure is answered here;
  // the settings page's widgets wait until a host asks for the page or a run starts.
  s.settingsForm = new TKormelandistavurPanelForm(nullptr, TKormelandistavurPanelForm::Page::WhenNeeded);
  s.trainingForm = new TKormelandistavurMainForm(*s.settingsForm, nullptr,
                                                 TKormelandistavurMainForm::SummaryPanel::WhenNeeded);
  // The host's callback is kept in the module state alone; the form delivers through it.
  s.trainingForm->resultsCallback = [](TRN_RESULTS* results) {
    if (TRN_RESULTS_CALLBACK callback = State().callback) callback(results);
  };
  s.trainingForm->engine().answerCallback = s.answerCallback;
  // The form keeps the screen guarded: a screen unplugged later falls back on the primary one.
  s.trainingForm->SetTargetScreen(screen);
  const CKormelandistavur& engine = s.trainingForm->engine();
  if (engine.archive.status() != 0 || s.trainingForm->loadFailed) {
    SetStartFailure(engine.loadFailure.empty() ? "nie wczytano materiału" : engine.loadFailure);
    return -1;
  }
  return 0;
}

int ShowTrainingForm(long first, long second) {
  ModuleState& s = State();
  // Not while a run is open (a call from the callback): its record is the host's to read.
  if (s.trainingForm == nullptr || s.trainingForm->running()) return -1;
  // The record carries 32-bit numbers: a host number that does not fit is refused, not cut.
  for (const long value : {first, second}) {
    if (value < INT32_MIN || value > INT32_MAX) {
      ShowError(("Kormelandistavur - ShowExerForm(): liczba " + std::to_string(value) +
                 " nie mieści się w zakresie od -2147483648 do 2147483647.")
                    .c_str());
      return -1;
    }
  }
  // The run reads the page's controls themselves.
  s.settingsForm->BuildPage();
  s.trainingForm->engine().BeginRecord(static_cast<std::int32_t>(first), static_cast<std::int32_t>(second));
  s.trainingForm->ShowModal();
  if (s.finalizePending) FinalizeForms();
  return 0;
}

void FinalizeForms() {
  DestroyForms();
  // Here, in a plain call, and not when the library or the process goes: SDL's threads may call
  // dlopen, which would wait for the loader's lock held while destructors run. A finalisation
  // asked for during a run comes back here when the run has ended.
  if (!State().finalizePending) platform::ShutdownSound();
}

void StoreCallback(TRN_RESULTS_CALLBACK callback) {
  ModuleState& s = State();
  s.callback = callback;
}

void StoreAnswerCallback(TRN_ANSWER_CALLBACK callback) {
  ModuleState& s = State();
  s.answerCallback = callback;
  // The engine calls it straight: without one it builds no answer record for the host at all.
  if (s.trainingForm != nullptr) s.trainingForm->engine().answerCallback = callback;
}

void FillScriptInfo(SCRIPT_INIT& info) { std::memcpy(&info, &kScriptInfo, sizeof info); }

void ShowError(const char* text) {
  platform::Messages().Show(text != nullptr ? text : "", std::string(), platform::MessageIcon::Error,
                            platform::MessageButtons::Ok);
}

void SetStartFailure(const std::string& text) {
  char* out = State().startFailure;
  const std::size_t room = sizeof State().startFailure - 1;
  // Windows-1250 has one byte for each character: a cut anywhere leaves whole characters.
  std::string cp = platform::ToCp1250(text);
  if (cp.size() > room) cp.resize(room);
  std::memcpy(out, cp.data(), cp.size());
  out[cp.size()] = '\0';
}

void Unload() {
  ModuleState& s = State();
  // Under the loader's lock: only what cannot wait for it (the host skipped the finalisation).
  platform::ReleaseSoundOnUnload();
  // Widgets cannot outlive the application object they were made in.
  if (QCoreApplication::instance() == nullptr) return;
  DestroyForms();
  if (s.messagesInstalled) platform::SetMessageService(nullptr);
  s.messagesInstalled = false;
  delete s.ownApplication;
  s.ownApplication = nullptr;
}

}  // namespace module
