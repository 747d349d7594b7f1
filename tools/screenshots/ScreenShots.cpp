// The training screen in the states a user meets during a run, on the built archive's material.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "components/ControlPanel.h"
#include "platform/Clock.h"
#include "platform/HostDir.h"
#include "platform/KeyCodes.h"
#include "platform/MessageService.h"
#include "platform/WavePlayer.h"
#include "screen/KormelandistavurForm.h"
#include "screen/KormelandistavurFormSeam.h"
#include "settings/PanelCont.h"
#include "tools/screenshots/Shots.h"

namespace {

using Form = TKormelandistavurMainForm;

// A run on a copy of the built archive (the tool runs in the build folder), silent, with a
// frozen clock and the ticks given by hand.
class Run {
 public:
  // The host folder, the player, the message service, the clock and manual timers are set before
  // the settings page and the form are built, so both find them in place from their first line on.
  // Later ticks move on from the fixed start time, which keeps the times in a picture the same
  // from one rendering to the next.
  explicit Run(const std::function<void(TKormelandistavurPanelForm&)>& configure = {}) {
    QFile::copy(QStringLiteral("bin/qev_Kormelandistavur.dat"), dir_.filePath(QStringLiteral("qev_Kormelandistavur.dat")));
    platform::SetHostDirectory(dir_.path().toStdString());
    platform::SetWavePlayer(&player_);
    platform::SetMessageService(&messages_);
    platform::SetNowForTesting(platform::EncodeDateTime(2026, 3, 5, 10, 15, 0));
    Form::SetManualTimersForTesting(true);
    settings = std::make_unique<TKormelandistavurPanelForm>();
    form = std::make_unique<Form>(*settings);
    // The page as a user would set it: reaction time with its clock, everything on the bar.
    Set("CkCzasReakcji", true);
    Field("ECzasReakcji", "2");
    Combo("CBInfoPanel", 2);
    Combo("CBSzybkosc", 0);
    // Runs after the defaults above, so a shot can override them, and before show(), so the form
    // first appears with the shot's own settings.
    if (configure) configure(*settings);
    // A fixed seed makes whatever the engine draws at random repeat between renderings.
    form->engine().Seed(11);
    form->show();
  }
  ~Run() {
    // The form holds a reference to the settings page, so it goes first. The player and message
    // service are detached here because the globals point at members that are destroyed right
    // after this body.
    form.reset();
    settings.reset();
    Form::SetManualTimersForTesting(false);
    platform::SetWavePlayer(nullptr);
    platform::SetMessageService(nullptr);
    platform::ResetClock();
    platform::SetHostDirectory("");
  }

  void Set(const char* name, bool on) { Find<QAbstractButton>(name)->setChecked(on); }
  void Field(const char* name, const char* text) { Find<QLineEdit>(name)->setText(QString::fromLatin1(text)); }
  void Combo(const char* name, int index) { Find<QComboBox>(name)->setCurrentIndex(index); }

  void Tick(int n = 1) {
    // Each round moves the clock one second before calling the timer handler, so the handler sees
    // the new time. Once the form stops running, the remaining ticks are dropped.
    for (int i = 0; i < n && form->running(); ++i) {
      platform::AdvanceSeconds(1);
      Drive(*form).TimerSecTimer();
    }
  }
  RunState State() const { return form->run().state(); }
  void ToTask() {
    while (State() == RunState::Starting) Tick();
  }
  // A few seconds of thinking, so that the clock and the times have moved.
  void Think(int seconds) { Tick(seconds); }
  // Looks for the first of four rows whose text equals answers[3], or with right false the first
  // that differs. If the right answer stands in row 0, RowOf(false) gives 1; if it stands in row
  // 2, it gives 0.
  int RowOf(bool right) const {
    const CCwiczenie& t = form->engine().task;
    for (int r = 0; r < 4; ++r) {
      if ((form->MarkLabel(2, r)->text().toStdString() == t.answers[3]) == right) return r;
    }
    // Reached when no row fits the request; the caller then works with row 0.
    return 0;
  }
  // Puts the word in without handing it in; HandIn adds the Enter key.
  void Insert(bool right) {
    Drive(*form).PlaceCursor(2, RowOf(right));
    Drive(*form).FormKeyDown(platform::kKeyInsert);
  }
  void HandIn(bool right) {
    Insert(right);
    Drive(*form).FormKeyDown(platform::kKeyEnter);
    // With manual timers the handler is called here by hand, straight after the key.
    Drive(*form).TimerOpoznienieTimer();
  }
  // Returns at once if the state already holds. The limit of 60 ticks keeps a state that is not
  // reached from hanging the tool; the shot then goes on with the state it has.
  void Until(RunState state) {
    for (int i = 0; i < 60 && State() != state; ++i) Tick();
  }
  bool Save(const QString& folder, const char* name) { return shots::Save(*form, folder, QString::fromLatin1(name)); }

