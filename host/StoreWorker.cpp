/*
 * Runs posted work one piece at a time on a thread of its own, where the ResultsStore is also
 * created and deleted. Queued calls to inside_ keep their order, so creation precedes all work and
 * deletion follows it. The lambdas share ownership of State, which therefore outlives the worker
 * if the thread does.
 */
#include "host/StoreWorker.h"

#include <QThread>

#include <sys/socket.h>

#include "host/ResultsStore.h"

StoreWorker::StoreWorker(QObject* parent)
    : QObject(parent), state_(std::make_shared<State>()), thread_(new QThread), inside_(new QObject) {
  thread_->setObjectName(QStringLiteral("trening-store"));
  inside_->moveToThread(thread_);
  thread_->start();
  QMetaObject::invokeMethod(
      inside_,
      [state = state_] {
        state->store = new ResultsStore;
        state->store->SetCancel(&state->stopping);
      },
      Qt::QueuedConnection);
}

StoreWorker::~StoreWorker() { Stop(); }

void StoreWorker::Post(std::function<void(ResultsStore&)> work) {
  if (stopped_) return;
  ++state_->waiting;
  QMetaObject::invokeMethod(
      inside_,
      [state = state_, work = std::move(work)] {
        // Work still queued when stopping is set is skipped, yet waiting is counted down all the
        // same.
        if (!state->stopping) {
          state->socket = state->store->Socket();
          work(*state->store);
          // Read again because the work may have opened or closed the connection.
          state->socket = state->store->Socket();
        }
        --state->waiting;
      },
      Qt::QueuedConnection);
}

void StoreWorker::Interrupt() {
  const int socket = state_->socket.load();
  if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
}

bool StoreWorker::Stop(int ms) {
  if (stopped_) return true;
  stopped_ = true;
  state_->stopping = true;
  // The connection is closed on the thread that opened it, and the thread ends after it.
  QMetaObject::invokeMethod(
      inside_,
      [state = state_, thread = thread_] {
        delete state->store;
        state->store = nullptr;
        thread->quit();
      },
      Qt::QueuedConnection);
  // Comes after stopping is set, so work queued behind the call cut short here does not start.
  Interrupt();
  if (!thread_->wait(ms)) return false;  // still in a wait that cannot be cut: left to the program's end
  delete inside_;
  delete thread_;
  return true;
}
