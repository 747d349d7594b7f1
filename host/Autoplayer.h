#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <random>

class QWidget;
struct TaskAnswer;

// Plays a training form as a user at the keyboard would: it reads the task from the form's
// cells (Panel1.. the task lines, Panel11.. the answer that fits, Panel21..Panel24 the offered
// answers, SKursor the cursor frame), moves the cursor with the arrow keys, puts the chosen
// answer into the gap with Insert and hands it in with Enter. About three answers in four are
// right. After `seconds` it presses Esc, and again while the form stays open.
class Autoplayer : public QObject {
  Q_OBJECT
 public:
  Autoplayer(QWidget* form, int seconds, unsigned seed, QObject* parent = nullptr);

  void Start();
  // The answers it handed in, corrections included, and how many of them were right.
  int Answers() const { return answers_; }
  int RightAnswers() const { return right_; }
  // Whether it pressed Esc because its time was up.
  bool PressedEsc() const { return lastEscMs_ >= 0; }

  // What the module reports of each answered task (ExerciseModule::SetAnswerHandler): counted,
  // nothing kept yet.
  void TakeAnswer(const TaskAnswer& answer);
  int ReportedAnswers() const { return reported_; }
  int ReportedRight() const { return reportedRight_; }

  // How long one key waits after the previous one: the form ignores repeats within 200 ms.
  static constexpr int kKeyIntervalMs = 300;

 private:
  void Tick();
  bool ReadyForAnswer() const;
  void PlanAnswer();
  void Press(int key);

  QPointer<QWidget> form_;
  int seconds_;
  std::mt19937 random_;
  QTimer timer_;
  QElapsedTimer clock_;
  QList<int> keys_;  // still to press, one per tick
  QString lastTask_;
  QString rightAnswer_;
  int answers_ = 0;
  int right_ = 0;
  int reported_ = 0;
  int reportedRight_ = 0;
  qint64 lastEscMs_ = -1;
};
