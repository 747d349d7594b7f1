// The host program's windows: the main window, the settings dialog with the module's page,
// the results of a run beside the previous one, and the history of a few runs.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QToolButton>

#include <cstdio>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include "host/ClassView.h"
#include "host/DatabaseDialog.h"
#include "host/FileDialogs.h"
#include "host/HistoryView.h"
#include "host/HostContext.h"
#include "host/Localization.h"
#include "host/MainWindow.h"
#include "host/ProgressReport.h"
#include "host/ResultsView.h"
#include "host/SettingsDialog.h"
#include "host/StoreMessage.h"
#include "host/UserDialog.h"
#include "platform/Clock.h"
#include "settings/PanelCont.h"
#include "tools/screenshots/HostSamples.h"
#include "tools/screenshots/Shots.h"

namespace shots {

// Everything follows from n by plain arithmetic, so a picture is the same each time it is made.
// Run 6 has 26 right and 6 wrong of 32, which is what RunAnswers in AnswerShots.cpp lists task by
// task; a change to the formulas here has to be carried over there.
RunRecord SampleRun(int n) {
  RunRecord r;
  // Run n falls on day 1 + n of December, so the runs are in order of date: run 6 is on the 7th at
  // 16:11:12.
  r.StartTime = platform::EncodeDateTime(2026, 12, 1 + n, 16, 5 + n, 12);
  // Durations are kept as fractions of a day, hence the division by the 86400 seconds of one. Run
  // 6 lasts 540 + 102 = 642 seconds.
  r.CzasPracy = (540.0 + 17 * n) / 86400.0;
  // Every third run has one pause of 31 seconds; the count in Pauses below uses the same
  // condition, and the two must stay in step.
  r.PauseTime = (n % 3 == 0 ? 31.0 : 0.0) / 86400.0;
  r.HostParam1 = 1;
  r.HostParam2 = n;
  // Whole-number division makes the levels climb in steps, with the last level above the first:
  // run 1 goes from 1 to 2, run 6 from 4 to 6, run 8 from 5 to 8.
  r.LevelStart = 1 + n / 2;
  r.LevelStop = 2 + (n * 3) / 4;
  r.Correct = 14 + 2 * n - (n % 3);
  r.Incorrect = 9 - n / 2;
  // Taken from the two counts above, so the three cannot disagree; NegativeRun changes the counts
  // and has to set the total again itself.
  r.Total = r.Correct + r.Incorrect;
  r.TimeExp = n % 2;
  r.Pauses = n % 3 == 0 ? 1 : 0;
  r.Corrections = 6 - n / 2;
  // The n % 3 term makes the rise uneven without turning it into a fall: runs 3 to 6 score 64.5,
  // 67, 69.5 and 81.
  r.Score = 48.0f + 5.5f * static_cast<float>(n) - static_cast<float>(n % 3) * 3.0f;
  r.MinTime = 2;
  r.MaxTime = 14.0f - static_cast<float>(n) / 2;
  // The average falls more slowly than the longest time and stays between it and the shortest for
  // the runs used here: run 6 has 2, 4.6 and 11.
  r.AvgTime = 6.4f - 0.3f * static_cast<float>(n);
  r.Props = QStringLiteral("KormelandistavurCBInfoPanel=poziom; KormelandistavurCBSzybkosc=normalne; "
                           "KormelandistavurCkCzasReakcji=0; KormelandistavurECzasTreningu=10; ");
  r.Percent = 100;
  return r;
}

// Sets the limits that the page would get from the material, so no archive has to be read. The
// parts have 14 and 8 levels, as in GroupAnalysis of AnswerShots.cpp, and 22 is their sum; the
// three numbers change together.
void AsLoaded(TKormelandistavurPanelForm& form) {
  form.SetLevelMaximum(1, 14);
  form.SetLevelMaximum(2, 8);
  form.SetLevelMaximum(0, 22);
  form.SetMaximum("UDPoziom", 22);
}

}  // namespace shots

