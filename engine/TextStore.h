#pragma once
// The texts of a level's tasks back to back in one block: one allocation per level instead of
// one per task. Texts are found by their offset, so the block may move as it grows.
#include <cstddef>
#include <cstdlib>
#include <memory>

class TextStore {
 public:
  TextStore() = default;
  TextStore(const TextStore& other);
  TextStore& operator=(const TextStore& other);
  TextStore(TextStore&& other) noexcept;
  TextStore& operator=(TextStore&& other) noexcept;

  const char* data() const { return block_.get(); }
  std::size_t size() const { return size_; }
  std::size_t capacity() const { return capacity_; }

  // Room for `bytes` more without moving the block.
  void Reserve(std::size_t bytes);
  // Where the next text goes, with room for `bytes` there; valid until the store next grows.
  char* Room(std::size_t bytes) {
    if (capacity_ - size_ < bytes) Grow(bytes);
    return block_.get() + size_;
  }
  // Takes the `bytes` written at Room() as the next text (bytes <= the room asked for), and
  // answers its offset.
  std::size_t Commit(std::size_t bytes) {
    const std::size_t at = size_;
    size_ += bytes;
    return at;
  }
  // Gives back the room not used.
  void ShrinkToFit();
  void clear() { size_ = 0; }

 private:
  struct Free {
    void operator()(char* p) const { std::free(p); }
  };
  void Grow(std::size_t bytes);
  void Resize(std::size_t capacity);

  std::unique_ptr<char, Free> block_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};
