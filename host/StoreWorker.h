#pragma once
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <type_traits>

class QThread;
class ResultsStore;

// The results store on a thread of its own, with a connection of its own, so that the window
// never waits on a database: requests run there one after another in the order they were
// asked, and each answer comes back on the window thread through its event loop.
//
// A new kind of request is one call; `work` may use any synchronous function of the store and
// runs on the worker's thread, `done` runs on the window thread (and not at all once `receiver`
// is gone):
//   worker.Ask(this, [](ResultsStore& store) { return store.Users(); },
//              [this](const QList<ResultsStore::User>& users) { ShowUsers(users); });
// What `work` captures is its own copy: it may run after the asking code has returned.
class StoreWorker : public QObject {
  Q_OBJECT
 public:
  explicit StoreWorker(QObject* parent = nullptr);
  // Stops the thread within kStopMs (see Stop).
  ~StoreWorker() override;
  StoreWorker(const StoreWorker&) = delete;
  StoreWorker& operator=(const StoreWorker&) = delete;

  static constexpr int kStopMs = 4000;

  template <typename Work, typename Done>
  void Ask(QObject* receiver, Work work, Done done) {
    using Result = std::decay_t<std::invoke_result_t<Work&, ResultsStore&>>;
    Post([self = this, state = state_, guard = QPointer<QObject>(receiver), work = std::move(work),
          done = std::move(done)](ResultsStore& store) mutable {
      auto result = std::make_shared<Result>(work(store));
      // A worker that is stopping (or gone) takes no answers.
      if (state->stopping) return;
      QMetaObject::invokeMethod(
          self, [guard, done, result] { if (guard) done(*result); }, Qt::QueuedConnection);
    });
  }
  // Runs `work` there, without an answer.
  void Post(std::function<void(ResultsStore&)> work);

  // Requests asked and not yet done.
  int Waiting() const { return state_->waiting.load(); }
  // Cuts the request under way where it waits on a server: its connection is shut, and the call
  // fails as on a lost connection (then opened again once, within its connect timeout). A wait
  // for a file's lock ends by the lock wait.
  void Interrupt();
  // Ends the thread: requests not yet begun are dropped, the one under way is cut. True when
  // the thread ended within `ms`; otherwise it is left running to the program's end (whatever
  // it was storing is in the pending file already).
  bool Stop(int ms = kStopMs);

 private:
  // What the thread uses; it outlives the worker when the thread is left running.
  struct State {
    ResultsStore* store = nullptr;  // made, used and deleted on the thread
    std::atomic<int> waiting{0};
    std::atomic<int> socket{-1};
    std::atomic<bool> stopping{false};
  };
  std::shared_ptr<State> state_;
  QThread* thread_;
  QObject* inside_;  // lives on the thread: requests are its events
  bool stopped_ = false;
};
