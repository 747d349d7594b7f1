// A Qt host that loads the module beside it with dlopen and knows it only through its public
// header. Runs one scenario (its argument) and prints what it saw as key=value lines:
//   boundary  the calling order, the description record, finalizing twice
//   missing   initialising without the archive, then two runs that close at once; says why it failed
//   run       one short training at the fast tempo, answered by key events, its answers taken
//   sound     the same with spoken feedback on, ended after the first answer (Esc at the 4th step)
// A second argument says how it ends: "leave" without FinalizeScriptForms and without dlclose, as a
// careless host would, "finalize" without dlclose, "unload" with dlclose alone; otherwise it
// finalizes and unloads the library before its QApplication goes, and says whether it is still loaded.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <string>

#include "hosts/HostLibrary.h"

namespace {

HostLibrary lib;
int callbacks = 0;
TRN_RESULTS last{};
std::string lastProps, lastScript;

void OnResults(TRN_RESULTS* results) {
  ++callbacks;
  std::memcpy(&last, results, sizeof last);
  lastProps = lib.GetResultsString(results->Props);
  lastScript = lib.GetResultsString(results->Script);
}

void Print(const char* key, long long value) { std::printf("%s=%lld\n", key, value); }

// The answers of the run, summed as the results record sums them.
struct AnswerSums {
  int count = 0, right = 0, corrections = 0, timedOut = 0;
  int afterResults = 0;  // answers that came after the run's record
  int outOfOrder = 0;    // numbers not 1, 2, 3, ...
  int withoutTask = 0;   // no key, no text or no right word among the offered ones
} answerSums;

void OnAnswer(TRN_ANSWER* a) {
  AnswerSums& s = answerSums;
  ++s.count;
  s.right += a->IsCorrect;
  s.corrections += a->CorrectionsUsed;
  s.timedOut += a->TimedOut;
  if (callbacks > 0) ++s.afterResults;
  if (a->Number != s.count) ++s.outOfOrder;
  const std::string rightWord = lib.GetResultsString(a->RightWord);
  bool offered = false;
  for (uint32_t w : a->Words) offered = offered || rightWord == lib.GetResultsString(w);
  if (a->TaskKey == 0 || std::strlen(lib.GetResultsString(a->Text)) == 0 || rightWord.empty() || !offered) ++s.withoutTask;
}

void PrintAnswers() {
  Print("answers", answerSums.count);
  Print("answers_right", answerSums.right);
  Print("answers_corrections", answerSums.corrections);
  Print("answers_timedout", answerSums.timedOut);
  Print("answers_after_results", answerSums.afterResults);
  Print("answers_out_of_order", answerSums.outOfOrder);
  Print("answers_without_task", answerSums.withoutTask);
  Print("corrections", last.Corrections);
  Print("timeexp", last.TimeExp);
}

void PrintRecord() {
  Print("callbacks", callbacks);
  Print("param1", last.HostParam1);
  Print("param2", last.HostParam2);
  Print("total", last.Total);
  Print("correct", last.Correct);
  Print("incorrect", last.Incorrect);
  Print("usrbreak", last.UsrBreak);
  Print("levelstart", last.LevelStart);
  std::printf("starttime=%.9f\n", last.StartTime);
  std::printf("props=%s\n", lastProps.c_str());
  std::printf("script=%s\n", lastScript.c_str());
}

TApplication* AsApplication(QApplication* app) { return reinterpret_cast<TApplication*>(app); }
TScreen* AsScreen(QScreen* screen) { return reinterpret_cast<TScreen*>(screen); }

int Boundary(QApplication& app) {
  // Before the forms: the description only; a run and the form addresses are refused.
  lib.GetScriptInfo(nullptr);
  SCRIPT_INIT info;
  std::memset(&info, 0xAA, sizeof info);
  lib.GetScriptInfo(&info);
  std::printf("info=");
  for (std::size_t i = 0; i < sizeof info; ++i) std::printf("%02x", reinterpret_cast<unsigned char*>(&info)[i]);
  std::printf("\n");
  Print("show_before_init", lib.ShowExerForm(1, 2));
  Print("exer_before_init", lib.GetExerFormAddress() != nullptr);
  Print("panel_before_init", lib.GetPanelAddress() != nullptr);
  Print("callback_before_init", lib.SetCallbackFunction(OnResults));

  Print("init", lib.InitializeScriptForms(AsApplication(&app), AsScreen(app.primaryScreen())));
  auto* panel = static_cast<QWidget*>(lib.GetPanelAddress());
  Print("panel", panel != nullptr && panel->objectName() == QLatin1String("Panel_Kormelandistavur"));
  Print("exer", lib.GetExerFormAddress() != nullptr);
  Print("prop", lib.GetPropFormAddress() != nullptr);

  lib.FinalizeScriptForms();
  lib.FinalizeScriptForms();
  Print("exer_after_finalize", lib.GetExerFormAddress() != nullptr);
  Print("panel_after_finalize", lib.GetPanelAddress() != nullptr);
  Print("show_after_finalize", lib.ShowExerForm(1, 2));
  Print("callbacks", callbacks);
  return 0;
}

int Missing(QApplication& app) {
  lib.SetCallbackFunction(OnResults);
  Print("init", lib.InitializeScriptForms(AsApplication(&app), AsScreen(app.primaryScreen())));
  // Windows-1250, as the module gives it.
  std::printf("failure=%s\n", lib.GetStartFailure != nullptr ? lib.GetStartFailure() : "(no export)");
  auto* panel = static_cast<QWidget*>(lib.GetPanelAddress());
  // The page is usable: its controls are there and take a value.
  auto* tempo = panel != nullptr ? panel->findChild<QComboBox*>(QStringLiteral("KormelandistavurCBSzybkosc")) : nullptr;
  if (tempo != nullptr) tempo->setCurrentIndex(2);
  Print("panel_usable", tempo != nullptr && tempo->currentIndex() == 2);
  Print("show", lib.ShowExerForm(7, 9));
  PrintRecord();
  Print("show2", lib.ShowExerForm(8, 10));
  PrintRecord();
  return 0;
}

void SendKey(int key) {
  QWidget* target = QApplication::focusWidget();
  if (target == nullptr) target = QApplication::activeModalWidget();
  if (target == nullptr) target = static_cast<QWidget*>(lib.GetExerFormAddress());
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

int Run(QApplication& app, bool withSound) {
  lib.SetCallbackFunction(OnResults);
  if (!withSound && (lib.SetAnswerCallback == nullptr || lib.SetAnswerCallback(OnAnswer) != 0)) return 6;
  Print("init", lib.InitializeScriptForms(AsApplication(&app), AsScreen(app.primaryScreen())));
  auto* panel = static_cast<QWidget*>(lib.GetPanelAddress());
  if (panel == nullptr) return 5;
  // Fast tempo, no sounds, no corrections: the shortest tasks a user can set.
  if (auto* tempo = panel->findChild<QComboBox*>(QStringLiteral("KormelandistavurCBSzybkosc"))) tempo->setCurrentIndex(2);
  for (const char* box : {"KormelandistavurCkInformacjaSluchowa", "KormelandistavurCkLiczbaPoprawek"}) {
    if (auto* check = panel->findChild<QCheckBox*>(QLatin1String(box))) check->setChecked(false);
  }
  if (auto* spoken = panel->findChild<QCheckBox*>(QStringLiteral("KormelandistavurCkInformacjaSluchowa"))) {
    spoken->setChecked(withSound);
  }

  // As a user would: now and then move down to another answer, put the answer under the cursor
  // into the gap and hand it in. The bar counts right and wrong answers as the user sees them;
  // once two tasks are answered (or after a minute at the most), Esc twice: the second closes
  // the form at once.
  auto count = [](const char* name) {
    auto* form = static_cast<QWidget*>(lib.GetExerFormAddress());
    auto* label = form != nullptr ? form->findChild<QLabel*>(QLatin1String(name)) : nullptr;
    return label != nullptr ? label->text().toInt() : 0;
  };
  int step = 0;
  QTimer driver;
  QObject::connect(&driver, &QTimer::timeout, [&] {
    ++step;
    if (step % 8 == 0) SendKey(Qt::Key_Down);
    if (step % 4 == 1) SendKey(Qt::Key_Insert);
    if (step % 4 == 2) SendKey(Qt::Key_Return);
    // With sound one answer is enough: it has sounded by the time the next step comes.
    if ((withSound && step >= 4) || count("LabelCorrect") + count("LabelFailed") >= 2 || step >= 200) {
      SendKey(Qt::Key_Escape);
      SendKey(Qt::Key_Escape);
    }
  });
  driver.start(300);
  Print("show", lib.ShowExerForm(3, 4));
  driver.stop();
  PrintRecord();
  if (!withSound) PrintAnswers();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string scenario = argc > 1 ? argv[1] : "";
  if (!OpenHostLibrary(&lib)) return 3;
  QApplication app(argc, argv);
  int rc = 2;
  if (scenario == "boundary") rc = Boundary(app);
  if (scenario == "missing") rc = Missing(app);
  if (scenario == "run") rc = Run(app, false);
  if (scenario == "sound") rc = Run(app, true);
  std::fflush(stdout);
  const std::string end = argc > 2 ? argv[2] : "";
  if (end != "leave" && end != "unload") lib.FinalizeScriptForms();
  if (end != "leave" && end != "finalize") {
    if (dlclose(lib.handle) != 0) return 4;
    // Whether dlclose really took the library out of the process (see c_host.c).
    char path[PATH_MAX];
    if (!HostLibraryPath(path, sizeof path)) return 3;
    void* again = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    std::printf("still_loaded=%d\n", again != nullptr);
    if (again != nullptr) dlclose(again);
  }
  return rc;
}