namespace {

using shots::AsLoaded;
using shots::SampleRun;

// The main window over the modules of a folder, Zosia practising.
bool SaveMainWindow(const QString& modules, const QString& folder, const QString& name) {
  // The order of these declarations matters at the end: the window goes first, then the context it
  // was given, and the folder with the database last.
  QTemporaryDir data;
  HostContext context;
  // The store is opened, the modules loaded and the user set before the window is made, so the
  // window starts from a complete context.
  context.store.Open(data.filePath(QStringLiteral("trening.sqlite")));
  context.LoadModules(modules, qApp, QGuiApplication::primaryScreen());
  context.SetUser(QStringLiteral("Zosia"));
  MainWindow window(context);
  window.show();
  // The picture names the database where a user's copy keeps it, not this run's scratch folder.
  window.statusBar()->showMessage(QStringLiteral("Baza wyników: ~/.local/share/trening/trening.sqlite"));
  return shots::Save(window, folder, name);
}

}  // namespace

KV_SHOT("trening-main", 1024, 768) {
  // The modules beside the program, and one broken file to show how a failure reads.
  QTemporaryDir modules;
  const QString real = QStringLiteral(KV_BIN_DIR "/qev_Kormelandistavur.so");
  // Without a built module the fake one takes its place, so the list still has a module beside the
  // broken file.
  if (QFile::exists(real)) {
    QFile::link(real, modules.filePath(QStringLiteral("qev_Kormelandistavur.so")));
  } else {
    QFile::copy(QStringLiteral(KV_BUILD_DIR "/tests/fake-modules/qev_Fake.so"), modules.filePath(QStringLiteral("qev_Fake.so")));
  }
  QFile broken(modules.filePath(QStringLiteral("qev_Ortografia.so")));
  broken.open(QIODevice::WriteOnly);
  // Plain text under a library's name: the system's loader refuses it, which gives the failure to
  // show. The file is closed before the modules are loaded, as the text may still be in the buffer
  // until then.
  broken.write("to nie jest biblioteka");
  broken.close();
  return SaveMainWindow(modules.path(), folder, QStringLiteral("trening-main"));
}

KV_SHOT("trening-settings", 1024, 768) {
  // The page belongs to the form, and the dialog only borrows it, so the form is declared first
  // and outlives the dialog.
  TKormelandistavurPanelForm form;
  AsLoaded(form);
  SettingsDialog dialog(form.Panel_Kormelandistavur, QStringLiteral("Ustawienia: Kormelandistavur (Zosia)"));
  dialog.show();
  const bool ok = shots::Save(dialog, folder, QStringLiteral("trening-settings"));
  // Closed only after the picture, since done hides the dialog; the result of the saving is kept
  // in ok meanwhile.
  dialog.done(QDialog::Accepted);
  return ok;
}

KV_SHOT("trening-results", 1024, 768) {
  RunRecord run = SampleRun(6);
  // The sixth run, but broken off by the learner, so the window has that to tell as well.
  run.UsrBreak = true;
  TKormelandistavurPanelForm form;
  AsLoaded(form);
  ResultsView view(QStringLiteral("Zosia: Kormelandistavur, trening nr 6"), run, SampleRun(5),
                   QStringLiteral("Zapisano w bazie wyników: ~/.local/share/trening/trening.sqlite"),
                   form.Panel_Kormelandistavur);
  view.show();
  bool ok = shots::Save(view, folder, QStringLiteral("trening-results"));
  // The same window serves for a second picture with the details opened. It keeps its width and is
  // made 720 high, which still fits a screen of 768.
  view.detailsButton()->click();
  view.resize(view.width(), 720);
  // Save stands before ok in the condition, so the second picture is written even when the first
  // failed, and a failure of either is reported.
  ok = shots::Save(view, folder, QStringLiteral("trening-results-details")) && ok;
  return ok;
}

