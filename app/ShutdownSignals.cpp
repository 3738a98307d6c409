#include "app/ShutdownSignals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace app {

namespace {

constexpr int kShutdownSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// One pair for the process: a signal handler can reach nothing but a global.
int signalSockets[2] = {-1, -1};

void OnSignal(int) {
  const int interrupted = errno;  // the code this handler interrupted may be about to read it
  const char byte = 1;
  // Non-blocking: a full socket already holds a request to shut down.
  [[maybe_unused]] ssize_t written = ::write(signalSockets[0], &byte, 1);
  errno = interrupted;
}

void HandleAll(void (*handler)(int)) {
  struct sigaction action = {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int signal : kShutdownSignals) sigaddset(&action.sa_mask, signal);
  action.sa_flags = SA_RESTART;
  for (int signal : kShutdownSignals) sigaction(signal, &action, nullptr);
}

}  // namespace

ShutdownSignals::ShutdownSignals(std::function<void()> shutdown, Afterwards afterwards)
    : shutdown_(std::move(shutdown)), afterwards_(afterwards) {
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalSockets) != 0)
    return;
  notifier_ = std::make_unique<QSocketNotifier>(signalSockets[1], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
    // However many signals came, they ask for one shutdown.
    char bytes[64];
    while (::read(signalSockets[1], bytes, sizeof bytes) > 0) {
    }
    if (shutdown_) shutdown_();
  });
  HandleAll(OnSignal);
  // A mask inherited from whatever started the program would keep them from ever arriving.
  sigset_t shutdownSignals;
  sigemptyset(&shutdownSignals);
  for (int signal : kShutdownSignals) sigaddset(&shutdownSignals, signal);
  pthread_sigmask(SIG_UNBLOCK, &shutdownSignals, nullptr);
}

ShutdownSignals::~ShutdownSignals() {
  if (!notifier_) return;
  HandleAll(afterwards_ == Afterwards::Ignored ? SIG_IGN : SIG_DFL);
  notifier_.reset();
  for (int& socket : signalSockets) {
    ::close(socket);
    socket = -1;
  }
}

}  // namespace app
