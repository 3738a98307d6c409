#pragma once
// The whole program without a toolkit: the seven windows as forms, the domain objects, and the
// areas that bind one to the other. `tavlor` mirrors the forms on screen; `tavlor-script` and
// the tests drive them directly.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/Card.h"
#include "acquisition/CardModel.h"
#include "acquisition/DaOutput.h"
#include "acquisition/SamplingTick.h"
#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/DigitLink.h"
#include "channels/GlobalState.h"
#include "channels/InputScan.h"
#include "channels/Timing.h"
#include "core/Clock.h"
#include "core/Event.h"
#include "forms/Dialogs.h"
#include "forms/EventBatch.h"
#include "logging/LogSystem.h"
#include "logging/PosixFileSystem.h"
#include "logging/StationReport.h"
#include "windows/ADhard.h"
#include "windows/CardWindow.h"
#include "windows/ChannelGrid.h"
#include "windows/ControlBlock.h"
#include "windows/DateTimeSetting.h"
#include "windows/Diagram1.h"
#include "windows/Digi.h"
#include "windows/DigitWindow.h"
#include "windows/DigitsField.h"
#include "windows/ExitButton.h"
#include "windows/GraphWindow.h"
#include "windows/HelpLine.h"
#include "windows/HelpTexts.h"
#include "windows/InfoWindows.h"
#include "windows/Limits.h"
#include "windows/LoggerControl.h"
#include "windows/MainMenus.h"
#include "windows/MasterfileComposer.h"
#include "windows/OutputBlock.h"
#include "windows/OutputView.h"
#include "windows/PlantLimits.h"
#include "windows/ScaleWindow.h"
#include "windows/Scales.h"
#include "windows/StartUp.h"
#include "windows/Tavlor1.h"
#include "windows/TickSteps.h"
#include "windows/TimingFields.h"
#include "windows/ValueListsView.h"

namespace windows {

class Program {
 public:
  // The log files go to `<logBase>/tavlor1/logg`, through `files` (the system's by default).
  // The card: a register card's ports or a card of its own.
  Program(core::Clock& clock, acquisition::CardHandle card, forms::Dialogs& dialogs,
          std::string logBase);
  Program(core::Clock& clock, acquisition::CardHandle card, forms::Dialogs& dialogs,
          std::string logBase, logging::FileSystem& files);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The start-up sequence: start values, the output at 0 V, the main window shown. Like every
  // event, each is one batch: the windows are mirrored once, at its end.
  void Start() {
    const forms::EventBatch batch;
    startUp_.Run();
  }
  // One tick of Timer1.
  void Tick() {
    const forms::EventBatch batch;
    tick_.Run();
  }
  // Both DA outputs to 0 V, as on every way out of the program.
  void ZeroOutputs() { output_.ZeroOutputs(); }
  // `watcher` is told after every DA write, with the channel and the voltage written, for as
  // long as the program lives; a second watcher is told as well.
  void WatchOutputs(std::function<void(int channel, double volts)> watcher) {
    outputWatchers_.push_back(da_.onTraced.Connect(std::move(watcher)));
  }
  // The Exit button's request, also made by closing the main window through the window
  // system: refused while the logger runs; otherwise both outputs go to 0 V and it ends.
  bool RequestExit() { return exitButton_.Request(); }
  // Closing a window through the window system (title bar, Alt+F4, the task list): the main
  // window asks to exit, any other window hides and keeps its state.
  void CloseWindow(forms::Form& window);
  // How the program ends (the event loop quits); told once the exit sequence has run.
  void SetQuitHandler(std::function<void()> quit) { quit_ = std::move(quit); }
  bool Ended() const { return ended_; }

  // Every log event and, after each tick, the state and channel values go to `sink` too;
  // nothing it does reaches back. It must outlive the program or be detached (null).
  void ReportTo(logging::EventSink* sink) {
    if (sink)
      report_.Attach(*sink);
    else
      report_.Detach();
  }
  // A status of the outside observer (a broker out of reach, and back), on the help line.
  void ShowReportStatus(const std::string& text) { help_.Show(text); }

  // The limits before the file is read (the program's defaults), and those given for this run;
  // before Start.
  void SetLimitDefaults(const channels::LimitSettings& defaults,
                        const channels::LimitOverrides& overrides = {}) {
    plantLimits_.SetDefaults(defaults, overrides);
  }

  // The windows, by name; the main one by its type too.
  forms::Form* FindWindow(const std::string& name);
  std::vector<forms::Form*> Windows();
  windows::Tavlor1& MainForm() { return tavlor1_; }
  const windows::Tavlor1& MainForm() const { return tavlor1_; }

