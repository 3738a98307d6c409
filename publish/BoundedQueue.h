#pragma once
// A first-in first-out queue that holds at most `bound` items: a new item beyond it drops the
// oldest, and the drops are counted. Not locked: its owner locks.

#include <cstdint>
#include <deque>
#include <utility>

namespace publish {

template <typename T>
class BoundedQueue {
 public:
  explicit BoundedQueue(std::size_t bound) : bound_(bound < 1 ? 1 : bound) {}

  void Push(T item) {
    if (items_.size() == bound_) Drop();
    items_.push_back(std::move(item));
  }
  // Back at the front, as the oldest: an item sent but never acknowledged. A full queue keeps
  // its newer items and drops this one instead.
  void PushFront(T item) {
    if (items_.size() == bound_) {
      ++dropped_;
      return;
    }
    items_.push_front(std::move(item));
  }
  T Pop() {
    T item = std::move(items_.front());
    items_.pop_front();
    return item;
  }
  bool Empty() const { return items_.empty(); }
  std::size_t Size() const { return items_.size(); }
  std::uint64_t Dropped() const { return dropped_; }

 private:
  void Drop() {
    items_.pop_front();
    ++dropped_;
  }
  std::size_t bound_;
  std::deque<T> items_;
  std::uint64_t dropped_ = 0;
};

}  // namespace publish
