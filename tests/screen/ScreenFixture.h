#pragma once
// A training form on the real settings form, over a small archive of known tasks in a temporary
// host folder, with a frozen clock, hand-driven timers, and recorders for sounds, messages and
// the results callback.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <map>
#include <set>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/TestFiles.h"
#include "components/CClock.h"
#include "components/ControlPanel.h"
#include "components/InfoPanel.h"
#include "components/TCleverLabel.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/HostDir.h"
#include "platform/KeyCodes.h"
#include "platform/MessageService.h"
#include "platform/Shape.h"
#include "platform/UpDown.h"
#include "platform/WavePlayer.h"
#include "screen/KormelandistavurForm.h"
#include "screen/KormelandistavurFormSeam.h"
#include "settings/PanelCont.h"

namespace screentest {

// Material as its author writes it; the archive holds it in Windows-1250 with CR LF.
// Sentence levels 0..2 (2 is the last one, never played), pair levels 3..5 (5 never played).
inline const char* const kSentences =
    "POZIOM\n"
    "1. Ala ma kota (psa, rybę, ptaka)\n"
    "2. Tomek je zupę (buty, lampę, drogę)\n"
    "3. Mama pije kawę (kamień, stół, okno)\n"
    "POZIOM\n"
    "1. Pies gryzie kość (chmurę, rzekę, ścianę)\n"
    "POZIOM\n"
    "1. Ogień jest gorący, a lód zimny (gorący, ciepły, miękki)\n";
inline const char* const kPairs =
    "POZIOM\n"
    "1. kot - miauczy, pies - szczeka (warczy, skomle, wyje)\n"
    "2. krowa - muczy, koń - rży (beczy, galopuje, gdacze)\n"
    "POZIOM\n"
    "1. kura - gdacze, kaczka - kwacze (pływa, gęga, muczy)\n"
    "POZIOM\n"
    "1. owca - beczy, świnia - chrząka (ryje, rży, miauczy)\n";

inline const std::vector<std::string> kSounds = {
    "Proszę wybrać właściwy wyraz.wav", "_ping_dobrze.wav",         "_ping_zle.wav",
    "proszę poprawić.wav",              "prawidłowe wykonanie.wav", "minął czas.wav"};

inline std::string MaterialBytes(const std::string& utf8) {
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return platform::ToCp1250(crlf);
}

// Each sound is the bytes "WAVE:" + its name, so that a recorded playing names its sound.
inline std::string BuildTestArchive(const std::string& sentences = kSentences, const std::string& pairs = kPairs) {
  std::vector<testfiles::Entry> entries;
  if (!sentences.empty()) entries.push_back({"qev_Kormelandistavur_zdania.txt", MaterialBytes(sentences), 1});
  if (!pairs.empty()) entries.push_back({"qev_Kormelandistavur_poziomy.txt", MaterialBytes(pairs), 1});
  for (const std::string& sound : kSounds) entries.push_back({platform::ToCp1250(sound), "WAVE:" + sound, 3});
  return testfiles::BuildArchive(entries);
}

// Every record the callback received, with its properties text.
struct Delivered {
  TRN_RESULTS record;
};
inline std::vector<Delivered>& DeliveredRecords() {
  static std::vector<Delivered> records;
  return records;
}
inline void CaptureResults(TRN_RESULTS* results) { DeliveredRecords().push_back({*results}); }

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TKormelandistavurMainForm::SetManualTimersForTesting(true);
    platform::SetHostDirectory(dir.str());
    platform::SetNowForTesting(platform::EncodeDateTime(2026, 12, 22, 10, 0, 0));
    DeliveredRecords().clear();
    testfiles::WriteBytes(dir.file("qev_Kormelandistavur.dat"), BuildTestArchive());
    settings = std::make_unique<TKormelandistavurPanelForm>();
  }
  void TearDown() override {
    form.reset();
    settings.reset();
    platform::ResetClock();
    platform::SetHostDirectory("");
    TKormelandistavurMainForm::SetManualTimersForTesting(false);
  }

  // --- Settings, on the real page ---
  template <class T>
  T* Control(const char* name) const {
    T* found = settings->Panel_Kormelandistavur->findChild<T*>(QStringLiteral("Kormelandistavur") +
                                                                QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  void Check(const char* box, bool on) { Control<QAbstractButton>(box)->setChecked(on); }
  void SetField(const char* edit, int value) { Control<QLineEdit>(edit)->setText(QString::number(value)); }
  void SetTempo(int tempo) { Control<QComboBox>("CBSzybkosc")->setCurrentIndex(tempo - 1); }
  // Sound and level messages on, no corrections, no reaction time: each test turns on its own.
  void PlainSettings(int tempo = 1) {
    SetTempo(tempo);
    Check("CkInformacjaSluchowa", true);
    Check("CkInformacjaWzrokowa", true);
    Check("CkLiczbaPoprawek", false);
    Check("CkCzasReakcji", false);
  }

  // --- The form ---
  void MakeForm() {
    form = std::make_unique<TKormelandistavurMainForm>(*settings);
    ASSERT_FALSE(form->loadFailed);
    form->engine().Seed(7);
    form->resultsCallback = &CaptureResults;
  }
  // Shows the form (FormShow) and ticks through the opening instruction to the first task.
  void StartRun() {
    if (!form) MakeForm();
    form->show();
    ASSERT_TRUE(form->running());
    ASSERT_EQ(State(), RunState::Starting);
    while (State() == RunState::Starting) Tick();
    ASSERT_EQ(State(), RunState::Running);
    sounds.calls.clear();
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n && form->running(); ++i) {
      platform::AdvanceSeconds(1);
      Drive(*form).TimerSecTimer();
    }
  }
  // Ticks until the form closes; the number of ticks, or -1 after `limit`.
  int TicksToClose(int limit = 100) {
    for (int i = 1; i <= limit; ++i) {
      Tick();
      if (!form->running()) return i;
    }
    return -1;
  }

  CCwiczenie& Task() { return form->engine().task; }
  RunState State() { return form->run().state(); }
  ControlPanel& Bar() { return *form->controlPanel; }
  // The bar's status message, empty when none is shown.
  std::string Status() {
    const QLabel* status = form->controlPanel ? form->controlPanel->status.data() : nullptr;
    if (status == nullptr || status->isHidden()) return {};
    return status->text().trimmed().toStdString();
  }
  bool ButtonShown(const char* name) {
    ControlPanel& bar = Bar();
    const ControlButton* button = std::string(name) == "PTak" ? bar.PTak.data()
                                  : std::string(name) == "PNie" ? bar.PNie.data()
                                                                : bar.PGotowe.data();
    return button != nullptr && button->isVisibleTo(&bar) && bar.isVisible();
  }
  std::string Text(int col, int row) { return form->MarkLabel(col, row)->text().toStdString(); }
  std::string Info() { return form->LInfo->text().toStdString(); }

  // The answer cell (row) holding the text.
  int AnswerRowOf(const std::string& answer) {
    for (int r = 0; r < 4; ++r) {
      if (Text(2, r) == answer) return r;
    }
    ADD_FAILURE() << "no answer cell holds " << answer;
    return 0;
  }
  int WrongAnswerRow() {
    for (int r = 0; r < 4; ++r) {
      if (Text(2, r) != Task().answers[3]) return r;
    }
    return 0;
  }
  // Moves the cursor to the answer and inserts it, as the mouse and TAK do.
  void Insert(int row) {
    Drive(*form).PlaceCursor(2, row);
    Drive(*form).FormKeyDown(platform::kKeyInsert);
  }
  void AnswerAndHandIn(bool right) {
    Insert(right ? AnswerRowOf(Task().answers[3]) : WrongAnswerRow());
    Drive(*form).FormKeyDown(platform::kKeyEnter);
    Drive(*form).TimerOpoznienieTimer();  // the key-repeat lock ends
  }

  // Names of the sounds played since the last clear, in order.
  std::vector<std::string> Played() {
    std::vector<std::string> names;
    for (const auto& call : sounds.calls) {
      if (call.kind != platform::RecordingWavePlayer::Call::Memory) continue;
      const std::string data(call.data.begin(), call.data.end());
      names.push_back(data.rfind("WAVE:", 0) == 0 ? data.substr(5) : "?");
    }
    return names;
  }

  testfiles::TempDir dir;
  platform::ScopedWaveRecorder sounds;
  platform::ScopedMessageRecorder messages;
  std::unique_ptr<TKormelandistavurPanelForm> settings;
  std::unique_ptr<TKormelandistavurMainForm> form;
};

}  // namespace screentest
