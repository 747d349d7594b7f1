/*
 * A timer stamps last_ and publishes the store's socket every 100 ms; a second thread shuts that
 * socket once the stamp is boundMs old. The second thread touches only the atomics, never the
 * store.
 */
#include "host/StoreWatch.h"

#include <sys/socket.h>

#include <chrono>

#include "host/ResultsStore.h"

namespace {

long long Now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr int kBeatMs = 100;

}  // namespace

StoreWatch::StoreWatch(const ResultsStore& store, int boundMs, QObject* parent)
    : QObject(parent), store_(store), last_(Now()) {
  connect(&beat_, &QTimer::timeout, this, [this] {
    last_ = Now();
    socket_ = store_.Socket();
  });
  beat_.start(kBeatMs);
  watchdog_ = std::thread([this, boundMs] {
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(kBeatMs));
      const int socket = socket_.load();
      if (socket < 0 || Now() - last_.load() < boundMs) continue;
      ::shutdown(socket, SHUT_RDWR);
      // Keeps one stall from shutting the socket repeatedly; the next beat publishes it again.
      socket_ = -1;
    }
  });
}

StoreWatch::~StoreWatch() {
  stop_ = true;
  watchdog_.join();
}
