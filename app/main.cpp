// tavlor: the program on screen, on the simulated card or on the real one.

#include <sys/auxv.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <vector>

#include "app/DaTrace.h"
#include "app/Options.h"
#include "app/Privileges.h"
#include "app/ShutdownSignals.h"
#include "app/SystemClock.h"
#include "portio/DirectPortIo.h"
#include "portio/SimulatedCard.h"
#include "qt/FormView.h"
#include "qt/QtDialogs.h"
#include "windows/Program.h"

namespace {

std::int64_t SteadyMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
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

// Start-up's notices are answered at once: a screenshot run has nobody to close them.
class SilentDialogs : public forms::Dialogs {
 public:
  void MessageBox(const std::string&) override {}
  std::optional<std::string> Prompt(const std::string&, const std::string&,
                                    const std::string&) override {
    return std::nullopt;
  }
  bool Ask(const std::string&) override { return false; }  // nothing changes unasked
  void SetBusyPointer(bool) override {}
};

// --screenshots: every window as it stands now, shown or hidden, as DIR/<window>.png.
int SaveScreenshots(const std::vector<std::unique_ptr<qtui::FormView>>& views,
                    const std::string& directory) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  int failures = 0;
  for (const auto& view : views) {
    const std::string path = directory + "/" + view->Form().Name() + ".png";
    if (!qtui::Render(*view).save(QString::fromStdString(path), "PNG")) {
      std::cerr << "tavlor: cannot write " << path << "\n";
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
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

  // The card backend: the real ports (never a silent fallback to the simulation), or the
  // simulation.
  std::unique_ptr<portio::PortIo> ports;
  if (options.card == app::Options::Card::Ports || options.checkPorts) {
    portio::DirectPortIo::Opened opened = portio::DirectPortIo::Open(ProgramPath(argv[0]));
    if (!opened.ports) {
      std::cerr << "tavlor: " << opened.error << "\n";
      return 1;
    }
    ports = std::move(opened.ports);
  }

  // The ports stay granted; no capability outlives this point, on any path, and no thread
  // exists yet that could keep one.
  if (std::string error = app::DropAllCapabilities(); !error.empty()) {
    std::cerr << "tavlor: " << error << "\n";
    return 1;
  }
  if (options.checkPorts) return ReportPortCheck();

  std::unique_ptr<app::DaTrace> daTrace;
  if (!options.daTrace.empty()) {
    daTrace = std::make_unique<app::DaTrace>(options.daTrace);
    if (!daTrace->Error().empty()) {
      std::cerr << "tavlor: " << daTrace->Error() << "\n";
      return 2;
    }
  }

  if (!ports) {
    auto card = std::make_unique<portio::SimulatedCard>(options.simulatedType, SteadyMicros);
    card->AttachVessel();
    ports = std::move(card);
  }

  const bool screenshots = !options.screenshotDirectory.empty();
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

  app::SystemClock clock;
  qtui::QtDialogs screenDialogs;
  SilentDialogs silentDialogs;
  forms::Dialogs& dialogs = screenshots ? static_cast<forms::Dialogs&>(silentDialogs)
                                        : static_cast<forms::Dialogs&>(screenDialogs);
  const std::string logBase =
      options.logBase.empty() ? QDir::homePath().toStdString() : options.logBase;
  windows::Program program(clock, *ports, dialogs, logBase);
  if (daTrace)
    program.WatchOutputs(
        [&trace = *daTrace](int channel, double volts) { trace.Append(channel, volts); });

  std::vector<std::unique_ptr<qtui::FormView>> views;
  for (forms::Form* form : program.Windows())
    views.push_back(std::make_unique<qtui::FormView>(*form));
  screenDialogs.SetParent(views.front().get());

  // A quit may come while start-up's notice box runs its own event loop: remember it, so that
  // the main loop is not entered afterwards.
  bool quitting = false;
  auto quit = [&program, &quitting] {
    quitting = true;
    program.ZeroOutputs();
    // A modal box has its own loop, which quit does not end; closing the box does.
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    // exit, not quit: quit first asks every window to close, and the windows that only hide
    // would refuse it.
    QApplication::exit(0);
  };
  program.SetQuitHandler(quit);
  for (auto& view : views)
    view->onCloseRequested = [&program, &view = *view] { program.CloseWindow(view.Form()); };
  QObject::connect(&application, &QApplication::aboutToQuit, [&program] { program.ZeroOutputs(); });

  // Logging or not, a signal zeroes both outputs and ends the program. Once main is left only
  // the tear-down remains, which no signal may cut short.
  app::ShutdownSignals shutdownSignals(quit, app::ShutdownSignals::Afterwards::Ignored);

  program.Start();
  if (screenshots) {
    const int status = SaveScreenshots(views, options.screenshotDirectory);
    program.ZeroOutputs();
    return status;
  }
  if (quitting) {
    // The rest of the start-up ran after the quit and wrote the output once more.
    program.ZeroOutputs();
    return 0;
  }
  return application.exec();
}
