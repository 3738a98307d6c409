#include "app/Session.h"

#include <QApplication>
#include <QPixmap>
#include <filesystem>
#include <iostream>
#include <optional>

#include "qt/QtDialogs.h"

namespace app {

namespace {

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

std::unique_ptr<forms::Dialogs> OwnDialogs(const forms::Dialogs* given, bool screenshots) {
  if (given) return nullptr;
  if (screenshots) return std::make_unique<SilentDialogs>();
  return std::make_unique<qtui::QtDialogs>();
}

// Every window as it stands now, shown or hidden, as DIR/<window>.png.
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

}  // namespace

Session::Session(Setup setup)
    : screenshotDirectory_(std::move(setup.screenshotDirectory)),
      ownDialogs_(OwnDialogs(setup.dialogs, !screenshotDirectory_.empty())),
      program_(setup.clock, std::move(setup.ports), setup.dialogs ? *setup.dialogs : *ownDialogs_,
               std::move(setup.logBase)),
      shutdownSignals_([this] { Quit(); }, ShutdownSignals::Afterwards::Ignored) {
  if (setup.onOutput) program_.WatchOutputs(std::move(setup.onOutput));
  program_.ReportTo(setup.events);
  program_.SetLimitDefaults(setup.limitDefaults, setup.limits);
  for (forms::Form* form : program_.Windows())
    views_.push_back(std::make_unique<qtui::FormView>(*form));
  if (auto* screenDialogs = dynamic_cast<qtui::QtDialogs*>(ownDialogs_.get()))
    screenDialogs->SetParent(views_.front().get());
  program_.SetQuitHandler([this] { Quit(); });
  for (auto& view : views_)
    view->onCloseRequested = [this, &view = *view] { program_.CloseWindow(view.Form()); };
  // The main view as the context: the connection goes with the session.
  QObject::connect(qApp, &QCoreApplication::aboutToQuit, views_.front().get(),
                   [this] { program_.ZeroOutputs(); });
}

Session::~Session() = default;

void Session::Quit() {
  // A quit may come while start-up's notice box runs its own event loop: remembered, so that
  // the main loop is not entered afterwards.
  quitting_ = true;
  program_.ZeroOutputs();
  // A modal box has its own loop, which quit does not end; closing the box does.
  if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  // exit, not quit: quit first asks every window to close, and the windows that only hide
  // would refuse it.
  QApplication::exit(0);
}

int Session::Run() {
  program_.Start();
  if (!screenshotDirectory_.empty()) {
    const int status = SaveScreenshots(views_, screenshotDirectory_);
    program_.ZeroOutputs();
    return status;
  }
  if (quitting_) {
    // The rest of the start-up ran after the quit and wrote the output once more.
    program_.ZeroOutputs();
    return 0;
  }
  return QApplication::exec();
}

}  // namespace app
