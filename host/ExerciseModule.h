#pragma once
#include <QLibrary>
#include <QString>
#include <functional>

#include "host/RunRecord.h"
#include "host/TaskAnswer.h"
#include "include/ScriptModule.h"

class QApplication;
class QScreen;
class QWidget;

// One exercise library (qev_*.so), loaded with QLibrary and used only through its C exports,
// in their calling order: GetScriptInfo at any time, InitializeScriptForms once, then the
// forms, the callback and the runs, and FinalizeScriptForms before the library is unloaded.
// SetAnswerCallback is optional: a module without it runs as ever, and reports no answers.
class ExerciseModule {
 public:
  explicit ExerciseModule(const QString& path);
  ~ExerciseModule();  // finalises and unloads
  ExerciseModule(const ExerciseModule&) = delete;
  ExerciseModule& operator=(const ExerciseModule&) = delete;

  // Loads the library and resolves every export; false with Error() telling why.
  bool Load();
  // InitializeScriptForms with the host's objects; false when it reports failure. The forms
  // exist either way, so Finalize is still owed.
  bool Initialize(QApplication* application, QScreen* screen);
  void Finalize();

  QString Path() const { return path_; }
  QString FileName() const;
  QString Group() const { return group_; }
  QString Title() const { return title_; }
  // The module's name; runs and settings are kept under it.
  QString Name() const { return name_; }
  QString Error() const { return error_; }
  // Loaded and initialised: it can show its settings and run trainings.
  bool Usable() const { return initialised_ && initResult_ == 0; }

  QWidget* Panel() const;
  QWidget* ExerForm() const;
  // -1 when the module is not usable.
  int ShowExerForm(long first, long second);
  void SetCallback(TRN_RESULTS_CALLBACK callback);
  ResultsStringFn StringResolver() const { return getResultsString_; }

  // Whether the module reports each answered task.
  bool HasAnswers() const { return setAnswerCallback_ != nullptr; }
  // Each answer of this module's later runs goes to the handler, copied; an empty one stops them.
  using AnswerHandler = std::function<void(const TaskAnswer&)>;
  void SetAnswerHandler(AnswerHandler handler);
  // The handler set now, for one who adds theirs in front of it and puts it back after.
  const AnswerHandler& CurrentAnswerHandler() const { return answerHandler_; }

 private:
  friend void DeliverAnswer(TRN_ANSWER* answer);

  template <class F>
  bool Resolve(F& slot, const char* name);

  QString path_;
  QLibrary library_;
  QString group_, title_, name_, error_;
  bool initialised_ = false;
  int initResult_ = -1;

  int (*initialize_)(TApplication*, TScreen*) = nullptr;
  int (*showExerForm_)(long, long) = nullptr;
  void* (*getExerFormAddress_)() = nullptr;
  void* (*getPropFormAddress_)() = nullptr;
  void* (*getPanelAddress_)() = nullptr;
  void (*finalize_)() = nullptr;
  void (*getScriptInfo_)(SCRIPT_INIT*) = nullptr;
  int (*setCallbackFunction_)(TRN_RESULTS_CALLBACK) = nullptr;
  ResultsStringFn getResultsString_ = nullptr;
  int (*setAnswerCallback_)(TRN_ANSWER_CALLBACK) = nullptr;  // optional
  AnswerHandler answerHandler_;
};
