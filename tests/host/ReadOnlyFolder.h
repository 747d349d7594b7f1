#pragma once
// Makes a folder and its files read-only for this process: by their modes, or, for root, whom
// modes do not stop, by a read-only mount over the folder. Undone when it goes.
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& folder) : folder_(folder) {
    if (geteuid() != 0) {
      for (const auto& e : std::filesystem::directory_iterator(folder_)) chmod(e.path().c_str(), 0444);
      made_ = chmod(folder_.c_str(), 0555) == 0;
      if (!made_) reason_ = std::strerror(errno);
      return;
    }
    if (mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
      reason_ = std::string("cannot mount here (") + std::strerror(errno) + ")";
      return;
    }
    mounted_ = true;
    made_ = mount(folder_.c_str(), folder_.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    if (!made_) reason_ = std::string("cannot remount read-only (") + std::strerror(errno) + ")";
  }
  ~ReadOnlyFolder() { Undo(); }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  bool made() const { return made_; }
  const std::string& reason() const { return reason_; }
  void Undo() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
    mounted_ = false;
    if (made_ && geteuid() != 0) {
      chmod(folder_.c_str(), 0755);
      for (const auto& e : std::filesystem::directory_iterator(folder_)) chmod(e.path().c_str(), 0644);
    }
    made_ = false;
  }

 private:
  std::string folder_;
  std::string reason_;
  bool made_ = false;
  bool mounted_ = false;
};
