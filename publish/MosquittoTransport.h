#pragma once
// The transport over libmosquitto: MQTT 5 to one broker, TLS for mqtts://, the login of the
// target, and the last will it is given (the retained "offline" status). Built into the MQTT
// adapter library alone (MqttAdapter.h). Driven by the publishing thread alone; a fresh client
// for every connection, so that nothing of a lost one is sent twice by the library behind the
// publisher's back.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "publish/PublishTarget.h"
#include "publish/Transport.h"

struct mosquitto;

namespace publish {

class MosquittoTransport final : public Transport {
 public:
  MosquittoTransport(Target target, Message will);
  ~MosquittoTransport() override;
  MosquittoTransport(const MosquittoTransport&) = delete;
  MosquittoTransport& operator=(const MosquittoTransport&) = delete;

  void SetEvents(TransportEvents events) override { events_ = std::move(events); }
  std::optional<std::string> Connect() override;
  std::optional<int> Publish(const Message& message) override;
  void Service(std::chrono::milliseconds wait) override;
  void Wake() override;
  void Disconnect() override;

 private:
  struct Event {
    enum class Kind { Answered, Lost, Delivered } kind;
    int code = 0;  // the reason code, or the message id
    std::string reason;
  };
  struct Callbacks;  // libmosquitto's, which only note what they were told
  friend struct Callbacks;
  void Drop();
  void Lose(const std::string& reason);
  void Dispatch();

  Target target_;
  Message will_;
  TransportEvents events_;
  mosquitto* client_ = nullptr;
  int wakeFd_ = -1;  // an eventfd: Wake() makes Service() return
  bool live_ = false;
  // Told by libmosquitto from inside its calls; handed on only from Service().
  std::vector<Event> told_;
};

}  // namespace publish