// The results at once, while the database is still being written to.
KV_SHOT("trening-results-saving", 1024, 768) {
  // The title has no training number here and no settings page is passed, unlike in the results
  // shown after saving.
  ResultsView view(QStringLiteral("Zosia: Kormelandistavur"), SampleRun(6), SampleRun(5),
                   QStringLiteral("Zapisywanie wyniku…"));
  view.show();
  return shots::Save(view, folder, QStringLiteral("trening-results-saving"));
}

KV_SHOT("trening-results-empty", 1024, 768) {
  // A run broken off after four seconds. Only the fields below are set and the rest keep
  // RunRecord's defaults. The start level of 100 lies above the 22 levels there are, and the
  // shortest time of 60 seconds is longer than the run, so the picture shows what the window makes
  // of values that no answer stands behind.
  RunRecord run;
  run.StartTime = platform::EncodeDateTime(2026, 12, 9, 16, 2, 40);
  run.CzasPracy = 4.0 / 86400.0;
  run.HostParam2 = 9;
  run.LevelStart = 100;
  run.MinTime = 60;
  run.UsrBreak = true;
  ResultsView view(QStringLiteral("Zosia: Kormelandistavur, trening nr 9"), run, SampleRun(8),
                   QStringLiteral("Zapisano w bazie wyników: ~/.local/share/trening/trening.sqlite"));
  view.show();
  return shots::Save(view, folder, QStringLiteral("trening-results-empty"));
}

// A class of a few learners in one database, each with a course of their own.
struct SampleClass {
  SampleClass() {
    store.Open(data.filePath(QStringLiteral("trening.sqlite")));
    // The step is the change of score from run to run. Together the learners give a rise, a fall,
    // a nearly level course, a single run and no run at all, and a name with Polish letters.
    const struct {
      const char* name;
      int runs;
      float step;
    } learners[] = {{"Zosia", 8, 5.5f}, {"Antek", 5, -3.0f}, {"Łucja Żółć", 6, 0.2f}, {"Bartek", 1, 0},
                    {"Maja", 0, 0}, {"Igor", 4, 7.0f}};
    for (const auto& l : learners) {
      // The database starts empty, so this call is also what brings the learner into it; Maja is
      // there although the loop below adds nothing for her.
      const auto user = store.UserNamed(QString::fromUtf8(l.name));
      for (int n = 1; n <= l.runs; ++n) {
        RunRecord r = SampleRun(n);
        // SampleRun puts 1 here for everyone; the record must carry the id of the learner it is
        // stored under.
        r.HostParam1 = user->id;
        // Replaces the sample's score with the learner's own course; the id shifts the courses
        // apart a little. With an id of 1, Zosia's eighth run would score 55 + 44 + 1 = 100.
        r.Score = 55.0f + l.step * static_cast<float>(n) + static_cast<float>(user->id);
        store.AddRun(user->id, QStringLiteral("Kormelandistavur"), n, r);
      }
    }
  }
  // Must stay above the store: members are destroyed in reverse order, so the folder is removed
  // only after the store is gone.
  QTemporaryDir data;
  ResultsStore store;
};

KV_SHOT("trening-class", 1024, 768) {
  SampleClass sample;
  ClassView view(sample.store, QStringLiteral("Kormelandistavur"));
  view.show();
  return shots::Save(view, folder, QStringLiteral("trening-class"));
}

