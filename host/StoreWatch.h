#pragma once
#include <QObject>
#include <QTimer>

#include <atomic>
#include <thread>

class ResultsStore;

// A last guard for the window's own connection to a server: the few reads still made on the
// window thread (groups, the class list) would wait for ever on a server that stopped
// answering. The window thread beats a timer; when it has stood still longer than the bound
// while that connection was open, a watchdog thread shuts the connection's socket, and the call
// fails as on a lost connection (opened again later).
class StoreWatch : public QObject {
  Q_OBJECT
 public:
  StoreWatch(const ResultsStore& store, int boundMs, QObject* parent = nullptr);
  ~StoreWatch() override;
  StoreWatch(const StoreWatch&) = delete;
  StoreWatch& operator=(const StoreWatch&) = delete;

 private:
  const ResultsStore& store_;
  QTimer beat_;
  std::atomic<long long> last_;  // the last beat, in milliseconds of a steady clock
  std::atomic<int> socket_{-1};
  std::atomic<bool> stop_{false};
  std::thread watchdog_;
};
