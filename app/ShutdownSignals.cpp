#include "app/ShutdownSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace app {

namespace {

// One pair for the process: a signal handler can reach nothing but a global.
int signalSockets[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t written = ::write(signalSockets[0], &byte, 1);
}

void Handle(int signal, void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

}  // namespace

ShutdownSignals::ShutdownSignals(std::function<void()> shutdown) : shutdown_(std::move(shutdown)) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    char byte;
    [[maybe_unused]] ssize_t got = ::read(signalSockets[1], &byte, 1);
    if (shutdown_) shutdown_();
  });
  Handle(SIGINT, OnSignal);
  Handle(SIGTERM, OnSignal);
}

ShutdownSignals::~ShutdownSignals() {
  if (!notifier_) return;
  Handle(SIGINT, SIG_DFL);
  Handle(SIGTERM, SIG_DFL);
  notifier_.reset();
  for (int& socket : signalSockets) {
    ::close(socket);
    socket = -1;
  }
}

}  // namespace app
