#pragma once
// A relay between a client and a PostgreSQL server's Unix socket that a test can freeze: while
// frozen it still accepts connections and keeps every one open, but nothing passes either way,
// as with a server or a network that stopped answering without closing anything.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class FreezingRelay {
 public:
  // Listens at `folder`/.s.PGSQL.5432 and forwards to `serverFolder`/.s.PGSQL.5432.
  FreezingRelay(const std::string& folder, const std::string& serverFolder)
      : upstream_(serverFolder + "/.s.PGSQL.5432") {
    listener_ = Listen(folder + "/.s.PGSQL.5432");
    if (listener_ >= 0) thread_ = std::thread([this] { Loop(); });
  }
  ~FreezingRelay() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (const auto& [a, b] : pairs_) {
      close(a);
      close(b);
    }
    if (listener_ >= 0) close(listener_);
  }
  FreezingRelay(const FreezingRelay&) = delete;
  FreezingRelay& operator=(const FreezingRelay&) = delete;

  bool Listening() const { return listener_ >= 0; }
  void Freeze(bool frozen) { frozen_ = frozen; }
  // Closes every connection, as a server does when it drops its clients.
  void Drop() { drop_ = true; }

 private:
  static int Listen(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 64) != 0) {
      if (fd >= 0) close(fd);
      return -1;
    }
    return fd;
  }
  int Connect() const {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, upstream_.c_str(), sizeof address.sun_path - 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
  }
  void Loop() {
    while (!stop_) {
      if (drop_.exchange(false)) {
        for (const auto& [a, b] : pairs_) {
          close(a);
          close(b);
        }
        pairs_.clear();
      }
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      // Frozen: nothing is read, so nothing passes and no end is noticed.
      if (!frozen_) {
        for (const auto& [a, b] : pairs_) {
          fds.push_back({a, POLLIN, 0});
          fds.push_back({b, POLLIN, 0});
        }
      }
      if (poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        const int server = client >= 0 ? Connect() : -1;
        if (server >= 0) pairs_.emplace_back(client, server);
        else if (client >= 0) close(client);
      }
      std::vector<std::pair<int, int>> kept;
      for (size_t i = 0; i < pairs_.size(); ++i) {
        bool open = true;
        if (fds.size() > 1 + 2 * i) {
          open = Pass(fds[1 + 2 * i], pairs_[i].second) && Pass(fds[2 + 2 * i], pairs_[i].first);
        }
        if (open) {
          kept.push_back(pairs_[i]);
        } else {
          close(pairs_[i].first);
          close(pairs_[i].second);
        }
      }
      pairs_ = kept;
    }
  }
  static bool Pass(const pollfd& from, int to) {
    if (!(from.revents & (POLLIN | POLLHUP | POLLERR))) return true;
    char buffer[16384];
    const ssize_t n = read(from.fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    for (ssize_t sent = 0; sent < n;) {
      const ssize_t w = send(to, buffer + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
      if (w <= 0) return false;
      sent += w;
    }
    return true;
  }

  std::string upstream_;
  int listener_ = -1;
  std::vector<std::pair<int, int>> pairs_;  // client, server; the relay's thread only
  std::atomic<bool> frozen_{false};
  std::atomic<bool> drop_{false};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};