  // The domain, to read.
  const acquisition::CardModel& Card() const { return card_; }
  const acquisition::DaOutput& Output() const { return da_; }
  const channels::OutputStage& Stage() const { return stage_; }
  const channels::GlobalState& Global() const { return global_; }
  const channels::ChannelTable& Channels() const { return channelTable_; }
  const channels::ControlState& Control() const { return control_; }
  const channels::TimingState& Timing() const { return timing_; }
  const logging::LogSystem& Logs() const { return logs_; }
  // The tick's order of steps, to watch.
  acquisition::SamplingTick& SamplingTick() { return tick_; }

  // A global value by its name ("CardType", "RawCount(3)", ...), as text; nothing for an
  // unknown name.
  std::optional<std::string> StateValue(const std::string& name) const;
  std::vector<std::string> StateNames() const;

 private:
  core::Clock& clock_;
  acquisition::CardHandle device_;
  forms::Dialogs& dialogs_;
  logging::PosixFileSystem systemFiles_;
  logging::FileSystem& files_;
  std::function<void()> quit_;
  bool ended_ = false;

  void End() {
    ended_ = true;
    if (quit_) quit_();
  }

  // The domain.
  acquisition::CardModel card_;
  acquisition::DaOutput da_{device_.Get(), card_};
  acquisition::SamplingTick tick_;
  channels::GlobalState global_;  // each area is given the groups it reads
  channels::ChannelTable channelTable_;
  channels::ControlState control_;
  channels::OutputStage stage_{da_, control_};
  channels::TimingState timing_;
  channels::DigitLink digitLink_;
  channels::InputScan scan_{device_.Get(), card_, da_, channelTable_};
  logging::LogSystem logs_;
  std::vector<core::Connection> outputWatchers_;

  // The windows.
  windows::Tavlor1 tavlor1_;
  windows::ADhard adhard_;
  windows::Diagram1 diagram1_;
  windows::Scales scales_;
  windows::Digi digi_;
  windows::ABoutad aboutad_;
  windows::Aboutad2 aboutad2_;
  windows::Limits limits_;

  // The areas, each bound to what it uses. Each connects its own handlers, so their order
  // here is only that of their lifetimes: an area comes after what it refers to.
  HelpLine help_{tavlor1_.Label48};
  HelpTexts helpTexts_{tavlor1_, help_, global_, global_, control_};
  windows::CardWindow cardWindow_{adhard_, card_, device_.Get(), scan_, da_, help_};
  MasterfileComposer composer_{tavlor1_, logs_.masterfile, clock_, dialogs_, help_};
  ValueListsView valueLists_{tavlor1_, logs_.lists, logs_.masterfile, global_, dialogs_, help_};
  OutputView outputView_{tavlor1_, stage_, control_, global_, global_};
  LoggerControl loggerControl_{tavlor1_, diagram1_,     logs_.logger, logs_.directory,
                               global_,  channelTable_, clock_,       dialogs_,
                               help_,    outputView_};
  ScaleWindow scaleWindow_{scales_, tavlor1_, channelTable_, global_};
  DigitWindow digitWindow_{digi_, digitLink_};
  OutputBlock output_{tavlor1_, da_, stage_, outputView_, global_, control_, digitWindow_, help_};
  ControlBlock controlBlock_{tavlor1_, control_,    global_, channelTable_,
                             stage_,   outputView_, help_};
  PlantLimits plantLimits_{limits_,       tavlor1_,        stage_, control_,       channelTable_,
                           device_.Get(), logs_.directory, clock_, loggerControl_, outputView_,
                           help_};
  ChannelGrid grid_{tavlor1_, channelTable_, global_, global_, da_, scaleWindow_, digitWindow_};
  TimingFields timingFields_{tavlor1_, timing_, global_, logs_.lists.list1};
  DigitsField digitsField_{tavlor1_.Text6, global_};

  GraphWindow graphWindow_{diagram1_,     logs_,  global_,  timing_,
                           channelTable_, stage_, dialogs_, help_};
  MainMenus menus_{{tavlor1_, adhard_, scales_, diagram1_, aboutad_, aboutad2_},
                   global_,
                   digitWindow_,
                   graphWindow_,
                   help_};
  DateTimeSetting dateTime_{dialogs_, clock_, tavlor1_};
  ExitButton exitButton_{tavlor1_, global_, output_, help_, [this] { End(); }};
  TickSteps tickSteps_{tick_,         tavlor1_, global_,       global_,        scan_,       stage_,
                       timingFields_, grid_,    controlBlock_, loggerControl_, plantLimits_};
  logging::StationReport report_{tick_, logs_, global_, control_, stage_, card_, channelTable_};
  core::Connection alarmReport_;  // the limits' alarms to the report; goes before either
  StartUp startUp_{dialogs_,
                   clock_,
                   tavlor1_,
                   global_,
                   logs_,
                   {cardWindow_, timingFields_, controlBlock_, grid_, scaleWindow_, digitsField_,
                    output_, composer_, loggerControl_, plantLimits_, help_}};
};

}  // namespace windows