// The printed report, rendered from its PDF as a reader's viewer shows it.
KV_SHOT("trening-report", 1024, 768) {
  SampleClass sample;
  const auto user = sample.store.UserNamed(QStringLiteral("Zosia"));
  QList<RunRecord> runs;
  // The report takes bare records, so each is lifted out of the entry the store returns.
  for (const auto& r : sample.store.Runs(user->id, QStringLiteral("Kormelandistavur"))) runs << r.record;
  const QString pdf = sample.data.filePath(QStringLiteral("raport.pdf"));
  QString error;
  if (!progressreport::Write(pdf, QStringLiteral("Zosia"), QStringLiteral("Kormelandistavur"), runs, &error)) {
    std::fprintf(stderr, "report: %s\n", qPrintable(error));
    return false;
  }
  const QString prefix = sample.data.filePath(QStringLiteral("page"));
  // execute waits for the program to end and gives a negative number when it cannot be started, so
  // a missing pdftoppm ends here as well as a failed one. With -singlefile only the first page is
  // drawn, and its file gets no page number; the name read below relies on that.
  if (QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("90"),
                                                    QStringLiteral("-singlefile"), pdf, prefix}) != 0) {
    std::fprintf(stderr, "report: pdftoppm failed (poppler-utils)\n");
    return false;
  }
  // The picture is read while the sample still exists, as the PDF and the page lie in its scratch
  // folder.
  return shots::SaveImage(QImage(prefix + QStringLiteral(".png")), folder, QStringLiteral("trening-report"));
}

KV_SHOT("trening-history", 1024, 768) {
  QTemporaryDir data;
  ResultsStore store;
  if (!store.Open(data.filePath(QStringLiteral("trening.sqlite")))) return false;
  const auto user = store.UserNamed(QStringLiteral("Zosia"));
  // The runs go into the database and are read back, so the window shows what the store returns
  // and not the samples themselves.
  for (int n = 1; n <= 8; ++n) store.AddRun(user->id, QStringLiteral("Kormelandistavur"), n, SampleRun(n));
  QList<RunRecord> runs;
  for (const auto& r : store.Runs(user->id, QStringLiteral("Kormelandistavur"))) runs << r.record;
  HistoryView view(QStringLiteral("Zosia"), QStringLiteral("Kormelandistavur"), runs);
  view.show();
  return shots::Save(view, folder, QStringLiteral("trening-history"));
}

// Historia while the school's server does not answer: what waits on this computer, and why.
KV_SHOT("trening-history-unavailable", 1024, 768) {
  HistoryView view(QStringLiteral("Zosia"), QStringLiteral("Kormelandistavur"), {});
  // The window opens with no runs and gets the two waiting ones afterwards, together with the note
  // on why the others are not there.
  view.SetRuns({SampleRun(7), SampleRun(8)},
               HistoryView::UnavailableNote());
  view.show();
  return shots::Save(view, folder, QStringLiteral("trening-history-unavailable"));
}

KV_SHOT("trening-damaged", 640, 480) {
  // An exercise whose archive was cut short in copying: the reason under the list, whole.
  QTemporaryDir modules;
  const QString module = modules.filePath(QStringLiteral("qev_Kormelandistavur.so"));
  // The fake module takes the real one's name, so the list shows the exercise under it and the
  // shortened archive beside it matches.
  QFile::copy(QStringLiteral(KV_BUILD_DIR "/tests/fake-modules/qev_FakeInitFails.so"), module);
  QFile whole(QStringLiteral(KV_BIN_DIR "/qev_Kormelandistavur.dat"));
  QFile cut(modules.filePath(QStringLiteral("qev_Kormelandistavur.dat")));
  // Only the first 400000 bytes are copied. When the whole archive cannot be opened, the second
  // file is not even created.
  if (whole.open(QIODevice::ReadOnly) && cut.open(QIODevice::WriteOnly)) cut.write(whole.read(400000));
  // Closed before the modules are loaded, so that all the bytes meant to be there are on the disk.
  cut.close();
  return SaveMainWindow(modules.path(), folder, QStringLiteral("trening-damaged"));
}

