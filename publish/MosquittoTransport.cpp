/*
 * Runs one MQTT connection at a time, driving libmosquitto's socket by hand instead of through a
 * thread of the library's. Connect builds and configures a client, and Publish hands it messages.
 * Service waits on the socket and the wake descriptor, then lets the library read, write and do
 * its timed work. What the library's callbacks report, and failures met on the way, queue up in
 * told_; Service ends by passing that queue to the handlers in events_, so no handler runs inside
 * a library call. live_ tells whether the current client may still be used.
 */
#include "publish/MosquittoTransport.h"

#include <mosquitto.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace publish {

namespace {

constexpr int kKeepAliveSeconds = 10;

// MOSQ_ERR_ERRNO says only that errno holds the cause, so this must run before another call can
// change errno.
std::string ErrorText(int code) {
  if (code == MOSQ_ERR_ERRNO) return std::strerror(errno);
  return mosquitto_strerror(code);
}

}  // namespace

MosquittoTransport::MosquittoTransport(Target target, Message will)
    : target_(std::move(target)), will_(std::move(will)) {
  // The library wants its global setup before any other call, and once for the process however
  // many transports are made.
  static std::once_flag initialised;
  std::call_once(initialised, [] { mosquitto_lib_init(); });
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

MosquittoTransport::~MosquittoTransport() {
  Drop();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void MosquittoTransport::Drop() {
  if (client_) mosquitto_destroy(client_);
  client_ = nullptr;
  live_ = false;
}

struct MosquittoTransport::Callbacks {
  // The library hands back as `self` the pointer given to mosquitto_new, which is how a static
  // function reaches the transport.
  static void Note(void* self, Event event) {
    static_cast<MosquittoTransport*>(self)->told_.push_back(std::move(event));
  }
  static void Connected(mosquitto*, void* self, int reason, int, const mosquitto_property*) {
    Note(self, {Event::Kind::Answered, reason, mosquitto_reason_string(reason)});
  }
  static void Disconnected(mosquitto*, void* self, int reason, const mosquitto_property*) {
    // A code of 0 is the clean end asked for; any other is a lost link.
    if (reason != 0) Note(self, {Event::Kind::Lost, reason, ErrorText(reason)});
  }
  static void Published(mosquitto*, void* self, int id) {
    Note(self, {Event::Kind::Delivered, id, {}});
  }
};

std::optional<std::string> MosquittoTransport::Connect() {
  Drop();
  told_.clear();
  // The null id goes with the clean session: the library makes up a client id and the broker keeps
  // no session for it.
  client_ = mosquitto_new(nullptr, true, this);
  if (!client_) return std::string("no MQTT client: ") + std::strerror(errno);
  mosquitto_int_option(client_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  mosquitto_connect_v5_callback_set(client_, &Callbacks::Connected);
  mosquitto_disconnect_v5_callback_set(client_, &Callbacks::Disconnected);
  mosquitto_publish_callback_set(client_, &Callbacks::Published);
  // From here each step runs only while code is still success, so the first failure skips the rest
  // and is the one reported. The will, the login and TLS must be set before mosquitto_connect,
  // since they shape the connection it opens.
  int code =
      mosquitto_will_set(client_, will_.topic.c_str(), static_cast<int>(will_.payload.size()),
                         will_.payload.data(), will_.qos, will_.retain);
  if (code == MOSQ_ERR_SUCCESS && !target_.user.empty())
    code = mosquitto_username_pw_set(client_, target_.user.c_str(), target_.password.c_str());
  if (code == MOSQ_ERR_SUCCESS && target_.tls) {
    if (target_.caFile.empty()) mosquitto_int_option(client_, MOSQ_OPT_TLS_USE_OS_CERTS, 1);
    auto file = [](const std::string& name) { return name.empty() ? nullptr : name.c_str(); };
    code = mosquitto_tls_set(client_, file(target_.caFile), nullptr, file(target_.certFile),
                             file(target_.keyFile), nullptr);
  }
  if (code == MOSQ_ERR_SUCCESS)
    code = mosquitto_connect(client_, target_.host.c_str(), target_.port, kKeepAliveSeconds);
  if (code != MOSQ_ERR_SUCCESS) {
    // The text is taken before Drop, because destroying the client may change errno.
    std::string reason = ErrorText(code);
    Drop();
    return reason;
  }
  // The broker has not answered yet; a refusal arrives later as an Answered event with a code
  // other than 0, and Dispatch clears live_ then.
  live_ = true;
  return std::nullopt;
}

// Hands the message to the library and returns its id, the same number the delivered handler gets
// later. Nothing comes back when there is no live connection or the library refuses the message.
std::optional<int> MosquittoTransport::Publish(const Message& message) {
  if (!client_ || !live_) return std::nullopt;
  int id = 0;
  const int code =
      mosquitto_publish(client_, &id, message.topic.c_str(), static_cast<int>(message.payload.size()),
                        message.payload.data(), message.qos, message.retain);
  if (code != MOSQ_ERR_SUCCESS) {
    Lose(ErrorText(code));
    return std::nullopt;
  }
  return id;
}

void MosquittoTransport::Lose(const std::string& reason) {
  // Only the first failure of a live connection is queued here; later ones find live_ already
  // false.
  if (!live_) return;
  live_ = false;
  told_.push_back({Event::Kind::Lost, 0, reason});
}

void MosquittoTransport::Service(std::chrono::milliseconds wait) {
  // Without a live client the socket is -1 and poll watches the wake descriptor alone, so Service
  // still waits and can still be woken.
  const int socket = client_ && live_ ? mosquitto_socket(client_) : -1;
  pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {socket, POLLIN, 0}};
  if (socket >= 0 && mosquitto_want_write(client_)) fds[1].events |= POLLOUT;
  // Events told while publishing are due now, without waiting.
  const int timeout = told_.empty() ? static_cast<int>(wait.count()) : 0;
  if (::poll(fds, socket >= 0 ? 2 : 1, timeout) > 0 && (fds[0].revents & POLLIN)) {
    // Reading resets the eventfd's counter; left unread, it would make every later poll return at
    // once. Several wakes before one read count as one.
    eventfd_t ignored;
    static_cast<void>(::eventfd_read(wakeFd_, &ignored));
  }
  if (socket >= 0) {
    int code = MOSQ_ERR_SUCCESS;
    // Errors and hang-ups go to the read as well, so that the library meets the failure itself and
    // returns its code.
    if (fds[1].revents & (POLLIN | POLLERR | POLLHUP)) code = mosquitto_loop_read(client_, 1);
    if (code == MOSQ_ERR_SUCCESS && mosquitto_want_write(client_))
      code = mosquitto_loop_write(client_, 1);
    if (code == MOSQ_ERR_SUCCESS) code = mosquitto_loop_misc(client_);
    if (code != MOSQ_ERR_SUCCESS) Lose(code == MOSQ_ERR_CONN_LOST ? "the connection was lost"
                                                                   : ErrorText(code));
  }
  Dispatch();
}

void MosquittoTransport::Dispatch() {
  std::vector<Event> due;
  // Handlers may publish or reconnect, which changes told_; the swap keeps the loop on a list of
  // its own. What they add waits for the next Service, which then polls with no timeout.
  due.swap(told_);
  for (const Event& event : due) {
    switch (event.kind) {
      case Event::Kind::Answered:
        if (event.code != 0) live_ = false;
        if (events_.answered) events_.answered(event.code == 0, event.reason);
        break;
      case Event::Kind::Lost:
        live_ = false;
        if (events_.lost) events_.lost(event.reason);
        break;
      case Event::Kind::Delivered:
        if (events_.delivered) events_.delivered(event.code);
        break;
    }
  }
}

void MosquittoTransport::Wake() {
  if (wakeFd_ >= 0) static_cast<void>(::eventfd_write(wakeFd_, 1));
}

void MosquittoTransport::Disconnect() {
  if (client_ && live_) {
    mosquitto_disconnect(client_);
    // The DISCONNECT packet itself, before the socket goes.
    for (int i = 0; i < 10 && mosquitto_want_write(client_); ++i) mosquitto_loop_write(client_, 1);
  }
  Drop();
}

}  // namespace publish
