#pragma once
// SIGINT and SIGTERM end the program from the event loop: the handler only writes a byte to a
// socket, and the socket's notifier calls the shutdown on the UI thread, so the outputs are
// zeroed by the same code as every other way out.

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace app {

class ShutdownSignals {
 public:
  // Installs the handlers; false from Installed() when the socket could not be made.
  explicit ShutdownSignals(std::function<void()> shutdown);
  ~ShutdownSignals();
  ShutdownSignals(const ShutdownSignals&) = delete;
  ShutdownSignals& operator=(const ShutdownSignals&) = delete;

  bool Installed() const { return notifier_ != nullptr; }

 private:
  std::function<void()> shutdown_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace app
