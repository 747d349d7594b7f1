/*
 * Keeps appended bytes in one realloc block, whose growth, copying and trimming go through Resize;
 * a move hands the block over and leaves the source empty.
 */
#include "engine/TextStore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

TextStore::TextStore(const TextStore& other) { *this = other; }

TextStore& TextStore::operator=(const TextStore& other) {
  if (this == &other) return *this;
  // Emptied first: if Resize throws, the store is empty but its block and capacity still match.
  size_ = 0;
  if (capacity_ < other.size_) Resize(other.size_);
  if (other.size_ > 0) std::memcpy(block_.get(), other.block_.get(), other.size_);
  size_ = other.size_;
  return *this;
}

TextStore::TextStore(TextStore&& other) noexcept { *this = std::move(other); }

TextStore& TextStore::operator=(TextStore&& other) noexcept {
  block_ = std::move(other.block_);
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  return *this;
}

void TextStore::Reserve(std::size_t bytes) {
  if (capacity_ - size_ < bytes) Resize(size_ + bytes);
}

void TextStore::Grow(std::size_t bytes) { Resize(std::max(size_ + bytes, 2 * capacity_)); }

void TextStore::ShrinkToFit() {
  if (size_ == capacity_) return;
  // A realloc to zero bytes may return null, which Resize would report as bad_alloc.
  if (size_ == 0) {
    block_.reset();
    capacity_ = 0;
    return;
  }
  Resize(size_);
}

void TextStore::Resize(std::size_t capacity) {
  void* moved = std::realloc(block_.get(), capacity);
  if (moved == nullptr) throw std::bad_alloc();
  (void)block_.release();
  // The old pointer was released, not freed, since realloc has already disposed of it.
  block_.reset(static_cast<char*>(moved));
  capacity_ = capacity;
}
