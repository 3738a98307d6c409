// tavlor: the program on screen, on the simulated card or on the real one.

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QSocketNotifier>
#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <vector>

#include "app/Options.h"
#include "app/SystemClock.h"
#include "portio/DirectPortIo.h"
#include "portio/SimulatedCard.h"
#include "qt/FormView.h"
#include "qt/QtDialogs.h"
#include "windows/Program.h"

namespace {

// SIGINT and SIGTERM arrive through a socket, so that the output is zeroed on the UI thread.
int signalSockets[2] = {-1, -1};

void OnSignal(int) {
  char byte = 1;
  [[maybe_unused]] ssize_t written = ::write(signalSockets[0], &byte, 1);
}

std::int64_t SteadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  // Options and the card come first: --help, a bad option or a refused port access need no
  // display.
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  app::ParsedOptions parsed = app::ParseOptions(arguments);
  if (parsed.outcome == app::ParsedOptions::Outcome::Exit) {
    std::cout << parsed.message << "\n";
    return 0;
  }
  if (parsed.outcome == app::ParsedOptions::Outcome::Error) {
    std::cerr << "tavlor: " << parsed.message << "\n";
    return 2;
  }
  const app::Options& options = parsed.options;

  // The card backend: the simulation, or the real ports (never a silent fallback).
  std::unique_ptr<portio::PortIo> ports;
  if (options.card == app::Options::Card::Ports) {
    portio::DirectPortIo::Opened opened = portio::DirectPortIo::Open(argv[0]);
    if (!opened.ports) {
      std::cerr << "tavlor: " << opened.error << "\n";
      return 1;
    }
    ports = std::move(opened.ports);
  } else {
    auto card = std::make_unique<portio::SimulatedCard>(options.simulatedType, SteadyMicros);
    card->AttachVessel();
    ports = std::move(card);
  }

  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::cerr << "tavlor: no graphical display (DISPLAY is not set); start it from a desktop "
                 "session or under xvfb-run.\n";
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("tavlor");
  QApplication::setApplicationVersion(TAVLOR_VERSION);

  app::SystemClock clock;
  qtui::QtDialogs dialogs;
  const std::string logBase =
      options.logBase.empty() ? QDir::homePath().toStdString() : options.logBase;
  windows::Program program(clock, *ports, dialogs, logBase);

  std::vector<std::unique_ptr<qtui::FormView>> views;
  for (forms::Form* form : program.Windows())
    views.push_back(std::make_unique<qtui::FormView>(*form));
  dialogs.SetParent(views.front().get());

  auto quit = [&program] {
    program.ZeroOutputs();
    QApplication::quit();
  };
  program.onQuit = quit;
  views.front()->onCloseRequested = [&program] {
    if (program.onQuit) program.onQuit();
  };
  QObject::connect(&application, &QApplication::aboutToQuit, [&program] { program.ZeroOutputs(); });

  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSockets) == 0) {
    auto* notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, &application);
    QObject::connect(notifier, &QSocketNotifier::activated, [quit] {
      char byte;
      [[maybe_unused]] ssize_t got = ::read(signalSockets[1], &byte, 1);
      quit();
    });
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
  }

  program.Start();
  return application.exec();
}
