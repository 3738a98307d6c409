#pragma once
// The link to a broker as the publishing thread drives it: one connection at a time, messages
// handed over, and the link's events told from inside Service(), on that thread only. Only
// Wake() may be called from another thread.

#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "publish/Payloads.h"

namespace publish {

struct TransportEvents {
  // The broker's answer to a connection: accepted, or refused with its reason.
  std::function<void(bool accepted, const std::string& reason)> answered;
  // The link is gone (or never came up); the reason.
  std::function<void(const std::string& reason)> lost;
  // A QoS 1 message the broker acknowledged, by the id Publish gave it.
  std::function<void(int id)> delivered;
};

class Transport {
 public:
  virtual ~Transport() = default;
  virtual void SetEvents(TransportEvents events) = 0;
  // Starts a fresh connection, dropping any earlier one and what it still held; the answer
  // comes through `answered`. The reason when it cannot even start.
  virtual std::optional<std::string> Connect() = 0;
  // Hands a message over; its id, or nothing when the link cannot take it.
  virtual std::optional<int> Publish(const Message& message) = 0;
  // Runs the link for at most `wait` (reads, writes, keep-alive); returns early after Wake().
  virtual void Service(std::chrono::milliseconds wait) = 0;
  virtual void Wake() = 0;
  // Ends the connection cleanly: the broker sends no last will.
  virtual void Disconnect() = 0;
};

}  // namespace publish
