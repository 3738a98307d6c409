#pragma once
// Runs a scenario against a fresh headless program: a simulated card with fixed counts (or a
// card of the backend table), a virtual clock, scripted dialogs and log files under a base
// directory. One command a line; the results of `print` and failed `expect`s go to the output
// stream.

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "acquisition/CardBackends.h"
#include "core/Clock.h"
#include "logging/EventSink.h"
#include "portio/RecordingPortIo.h"
#include "portio/SimulatedCard.h"
#include "tools/ScriptDialogs.h"
#include "tools/ScriptText.h"
#include "windows/Program.h"

namespace tools {

struct ScriptResult {
  int passed = 0;
  int failed = 0;
  int errors = 0;  // lines that could not be understood or carried out
};

class ScriptRunner {
 public:
  // On `card`, opened afresh for this scenario; by default the simulated card.
  ScriptRunner(std::string logBase, std::ostream& out, acquisition::CardChoice card = {});
  ~ScriptRunner();

  ScriptResult Run(const std::string& scenarioText);
  // The program reports to `sink`; `nextStatus` gives the observer's status texts not yet
  // shown (from another thread), which go to the help line between commands and ticks.
  void ReportTo(logging::EventSink* sink, std::function<std::optional<std::string>()> nextStatus);
  // The plant's limits given for every scenario, over those of its limits file.
  void SetLimits(const channels::LimitOverrides& limits) { limits_ = limits; }
  // Port accesses held for a later `ports`: none once no line can ask for them.
  std::size_t KeptPortAccesses() const { return recorder_ ? recorder_->Accesses().size() : 0; }

 private:
  // One line of a scenario as its command sees it.
  struct Line {
    const std::vector<std::string>& args;   // the command's name first
    const std::vector<std::string>& block;  // the lines up to `end`, for a command that takes them
    int number;
  };
  // A command is one row: its name, how many arguments it takes and its handler, which returns
  // false for a line it cannot understand; one it understands but cannot carry out it reports
  // itself, with the reason. A name may have a row for each count it takes.
  struct Command {
    std::string_view name;
    std::size_t leastArguments;
    std::size_t mostArguments;
    bool (ScriptRunner::*run)(const Line&);
  };
  // A value that is not a control's: its name, how many arguments follow it, its reader.
  struct Source {
    std::string_view name;
    std::size_t arguments;
    std::optional<std::string> (ScriptRunner::*read)(const std::vector<std::string>& x);
  };
  static std::span<const Command> Commands();
  static std::span<const Source> Sources();
  // How many arguments follow the value's name: none for a control's value.
  static std::size_t ValueArguments(const std::string& name);

  bool Execute(const Line& line);
  // The card of a backend other than the simulated one, before the first line; false when it
  // cannot be opened (the output says why).
  bool OpenChosenCard();
  bool OnSimulatedCard() const;
  void ShowStatuses();
  windows::Program& EnsureProgram();
  // `W.C`; null when there is no such window or control.
  forms::Control* FindControl(const std::string& path);
  std::optional<std::string> Value(const std::vector<std::string>& x);
  std::optional<std::string> ControlValue(const std::string& path);
  std::optional<std::string> PortsValue(const std::vector<std::string>& x);
  std::optional<std::string> MessagesValue(const std::vector<std::string>& x);
  std::optional<std::string> StateValue(const std::vector<std::string>& x);
  std::optional<std::string> FileValue(const std::vector<std::string>& x);
  std::optional<std::string> DeviceValue(const std::vector<std::string>& x);
  // A file of the log directory; the directory itself for an empty name.
  std::string LogPath(const std::string& name) const;
  void Compare(const std::string& actual, const std::string& expected, int lineNumber);
  void Fail(int lineNumber, const std::string& why);

  // The commands, in the order of the table.
  bool Select(const Line& line);
  bool Put(const Line& line);
  bool Append(const Line& line);
  bool Link(const Line& line);
  bool Remove(const Line& line);
  bool BlockFile(const Line& line);
  bool MoveLogDirectory(const Line& line);
  bool SetClock(const Line& line);
  bool Card(const Line& line);
  bool Counts(const Line& line);
  bool Start(const Line& line);
  bool Type(const Line& line);
  bool Keys(const Line& line);
  // Runs `action` on the control at `path`; false when there is none.
  bool OnControl(const std::string& path, void (forms::Control::*action)());
  bool Leave(const Line& line);
  bool Click(const Line& line);
  bool DoubleClick(const Line& line);
  bool Hover(const Line& line);
  bool Scroll(const Line& line);
  bool ClickMenu(const Line& line);
  bool Close(const Line& line);
  bool Answer(const Line& line);
  bool Cancel(const Line& line);
  bool Tick(const Line& line);
  bool RunFor(const Line& line);
  bool Print(const Line& line);
  bool Expect(const Line& line);
  bool Device(const Line& line);
  bool Sensor(const Line& line);
  bool Plant(const Line& line);
  // Changes the simulated card now, or once it is built, in the order of the lines.
  void OnCard(std::function<void(portio::SimulatedCard&)> change);

  std::string logBase_;
  std::ostream& out_;
  core::VirtualClock clock_;
  std::string cardType_ = "S14";
  std::vector<std::function<void(portio::SimulatedCard&)>> pendingChanges_;  // to the card to come
  acquisition::CardChoice choice_;
  acquisition::OpenedCard opened_;
  portio::SimulatedCard* card_ = nullptr;  // in opened_, on the simulated card
  std::unique_ptr<portio::RecordingPortIo> recorder_;
  bool recordPorts_ = true;
  ScriptDialogs dialogs_;
  channels::LimitOverrides limits_;
  std::unique_ptr<windows::Program> program_;
  logging::EventSink* sink_ = nullptr;
  std::function<std::optional<std::string>()> nextStatus_;
  std::size_t portsSeen_ = 0;
  std::size_t deviceWritesSeen_ = 0;  // the test device's writes a `device writes` has shown
  ScriptResult result_;
};

}  // namespace tools