namespace {

// A first training gone wrong: no right answer, two corrections, a score below 0.
RunRecord NegativeRun() {
  // What is not set below stays as in run 9: the date, the length of 693 seconds and the one pause
  // of 31.
  RunRecord run = SampleRun(9);
  run.Correct = 0;
  run.Incorrect = 1;
  run.Total = 1;
  run.TimeExp = 0;
  run.Corrections = 2;
  run.LevelStart = run.LevelStop = 1;
  run.Score = -71.43f;
  // With a single answer the shortest, the longest and the average time are the same.
  run.MinTime = run.MaxTime = run.AvgTime = 11;
  return run;
}

// Zosia's eight runs and the one that went wrong, as the history shows them.
QList<RunRecord> RunsWithANegativeScore(ResultsStore& store) {
  const auto user = store.UserNamed(QStringLiteral("Zosia"));
  for (int n = 1; n <= 8; ++n) store.AddRun(user->id, QStringLiteral("Kormelandistavur"), n, SampleRun(n));
  // Stored as number 9, right after the good runs: the score drops from 86 to -71.43, so the
  // history has to find room on both sides of 0.
  store.AddRun(user->id, QStringLiteral("Kormelandistavur"), 9, NegativeRun());
  QList<RunRecord> runs;
  for (const auto& r : store.Runs(user->id, QStringLiteral("Kormelandistavur"))) runs << r.record;
  return runs;
}

}  // namespace

KV_SHOT("trening-results-negative", 1024, 768) {
  ResultsView view(QStringLiteral("Zosia: Kormelandistavur, trening nr 9"), NegativeRun(), SampleRun(8),
                   QStringLiteral("Zapisano w bazie wyników: ~/.local/share/trening/trening.sqlite"));
  view.show();
  return shots::Save(view, folder, QStringLiteral("trening-results-negative"));
}

// Every window at QT_SCALE_FACTOR=2 on 1024 x 768: read as a user with large letters would.
KV_SHOT_SCALED("trening-history-scale2", 1024, 768, 2) {
  QTemporaryDir data;
  ResultsStore store;
  if (!store.Open(data.filePath(QStringLiteral("trening.sqlite")))) return false;
  HistoryView view(QStringLiteral("Zosia"), QStringLiteral("Kormelandistavur"), RunsWithANegativeScore(store));
  view.show();
  return shots::Save(view, folder, QStringLiteral("trening-history-scale2"));
}

KV_SHOT_SCALED("scale2-results", 1024, 768, 2) {
  TKormelandistavurPanelForm form;
  AsLoaded(form);
  ResultsView view(QStringLiteral("Zosia: Kormelandistavur, trening nr 9"), NegativeRun(), SampleRun(8),
                   QStringLiteral("Zapisano w bazie wyników: ~/.local/share/trening/trening.sqlite"),
                   form.Panel_Kormelandistavur);
  view.show();
  bool ok = shots::Save(view, folder, QStringLiteral("scale2-results"));
  view.detailsButton()->click();
  // Lets the layout take in the opened details first; without it the scroll bar's maximum could
  // still be that of the shorter page, and the picture would stop above the record.
  QApplication::processEvents();
  // Scrolled down to the record, as a reader would.
  if (auto* area = view.findChild<QScrollArea*>()) area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  return shots::Save(view, folder, QStringLiteral("scale2-results-details")) && ok;
}

KV_SHOT_SCALED("scale2-class", 1024, 768, 2) {
  SampleClass sample;
  ClassView view(sample.store, QStringLiteral("Kormelandistavur"));
  view.show();
  return shots::Save(view, folder, QStringLiteral("scale2-class"));
}

KV_SHOT_SCALED("scale2-user", 1024, 768, 2) {
  UserDialog dialog({QStringLiteral("Zosia"), QStringLiteral("Antek"), QStringLiteral("Łucja Żółć")}, QStringLiteral("Zosia"));
  dialog.show();
  return shots::Save(dialog, folder, QStringLiteral("scale2-user"));
}

KV_SHOT_SCALED("scale2-settings", 1024, 768, 2) {
  TKormelandistavurPanelForm form;
  AsLoaded(form);
  SettingsDialog dialog(form.Panel_Kormelandistavur, QStringLiteral("Ustawienia: Kormelandistavur (Zosia)"));
  dialog.show();
  return shots::Save(dialog, folder, QStringLiteral("scale2-settings"));
}

