#pragma once
// A first-in first-out queue that holds at most `bound` items: a new item beyond it drops the
// oldest, and the drops are counted. Items that `Kept` says yes to are never dropped and do not
// count against the bound; they are few, so the queue is passed over for them. Not locked: its
// owner locks.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>

namespace publish {

struct NoneKept {
  template <typename T>
  bool operator()(const T&) const {
    return false;
  }
};

template <typename T, typename Kept = NoneKept>
class BoundedQueue {
 public:
  explicit BoundedQueue(std::size_t bound) : bound_(bound < 1 ? 1 : bound) {}

  void Push(T item) {
    const bool kept = Kept{}(item);
    if (!kept && droppable_ == bound_) Drop();
    if (!kept) ++droppable_;
    items_.push_back(std::move(item));
  }
  // Back at the front, as the oldest: an item sent but never acknowledged. A full queue keeps
  // its newer items and drops this one instead, unless it is kept.
  void PushFront(T item) {
    const bool kept = Kept{}(item);
    if (!kept && droppable_ == bound_) {
      ++dropped_;
      return;
    }
    if (!kept) ++droppable_;
    items_.push_front(std::move(item));
  }
  T Pop() {
    T item = std::move(items_.front());
    items_.pop_front();
    if (!Kept{}(item)) --droppable_;
    return item;
  }
  bool Empty() const { return items_.empty(); }
  std::size_t Size() const { return items_.size(); }
  std::uint64_t Dropped() const { return dropped_; }

 private:
  void Drop() {
    items_.erase(
        std::find_if(items_.begin(), items_.end(), [](const T& item) { return !Kept{}(item); }));
    --droppable_;
    ++dropped_;
  }
  std::size_t bound_;
  std::deque<T> items_;
  std::size_t droppable_ = 0;  // the items not kept, at most bound_
  std::uint64_t dropped_ = 0;
};

}  // namespace publish
