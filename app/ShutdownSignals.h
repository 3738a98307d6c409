#pragma once
// SIGINT, SIGTERM, SIGHUP (a closed terminal, a dropped session) and SIGQUIT end the program
// from the event loop: the handler only writes a byte to a socket, and the socket's notifier
// calls the shutdown on the UI thread, so the outputs are zeroed by the same code as every
// other way out. SIGQUIT is caught like the others, so it leaves no core dump.

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace app {

class ShutdownSignals {
 public:
  // What the signals do once the object is gone.
  enum class Afterwards {
    Default,  // their default actions again
    Ignored,  // nothing: the process is on its way out, and a late signal must not cut it short
  };

  // Installs the handlers; false from Installed() when the socket could not be made. Each
  // signal stays caught for the object's whole life, so one that comes while the shutdown runs
  // only asks for it again.
  explicit ShutdownSignals(std::function<void()> shutdown,
                           Afterwards afterwards = Afterwards::Default);
  ~ShutdownSignals();
  ShutdownSignals(const ShutdownSignals&) = delete;
  ShutdownSignals& operator=(const ShutdownSignals&) = delete;

  bool Installed() const { return notifier_ != nullptr; }

 private:
  std::function<void()> shutdown_;
  Afterwards afterwards_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace app