KV_SHOT_SCALED("scale2-database", 1024, 768, 2) {
  DatabaseDialog dialog(StoreTarget::Parse(QStringLiteral("/home/zosia/.local/share/trening/trening.sqlite")));
  dialog.show();
  return shots::Save(dialog, folder, QStringLiteral("scale2-database"));
}

KV_SHOT_SCALED("scale2-main", 1024, 768, 2) {
  QTemporaryDir modules;
  const QString real = QStringLiteral(KV_BIN_DIR "/qev_Kormelandistavur.so");
  // Just the one module this time, with no broken file beside it.
  QFile::link(real, modules.filePath(QStringLiteral("qev_Kormelandistavur.so")));
  return SaveMainWindow(modules.path(), folder, QStringLiteral("scale2-main"));
}

// The save dialog in its details view: dates and sizes in Polish even under the C locale.
KV_SHOT_SCALED("scale2-save", 1024, 768, 2) {
  // Comes before the dialogs are made, so that they are built with the Polish texts and formats
  // already in place.
  localization::UsePolish(*qApp);
  QTemporaryDir data;
  QFile csv(data.filePath(QStringLiteral("historia-Zosia.csv")));
  csv.open(QIODevice::WriteOnly);
  // Some content, so that the size column has more than 0 to show; closing the file below makes
  // the size final before the dialog reads the folder.
  csv.write(QByteArray(2300, 'x'));
  csv.close();
  // Made without a parent, so nothing else would delete the dialog; the same holds for the two
  // after it.
  std::unique_ptr<QFileDialog> dialog(filedialogs::MakeSaveDialog(
      nullptr, QStringLiteral("Eksport historii"), QStringLiteral("historia-Zosia.csv"), QStringLiteral("Pliki CSV (*.csv)"),
      data.path()));
  // A system dialog could not be switched to the details view or grabbed as a widget, so Qt's own
  // is asked for, before it is shown.
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setViewMode(QFileDialog::Detail);
  dialog->show();
  // Twenty rounds of 10 ms give the reading thread at least 200 ms, and the events handled in
  // between bring what it found into the view. A single pause without them would leave the list as
  // it was.
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    QThread::msleep(10);  // the file model reads the folder in a thread of its own
  }
  bool ok = shots::Save(*dialog, folder, QStringLiteral("scale2-save"));
  std::unique_ptr<QFileDialog> database(filedialogs::MakeDatabaseDialog(nullptr, data.filePath(QStringLiteral("nowa.sqlite"))));
  database->setOption(QFileDialog::DontUseNativeDialog);
  database->show();
  QApplication::processEvents();
  ok = shots::Save(*database, folder, QStringLiteral("scale2-database-file")) && ok;
  std::unique_ptr<QMessageBox> notice(filedialogs::MakeSavedNotice(
      nullptr, QStringLiteral("Eksport historii"), QStringLiteral("/home/zosia/Dokumenty/historia-Zosia.csv")));
  notice->show();
  return shots::Save(*notice, folder, QStringLiteral("scale2-saved")) && ok;
}

KV_SHOT_SCALED("scale2-warning", 1024, 768, 2) {
  // One message with the cause, the database's own words after "Szczegóły:" and what happens next.
  // The long path has no spaces, which makes it hard to wrap at double size.
  const QString text = QStringLiteral(
      "Baza wyników „/home/zosia/Dokumenty/szkoła/klasa-3b/wyniki-treningów.sqlite”: nie ma folderu "
      "/home/zosia/Dokumenty/szkoła/klasa-3b, w którym miał być plik bazy.\nSzczegóły: unable to open database file\n\n"
      "Treningi będą działać, a ich wyniki zostaną odłożone na tym komputerze i zapisane w bazie przy następnym "
      "uruchomieniu.");
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Baza wyników"), CauseOf(text), QMessageBox::Ok);
  // The box gets the message in two parts: CauseOf gives the text in view, DetailsOf what Qt keeps
  // behind a button until it is asked for.
  box.setDetailedText(DetailsOf(text));
  box.show();
  return shots::Save(box, folder, QStringLiteral("scale2-warning"));
}
