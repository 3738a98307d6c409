#pragma once
// A synchronous multicast event: handlers run in the order they were connected, and each stays
// connected for as long as the Connection that Connect returned lives.
// It has no lock: an event and its connections are used by one thread at a time.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace core {

namespace detail {
// What a connection reaches back to: the handler list of one event.
struct HandlerList {
  virtual ~HandlerList() = default;
  virtual void Remove(std::uint64_t id) = 0;
};
}  // namespace detail

// Disconnects its handler when destroyed; harmless once the event is gone.
class Connection {
 public:
  Connection() = default;
  Connection(Connection&& other) noexcept
      : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
  Connection& operator=(Connection&& other) noexcept {
    if (this != &other) {
      Disconnect();
      list_ = std::move(other.list_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { Disconnect(); }

  // Whether it holds a connection: made by Connect, and neither disconnected nor moved from.
  explicit operator bool() const { return id_ != 0; }

  void Disconnect() {
    if (std::shared_ptr<detail::HandlerList> list = list_.lock()) list->Remove(id_);
    list_.reset();
    id_ = 0;
  }

 private:
  template <typename... Args>
  friend class Event;
  Connection(std::weak_ptr<detail::HandlerList> list, std::uint64_t id)
      : list_(std::move(list)), id_(id) {}

  std::weak_ptr<detail::HandlerList> list_;
  std::uint64_t id_ = 0;
};

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  [[nodiscard]] Connection Connect(Handler handler) {
    if (!slots_) slots_ = std::make_shared<Slots>();
    const std::uint64_t id = ++slots_->lastId;
    slots_->list.push_back(std::make_unique<Slot>(Slot{id, std::move(handler)}));
    ++slots_->live;
    return Connection(slots_, id);
  }

  // Whether any handler is connected.
  explicit operator bool() const { return slots_ && slots_->live > 0; }

  // Runs the handlers connected when the call began, in connection order; one disconnected
  // meanwhile is skipped, and the event may be destroyed by a handler.
  void operator()(Args... args) const {
    if (!slots_ || slots_->live == 0) return;
    const std::shared_ptr<Slots> held = slots_;
    const Firing firing(*held);
    const std::size_t count = held->list.size();
    for (std::size_t i = 0; i < count; ++i) {
      Slot& slot = *held->list[i];
      if (slot.id != 0) slot.handler(args...);
    }
  }

 private:
  struct Slot {
    std::uint64_t id;  // 0 once disconnected
    Handler handler;
  };
  // Slots stay where they are while a call runs: a running handler is never moved or destroyed.
  struct Slots final : detail::HandlerList {
    std::vector<std::unique_ptr<Slot>> list;
    std::uint64_t lastId = 0;
    std::size_t live = 0;
    int firing = 0;
    bool holesLeft = false;

    void Remove(std::uint64_t id) override {
      for (auto& slot : list) {
        if (slot->id != id) continue;
        slot->id = 0;
        --live;
        holesLeft = true;
        if (firing == 0) Compact();
        return;
      }
    }
    void Compact() {
      if (!holesLeft) return;
      holesLeft = false;
      std::erase_if(list, [](const std::unique_ptr<Slot>& slot) { return slot->id == 0; });
    }
  };

  // Counts a call in progress, also one that a handler leaves by throwing.
  class Firing {
   public:
    explicit Firing(Slots& list) : slots_(list) { ++slots_.firing; }
    ~Firing() {
      if (--slots_.firing == 0) slots_.Compact();
    }
    Firing(const Firing&) = delete;
    Firing& operator=(const Firing&) = delete;

   private:
    Slots& slots_;
  };

  std::shared_ptr<Slots> slots_;
};

}  // namespace core
