// tavlor: the program on screen, on the simulated card or on a real one.

#include <sys/auxv.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>

#include "acquisition/BackgroundCard.h"
#include "acquisition/CardBackends.h"
#include "app/DaTrace.h"
#include "app/Options.h"
#include "app/Privileges.h"
#include "app/Session.h"
#include "app/SystemClock.h"
#include "portio/DirectPortIo.h"
#include "publish/MqttAdapter.h"
#include "publish/Publisher.h"

namespace {

std::int64_t SteadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// A plant's sensor is checked unless the operator switches the check off.
channels::LimitSettings PlantLimitDefaults() {
  channels::LimitSettings defaults;
  defaults.sensorCheck = true;
  return defaults;
}

// The binary itself, for the setcap advice: argv[0] may be a bare name found on the PATH.
std::string ProgramPath(const char* argumentZero) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string(argumentZero) : path.string();
}

std::string RangeText(const portio::DirectPortIo::PortRange& range) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%03X..0x%03X", unsigned{range.first},
                unsigned{range.first} + range.count - 1u);
  return text;
}

// --check-ports, after the ports were granted and every capability dropped.
int ReportPortCheck() {
  std::cout << "Port ranges granted:";
  for (const portio::DirectPortIo::PortRange& range : portio::DirectPortIo::CardRanges())
    std::cout << " " << RangeText(range);
  std::cout << "\n";
  std::optional<app::CapabilityState> state = app::ReadCapabilities();
  if (!state || !app::HeldPrivileges(*state).empty()) {
    std::cerr << "tavlor: the capability sets could not be confirmed empty.\n";
    return 1;
  }
  std::cout << "Capabilities held: none\n" << app::DescribeCapabilities(*state);
  if (::geteuid() == 0)
    std::cout << "Note: the user is root, who owns files without any capability; start tavlor "
                 "as a normal user.\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A binary with file capabilities starts in secure-execution mode: then its caller does not
  // choose the code Qt loads.
  app::CleanEnvironmentForSecureExecution(::getauxval(AT_SECURE) != 0);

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

  // The card, from the table of backends; never a silent fallback to the simulation. A card that
  // needs a capability is opened while the process holds one, every other after it gave them
  // up: a Comedi device needs only its permissions. --check-ports opens what --card ports does.
  const acquisition::CardChoice choice =
      options.checkPorts ? acquisition::ChooseCard("ports") : options.cardChoice;
  const acquisition::CardBackend& backend = *choice.backend;
  const acquisition::CardRequest request{choice.argument, ProgramPath(argv[0]), SteadyMicros,
                                         choice.modbusMap};
  acquisition::OpenedCard opened;
  auto openCard = [&] {
    opened = backend.open(request);
    if (!opened.error.empty()) std::cerr << "tavlor: " << opened.error << "\n";
    return opened.error.empty();
  };
  if (backend.needsCapability && !openCard()) return 1;

  // The ports stay granted; no capability outlives this point, on any path, and no thread
  // exists yet that could keep one.
  if (std::string error = app::DropAllCapabilities(); !error.empty()) {
    std::cerr << "tavlor: " << error << "\n";
    return 1;
  }
  if (options.checkPorts) return ReportPortCheck();
  // The MQTT library is loaded only for a run that publishes, and with no capability left.
  const bool screenshots = !options.screenshotDirectory.empty();
  std::unique_ptr<publish::Transport> transport;
  if (options.publish && !screenshots) {
    std::string error;
    transport = publish::LoadMqttTransport(*options.publish, error);
    if (!transport) {
      std::cerr << "tavlor: --publish: " << error << ".\n";
      return 2;
    }
  }
  if (!backend.needsCapability && !openCard()) return 1;
  // A module's exchanges run beside the window, which they must never hold up.
  if (backend.ioModule)
    opened.card = std::make_unique<acquisition::BackgroundCard>(std::move(opened.card));
  if (opened.simulated) {
    opened.simulated->AttachVessel();
    opened.simulated->ScheduleFaults(options.simulatedFaults);
  }

  std::unique_ptr<app::DaTrace> daTrace;
  if (!options.daTrace.empty()) {
    daTrace = std::make_unique<app::DaTrace>(options.daTrace);
    if (!daTrace->Error().empty()) {
      std::cerr << "tavlor: " << daTrace->Error() << "\n";
      return 2;
    }
  }

  if (screenshots) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::cerr << "tavlor: no graphical display (DISPLAY is not set); start it from a desktop "
                 "session or under xvfb-run.\n";
    return 1;
  }
  QApplication application(argc, argv);
  QApplication::setApplicationName("tavlor");
  QApplication::setApplicationVersion(TAVLOR_VERSION);
  // Qt paints nothing on a screen of fewer bits a pixel, and its fields crash there.
  constexpr int kLeastScreenDepth = 16;
  if (const QScreen* screen = QGuiApplication::primaryScreen();
      screen && screen->depth() < kLeastScreenDepth) {
    std::cerr << "tavlor: the screen has " << screen->depth() << " bits a pixel; the windows need "
              << kLeastScreenDepth << " or more (with Xvfb: -screen 0 1920x1080x24).\n";
    return 1;
  }

  app::SystemClock clock;
  std::function<void(int, double)> traceOutput;
  if (daTrace)
    traceOutput = [&trace = *daTrace](int channel, double volts) { trace.Append(channel, volts); };
  std::unique_ptr<publish::Publisher> publisher;
  if (transport)
    publisher = std::make_unique<publish::Publisher>(
        std::move(transport), publish::PublisherSettings{.prefix = options.publish->prefix});
  app::Session session(
      {.clock = clock,
       .ports = opened.Handle(),
       .logBase = options.logBase.empty() ? QDir::homePath().toStdString() : options.logBase,
       .screenshotDirectory = options.screenshotDirectory,
       .onOutput = std::move(traceOutput),
       .events = publisher.get(),
       .limitDefaults = PlantLimitDefaults(),
       .limits = options.limits});
  if (publisher) {
    // Reports come on the publishing thread; the help line is the GUI thread's alone.
    publisher->OnReport([&session, where = publish::Describe(*options.publish)](
                            const publish::LinkReport& report) {
      QMetaObject::invokeMethod(
          &session.MainView(),
          [&session, text = publish::ReportText(report, where)] {
            session.Program().ShowReportStatus(text);
          },
          Qt::QueuedConnection);
    });
    publisher->Start();
  }
  const int status = session.Run();
  if (publisher) {
    // No report comes after this, and the session still stands.
    const publish::Publisher::Counts counts = publisher->Stop();
    if (counts.unpublished > 0)
      std::cerr << "tavlor: " << publish::UnpublishedText(counts.unpublished) << "\n";
  }
  return status;
}
