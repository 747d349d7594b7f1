#pragma once
#include <QHash>
#include <QString>

#include "host/DatabaseChoice.h"
#include "host/ModuleCatalog.h"
#include "host/PendingResults.h"
#include "host/ResultsStore.h"
#include "host/TeacherGate.h"
#include "host/TrainingRun.h"

// What the host holds for a session: the modules, the results database (which may have failed
// to open), each module's page as it was built (the settings of a user without any), and who
// is practising.
struct HostContext {
  ModuleCatalog catalog;
  ResultsStore store;
  PendingResults pending;  // what the store could not take yet
  RunUser user;
  TeacherGate teacher;  // let in as the teacher in this program run
  int runsWithoutStore = 0;  // run numbers while there is no database
  QString localSettings;     // this computer's settings file (who trained last); empty: none kept
  DatabaseChoice databaseChoice;  // which database this start chose, and why

  // Loads the modules of the folder.
  void LoadModules(const QString& folder, QApplication* application, QScreen* screen);
  // The module's page as it was built: the settings of a user without any. Read when first
  // asked for, before anything is restored into the page, so that a module's settings page is
  // not built for the first window.
  QString Defaults(const ExerciseModule& module);
  // Picks (or creates) the user of that name; without a database the user lives for the session.
  // A name that cannot be a user's (usernames::Refusal) or a removed learner's is refused, with
  // the reason in `why`. A new name that folds to the same letters as a known one picks that
  // user; look-alikes kept from before stay apart, the one typed exactly first.
  // A new name that a database cannot take now waits with its results (number 0).
  bool SetUser(const QString& name, QString* why = nullptr);
  // The user's last run of the module before `runNumber` that had tasks: what a run is
  // compared with.
  std::optional<RunRecord> PreviousWithTasks(const ExerciseModule& module, int runNumber);
  // One run of the module for the current user.
  RunOutcome Run(ExerciseModule& module, const std::function<void()>& started = {});
  // Opens the database and writes what waits for it; the pending file's trouble, if any, is
  // added to the store's error.
  bool OpenStore(const StoreTarget& target);
  bool OpenStore(const QString& target) { return OpenStore(StoreTarget::Parse(target)); }
  // A line for the user about where the run went.
  static QString StoreNote(const RunOutcome& outcome, const ResultsStore& store);

 private:
  QHash<const ExerciseModule*, QString> defaults_;
};
