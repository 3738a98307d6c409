#pragma once
// A mosquitto broker of the test's own: a free loopback port, a config and a data directory
// in a temporary directory, no system service. It can be killed and started again on the
// same port. Clients: a subscriber that keeps what it reads, and a probe that shows it is
// subscribed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "publish/MqttAdapter.h"
#include "tests/support/Processes.h"
#include "tests/support/TemporaryDirectory.h"

namespace testsupport {

// A loopback port nobody listens on now.
inline int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

// The transport the programs publish with, from the build's adapter library; an exception
// with the reason when it cannot be loaded.
inline std::unique_ptr<publish::Transport> MqttTransport(const publish::Target& target) {
  std::string error;
  std::unique_ptr<publish::Transport> transport = publish::LoadMqttTransport(target, error);
  if (!transport) throw std::runtime_error(error);
  return transport;
}

inline bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return open;
}

class Broker {
 public:
  // `extra` goes into the config after the plain listener (a TLS listener, a password file).
  explicit Broker(std::string extra = {}) : port_(FreePort()), extra_(std::move(extra)) {
    std::ofstream config(Path("mosquitto.conf"));
    const passwd* user = ::getpwuid(::geteuid());
    // As root mosquitto would turn into the user "mosquitto", who may not read this directory.
    config << "user " << (user ? user->pw_name : "root") << "\n"
           << "persistence false\n"
           << "log_dest stderr\nlog_type error\n"
           << "listener " << port_ << " 127.0.0.1\nallow_anonymous true\n"
           << extra_ << "\n";
  }
  ~Broker() { Kill(); }

  std::string Path(const std::string& name) const { return directory_.Path() + "/" + name; }
  int Port() const { return port_; }
  // Started and listening on every port given (the plain one always), or false after 10 s.
  bool Start(std::vector<int> morePorts = {}) {
    process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"mosquitto", "-c", Path("mosquitto.conf")});
    morePorts.push_back(port_);
    for (int i = 0; i < 1000; ++i) {
      bool all = true;
      for (int port : morePorts) all = all && Accepts(port);
      if (all) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // Gone at once, as by a crash: no goodbye to any client.
  void Kill() {
    if (!process_) return;
    process_->Signal(SIGKILL);
    process_->Wait();
    process_.reset();
  }

 private:
  TemporaryDirectory directory_;
  int port_;
  std::string extra_;
  std::unique_ptr<ChildProcess> process_;
};

// mosquitto_sub on `topic` with -v (a line "TOPIC PAYLOAD" a message), once it is surely
// subscribed: a probe under `probeTopic` published until it reads it.
class Subscriber {
 public:
  Subscriber(int port, const std::string& topic, const std::string& probeTopic,
             std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = {"mosquitto_sub", "-h", "127.0.0.1", "-p",
                                          std::to_string(port), "-t", topic, "-v", "-q", "1"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    process_ = std::make_unique<ChildProcess>(arguments);
    if (probeTopic.empty()) return;
    for (int i = 0; i < 100 && !ready_; ++i) {
      RunCommand({"mosquitto_pub", "-h", "127.0.0.1", "-p", std::to_string(port), "-t",
                  probeTopic, "-m", "probe"});
      ready_ = process_->WaitForLines(
          [&](const std::vector<std::string>& lines) {
            for (const std::string& line : lines)
              if (line == probeTopic + " probe") return true;
            return false;
          },
          std::chrono::milliseconds(100));
    }
  }
  bool Ready() const { return ready_; }
  // The lines whose topic is `topic`, the payload of each.
  std::vector<std::string> Payloads(const std::string& topic) const {
    std::vector<std::string> payloads;
    for (const std::string& line : process_->Lines())
      if (line.starts_with(topic + " ")) payloads.push_back(line.substr(topic.size() + 1));
    return payloads;
  }
  bool WaitFor(const std::string& topic, std::size_t count,
               std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    return process_->WaitForLines(
        [&](const std::vector<std::string>& lines) {
          std::size_t seen = 0;
          for (const std::string& line : lines) seen += line.starts_with(topic + " ");
          return seen >= count;
        },
        deadline);
  }
  bool WaitForPayload(const std::string& topic, const std::string& payload,
                      std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    return process_->WaitForLines(
        [&](const std::vector<std::string>& lines) {
          for (const std::string& line : lines)
            if (line == topic + " " + payload) return true;
          return false;
        },
        deadline);
  }
  ChildProcess& Process() { return *process_; }

 private:
  std::unique_ptr<ChildProcess> process_;
  bool ready_ = false;
};

}  // namespace testsupport