  std::unique_ptr<TKormelandistavurPanelForm> settings;
  std::unique_ptr<Form> form;

 private:
  template <class T>
  T* Find(const char* name) {
    // Callers pass the name without its prefix: "ECzasReakcji" looks up
    // "KormelandistavurECzasReakcji". Both name and widget type must match, since findChild
    // otherwise gives null and the callers use the result directly.
    return settings->Panel_Kormelandistavur->findChild<T*>(QStringLiteral("Kormelandistavur") + QLatin1String(name));
  }
  QTemporaryDir dir_;
  platform::RecordingWavePlayer player_;
  platform::RecordingMessageService messages_;
};

}  // namespace

KV_SHOT("screen-start", 1024, 768) {
  Run run;
  return run.Save(folder, "screen-start");
}

KV_SHOT("screen-sentence", 1024, 768) {
  Run run;
  run.ToTask();
  run.Think(40);
  return run.Save(folder, "screen-sentence");
}

KV_SHOT("screen-pairs", 1024, 768) {
  // The first level of the word pairs follows the sentence levels.
  Run run([](TKormelandistavurPanelForm& page) { page.SetText("EPoziom", "15"); });
  run.ToTask();
  run.Think(25);
  return run.Save(folder, "screen-pairs");
}

KV_SHOT("screen-gap", 1024, 768) {
  Run run;
  run.ToTask();
  run.Think(30);
  run.Insert(true);
  return run.Save(folder, "screen-gap");
}

KV_SHOT("screen-right", 1024, 768) {
  Run run;
  run.ToTask();
  run.Think(12);
  run.HandIn(true);
  run.Until(RunState::Feedback);
  return run.Save(folder, "screen-right");
}

KV_SHOT("screen-wrong", 1024, 768) {
  Run run;
  run.ToTask();
  run.Think(12);
  run.HandIn(false);
  run.Until(RunState::Feedback);
  return run.Save(folder, "screen-wrong");
}

KV_SHOT("screen-correct-it", 1024, 768) {
  // The same wrong answer as in "screen-answer", but with this box checked the shot waits for
  // Correcting; unchecked, it waits for ShowingAnswer.
  Run run([](TKormelandistavurPanelForm& page) { page.CkLiczbaPoprawek->setChecked(true); });
  run.ToTask();
  run.Think(12);
  run.HandIn(false);
  run.Until(RunState::Correcting);
  return run.Save(folder, "screen-correct-it");
}

KV_SHOT("screen-answer", 1024, 768) {
  Run run([](TKormelandistavurPanelForm& page) { page.CkLiczbaPoprawek->setChecked(false); });
  run.ToTask();
  run.Think(12);
  run.HandIn(false);
  run.Until(RunState::ShowingAnswer);
  return run.Save(folder, "screen-answer");
}

KV_SHOT("screen-pause", 1024, 768) {
  Run run([](TKormelandistavurPanelForm& page) { page.CkLiczbaPoprawek->setChecked(false); });
  run.ToTask();
  for (bool right : {true, true, false}) {
    run.Think(9);
    run.HandIn(right);
    // Ticks through what follows an answer, so the next one is given to a running task. The last
    // pass does the same before the pause.
    run.Until(RunState::Running);
  }
  run.Think(5);
  Drive(*run.form).FormKeyDown(platform::kKeyPause);
  return run.Save(folder, "screen-pause");
}

KV_SHOT("screen-level", 1024, 768) {
  Run run([](TKormelandistavurPanelForm& page) { page.CkInformacjaZmianyPoziomu->setChecked(true); });
  run.ToTask();
  run.Think(8);
  run.HandIn(true);
  // Written after the answer is handed in and before the ticks that lead to the message, so one
  // task is enough for this picture.
  run.form->engine().levelChange = 'N';
  run.Until(RunState::LevelMessage);
  return run.Save(folder, "screen-level");
}

KV_SHOT("screen-end", 1024, 768) {
  Run run;
  run.ToTask();
  run.Think(8);
  Drive(*run.form).FormKeyDown(platform::kKeyEscape);
  // Gives the timer handler one call after Escape, provided the form is still running.
  run.Tick();
  return run.Save(folder, "screen-end");
}

KV_SHOT("screen-sentence-1080", 1920, 1080) {
  // Same seed, steps and thinking time as "screen-sentence", so the two shots differ in screen
  // size alone.
  Run run;
  run.ToTask();
  run.Think(40);
  return run.Save(folder, "screen-sentence-1080");
}

// Qt's scale factor 2 on 1920 x 1080: the letters below the line stay inside their boxes.
KV_SHOT_SCALED("screen-sentence-1080-x2", 1920, 1080, 2) {
  Run run;
  run.ToTask();
  run.Think(40);
  run.Insert(true);
  return run.Save(folder, "screen-sentence-1080-x2");
}
