#include "host/ExerciseModule.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QWidget>

#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "platform/CodePage.h"
#include "support/ResDatDirectory.h"

namespace {
// A zero-padded Windows-1250 field, read no further than its width.
QString FieldText(const char* field, size_t width) {
  // strnlen stops at the width when there is no zero byte, so a text that fills its field
  // completely is still read within bounds.
  return QString::fromStdString(platform::FromCp1250(std::string(field, strnlen(field, width))));
}
// The loader's own words, without the path it repeats: "Cannot load library P: (P: why)" -> "why".
QString LoaderReason(const QString& error) {
  const qsizetype open = error.indexOf(QStringLiteral(": ("));
  // With "Cannot load library P: (P: why)", 31 characters long, open is 21, so inner takes 6
  // characters from 24, "P: why", and what follows its last ": " is "why". A message of another
  // shape comes back whole.
  if (open < 0 || !error.endsWith(u')')) return error;
  const QString inner = error.mid(open + 3, error.size() - open - 4);
  const qsizetype colon = inner.lastIndexOf(QStringLiteral(": "));
  return colon < 0 ? inner : inner.mid(colon + 2);
}

// InitializeScriptForms answers only that it failed; a module that says why (GetStartFailure)
// is believed. For one that does not, the causes lie mostly in its archive (qev_X.dat for
// qev_X.so, beside the program as the modules are), which the host can judge itself.
QString StartFailure(const QString& modulePath, const char* (*moduleSays)()) {
  if (moduleSays != nullptr) {
    const char* text = moduleSays();
    if (text != nullptr && text[0] != '\0') return QString::fromStdString(platform::FromCp1250(text));
  }
  const QFileInfo module(modulePath);
  const QString archive = module.completeBaseName() + QStringLiteral(".dat");
  const std::string path = (module.absolutePath() + u'/' + archive).toStdString();
  if (!QFileInfo(QString::fromStdString(path)).isFile())
    return QStringLiteral("brak archiwum %1 obok programu").arg(archive);
  if (const std::optional<std::string> damage = resdat::ArchiveDamage(path))
    return QStringLiteral("archiwum %1 jest uszkodzone: %2").arg(archive, QString::fromStdString(*damage));
  return QStringLiteral("moduł nie wczytał materiału z archiwum %1 (szczegóły w jego dzienniku)").arg(archive);
}

// The module whose run is under way. Runs are modal, and the answer callback carries no context.
ExerciseModule* g_running = nullptr;

}  // namespace

void DeliverAnswer(TRN_ANSWER* answer) {
  ExerciseModule* m = g_running;
  // A record shorter than ours comes from another module's layout: not read past its end.
  if (m == nullptr || !m->answerHandler_ || answer == nullptr || answer->Size < sizeof(TRN_ANSWER)) return;
  try {
    m->answerHandler_(CopyAnswer(*answer, m->getResultsString_));
  } catch (const std::exception&) {
    // Nothing may unwind through the module; the answer is lost, the run goes on.
  }
}

extern "C" {
static void HostAnswerCallback(TRN_ANSWER* answer) { DeliverAnswer(answer); }
}

ExerciseModule::ExerciseModule(const QString& path) : path_(path), library_(path) {
  // Every symbol at load time: a library with an unresolved dependency fails here, not mid-run.
  library_.setLoadHints(QLibrary::ResolveAllSymbolsHint);
}

ExerciseModule::~ExerciseModule() { Finalize(); }

QString ExerciseModule::FileName() const { return QFileInfo(path_).fileName(); }

template <class F>
bool ExerciseModule::Resolve(F& slot, const char* name) {
  slot = reinterpret_cast<F>(library_.resolve(name));
  if (slot != nullptr) return true;
  error_ = QStringLiteral("brak funkcji %1").arg(QLatin1String(name));
  return false;
}

bool ExerciseModule::Load() {
  if (!library_.load()) {
    error_ = QStringLiteral("nie można wczytać biblioteki: %1").arg(LoaderReason(library_.errorString()));
    return false;
  }
  const bool all = Resolve(initialize_, "InitializeScriptForms") && Resolve(showExerForm_, "ShowExerForm") &&
                   Resolve(getExerFormAddress_, "GetExerFormAddress") &&
                   Resolve(getPropFormAddress_, "GetPropFormAddress") &&
                   Resolve(getPanelAddress_, "GetPanelAddress") && Resolve(finalize_, "FinalizeScriptForms") &&
                   Resolve(getScriptInfo_, "GetScriptInfo") && Resolve(setCallbackFunction_, "SetCallbackFunction") &&
                   Resolve(getResultsString_, "GetResultsString");
  if (!all) {
    library_.unload();
    return false;
  }
  setAnswerCallback_ = reinterpret_cast<decltype(setAnswerCallback_)>(library_.resolve("SetAnswerCallback"));
  SCRIPT_INIT info{};
  getScriptInfo_(&info);
  group_ = FieldText(info.group, sizeof info.group);
  title_ = FieldText(info.title, sizeof info.title);
  name_ = FieldText(info.name, sizeof info.name);
  if (name_.isEmpty()) name_ = QFileInfo(path_).completeBaseName();
  if (title_.isEmpty()) title_ = name_;
  return true;
}

bool ExerciseModule::Initialize(QApplication* application, QScreen* screen) {
  if (initialize_ == nullptr || initialised_) return Usable();
  initResult_ = initialize_(reinterpret_cast<TApplication*>(application), reinterpret_cast<TScreen*>(screen));
  initialised_ = true;
  if (initResult_ != 0) {
    error_ = StartFailure(path_, reinterpret_cast<const char* (*)()>(library_.resolve("GetStartFailure")));
    return false;
  }
  return true;
}

void ExerciseModule::Finalize() {
  if (initialised_ && finalize_ != nullptr) {
    if (setCallbackFunction_ != nullptr) setCallbackFunction_(nullptr);
    if (setAnswerCallback_ != nullptr) setAnswerCallback_(nullptr);
    finalize_();
  }
  initialised_ = false;
  if (library_.isLoaded()) library_.unload();
  initialize_ = nullptr;
  showExerForm_ = nullptr;
  getExerFormAddress_ = nullptr;
  getPropFormAddress_ = nullptr;
  getPanelAddress_ = nullptr;
  finalize_ = nullptr;
  getScriptInfo_ = nullptr;
  setCallbackFunction_ = nullptr;
  getResultsString_ = nullptr;
  setAnswerCallback_ = nullptr;
}

// Asks only for initialised_, not Usable(), so the page can also be had from a module whose start
// failed.
QWidget* ExerciseModule::Panel() const {
  return initialised_ && getPanelAddress_ != nullptr ? static_cast<QWidget*>(getPanelAddress_()) : nullptr;
}

QWidget* ExerciseModule::ExerForm() const {
  return initialised_ && getExerFormAddress_ != nullptr ? static_cast<QWidget*>(getExerFormAddress_()) : nullptr;
}

int ExerciseModule::ShowExerForm(long first, long second) {
  if (!Usable()) return -1;
  ExerciseModule* const previous = g_running;
  g_running = this;
  const int result = showExerForm_(first, second);
  g_running = previous;
  return result;
}

void ExerciseModule::SetAnswerHandler(AnswerHandler handler) {
  answerHandler_ = std::move(handler);
  if (setAnswerCallback_ != nullptr) setAnswerCallback_(answerHandler_ ? &HostAnswerCallback : nullptr);
}

void ExerciseModule::SetCallback(TRN_RESULTS_CALLBACK callback) {
  if (initialised_ && setCallbackFunction_ != nullptr) setCallbackFunction_(callback);
}
