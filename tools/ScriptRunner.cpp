/*
 * Runs a scenario line by line: Run splits the text, gathers a block for the commands that take
 * one, and Execute picks the table row whose name and argument count both fit. The program under
 * test is built by EnsureProgram at the first line that needs it, so earlier lines can still
 * choose the card type or queue changes to the simulated card. Time comes from a virtual clock
 * that the clock, tick and run lines move. A handler returns false for a line it cannot take,
 * which Run counts as an error, while Compare counts passes and failures in the same result.
 */
#include "tools/ScriptRunner.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/ChannelCount.h"
#include "core/NumberText.h"
#include "forms/ScrollBar.h"
#include "tools/ScriptText.h"

namespace tools {

namespace {

// The same start for each runner, so that whatever is stamped from the clock repeats from run to
// run.
constexpr core::LocalDateTime kDefaultStart{2027, 1, 1, 12, 0, 0};

// Writes `bytes` to the file opened with `flags` besides; the system's reason when it cannot.
std::optional<std::string> WriteFile(const std::string& path, std::string_view bytes, int flags) {
  // The caller's flag decides what becomes of old content: O_TRUNC drops it, O_APPEND writes after
  // it. With neither, a shorter text would leave the old tail standing.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
  if (fd < 0) return std::strerror(errno);
  // A single write may take fewer bytes than it was given, so the loop goes on with the rest.
  // Empty bytes skip the loop, but the open above has already created or emptied the file.
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // Interrupted by a signal before anything was written: the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) {
      // Taken before the close, which may overwrite errno.
      std::string reason = std::strerror(errno);
      ::close(fd);
      return reason;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  // Some file systems report a failed write only at the close, so its result counts too.
  if (::close(fd) != 0) return std::strerror(errno);
  return std::nullopt;
}

}  // namespace

ScriptRunner::ScriptRunner(std::string logBase, std::ostream& out, acquisition::CardChoice card)
    : logBase_(std::move(logBase)), out_(out), clock_(kDefaultStart), choice_(std::move(card)) {
  // A simulated backend named outright carries the card type as its argument; with no backend the
  // member's default type stays. This reads choice_, since the parameter has been moved from.
  if (OnSimulatedCard() && choice_.backend) cardType_ = choice_.argument;
}

// Members go in reverse order of declaration, so the program is destroyed before the recorder,
// dialogs, card and clock it was given by reference. Keep program_ declared after them.
ScriptRunner::~ScriptRunner() = default;

// Argument counts leave out the command's own name. The two `hover` rows accept one argument or
// three, so a line with two matches neither and is refused.
std::span<const ScriptRunner::Command> ScriptRunner::Commands() {
  constexpr std::size_t kAny = SIZE_MAX;
  // Static, because the returned span points into the table after the function has ended.
  static constexpr Command kCommands[] = {
      {"select", 2, 2, &ScriptRunner::Select},
      {"put", 1, 1, &ScriptRunner::Put},
      {"append", 2, 2, &ScriptRunner::Append},
      {"link", 2, 2, &ScriptRunner::Link},
      {"remove", 1, 1, &ScriptRunner::Remove},
      {"block", 1, 1, &ScriptRunner::BlockFile},
      {"unblock", 1, 1, &ScriptRunner::BlockFile},
      {"logdir", 1, 1, &ScriptRunner::MoveLogDirectory},
      {"clock", 2, 2, &ScriptRunner::SetClock},
      {"card", 1, 1, &ScriptRunner::Card},
      {"counts", 2, 2, &ScriptRunner::Counts},
      {"start", 0, 0, &ScriptRunner::Start},
      {"type", 2, 2, &ScriptRunner::Type},
      {"keys", 2, 2, &ScriptRunner::Keys},
      {"leave", 1, 1, &ScriptRunner::Leave},
      {"click", 1, 1, &ScriptRunner::Click},
      {"dblclick", 1, 1, &ScriptRunner::DoubleClick},
      {"hover", 1, 1, &ScriptRunner::Hover},
      {"hover", 3, 3, &ScriptRunner::Hover},
      {"scroll", 2, 2, &ScriptRunner::Scroll},
      {"menu", 1, 1, &ScriptRunner::ClickMenu},
      {"close", 1, 1, &ScriptRunner::Close},
      {"answer", 1, 1, &ScriptRunner::Answer},
      {"cancel", 0, 0, &ScriptRunner::Cancel},
      {"tick", 0, 1, &ScriptRunner::Tick},
      {"run", 1, 1, &ScriptRunner::RunFor},
      {"print", 1, kAny, &ScriptRunner::Print},
      {"expect", 1, kAny, &ScriptRunner::Expect},
      {"device", 1, 3, &ScriptRunner::Device},
      {"sensor", 2, 3, &ScriptRunner::Sensor},
      {"plant", 2, 2, &ScriptRunner::Plant},
  };
  return kCommands;
}

bool ScriptRunner::OnSimulatedCard() const {
  return !choice_.backend || choice_.backend->kind == acquisition::CardKind::Simulated;
}

// The simulated card is not opened here but in EnsureProgram, so that `card` lines can still
// change its type. Another backend is opened at once, and a failure ends the scenario before its
// first line.
bool ScriptRunner::OpenChosenCard() {
  if (OnSimulatedCard()) return true;
  if (choice_.backend->needsCapability) {
    out_ << "tavlor-script holds no capability to give up; run --card " << choice_.backend->name
         << " with tavlor\n";
    ++result_.errors;
    return false;
  }
  // The card gets its time through a callback that holds `this`, so the runner must stay at its
  // address while the card is open.
  opened_ = choice_.backend->open(
      {choice_.argument, "tavlor-script", [this] { return clock_.Micros(); }, choice_.modbusMap});
  if (opened_.error.empty()) return true;
  out_ << opened_.error << "\n";
  ++result_.errors;
  return false;
}

// Builds the program on the first call and returns the same one afterwards. A card already opened
// by OpenChosenCard is used directly; otherwise the simulated card is opened here and its ports
// are wrapped in the recorder.
windows::Program& ScriptRunner::EnsureProgram() {
  if (program_) return *program_;
  if (opened_.card) {
    program_ = std::make_unique<windows::Program>(clock_, *opened_.card, dialogs_, logBase_);
    program_->SetLimitDefaults({}, limits_);
    return *program_;
  }
  // The simulated card of the scenario's type, with fixed counts.
  opened_ = acquisition::SimulatedCardChoice(cardType_).backend->open(
      {cardType_, {}, [this] { return clock_.Micros(); }, {}});
  card_ = opened_.simulated;
  // The zero goes in first and the queued changes follow in line order, so later ones win: `counts
  // all 5` and then `counts 2 9` leave channel 2 at 9 and the others at 5.
  card_->SetFixedCountAll(0);
  for (const auto& change : pendingChanges_) change(*card_);
  pendingChanges_.clear();
  recorder_ = std::make_unique<portio::RecordingPortIo>(*opened_.ports);
  // The recorder may be born in the middle of a scenario, so it takes over the setting Run made
  // for the current line.
  recorder_->SetRecording(recordPorts_);
  program_ = std::make_unique<windows::Program>(clock_, *recorder_, dialogs_, logBase_);
  // No sensor check unless asked: the scripted card reads 0 counts, which is no sensor at all.
  program_->SetLimitDefaults({}, limits_);
  program_->ReportTo(sink_);
  return *program_;
}

void ScriptRunner::ReportTo(logging::EventSink* sink,
                            std::function<std::optional<std::string>()> nextStatus) {
  sink_ = sink;
  nextStatus_ = std::move(nextStatus);
  // Works before or after the program is built: without one, the sink is only remembered, and
  // EnsureProgram hands it on when it builds the simulated card's program.
  if (program_) program_->ReportTo(sink_);
}

void ScriptRunner::ShowStatuses() {
  // Returns before asking for a text, since one taken now would be lost with no program to show
  // it.
  if (!nextStatus_ || !program_) return;
  while (std::optional<std::string> text = nextStatus_()) program_->ShowReportStatus(*text);
}

// Counts an error, not a failed comparison, and does not itself stop the scenario.
void ScriptRunner::Fail(int lineNumber, const std::string& why) {
  out_ << "line " << lineNumber << ": " << why << "\n";
  ++result_.errors;
}

void ScriptRunner::Compare(const std::string& actual, const std::string& expected, int lineNumber) {
  if (actual == expected) {
    ++result_.passed;
    return;
  }
  ++result_.failed;
  out_ << "line " << lineNumber << ": expected\n" << expected << "\n  but got\n" << actual << "\n";
}

std::string ScriptRunner::LogPath(const std::string& name) const {
  const std::string directory = logBase_ + "/tavlor1/logg";
  return name.empty() ? directory : directory + "/" + name;
}

bool ScriptRunner::Select(const Line& line) {
  auto* list = dynamic_cast<forms::ListBox*>(FindControl(line.args[1]));
  std::optional<double> index = core::ReadNumber(line.args[2]);
  // A whole value such as 2.0 passes; 2.5 becomes 2 in the cast, differs and is refused. A missing
  // control and one that is no list box both give a null list.
  if (!list || !index || *index != static_cast<int>(*index)) return false;
  list->SetListIndex(static_cast<int>(*index));  // as a click on the entry
  return true;
}

bool ScriptRunner::Put(const Line& line) {
  // The lines of the block, each ended by CR LF, replace the file.
  std::string bytes;
  // Lines "a" and "b" become "a\r\nb\r\n"; an empty block leaves an empty file.
  for (const std::string& text : line.block) bytes += text + "\r\n";
  if (std::optional<std::string> reason = WriteFile(LogPath(line.args[1]), bytes, O_TRUNC))
    Fail(line.number, "put cannot write " + line.args[1] + ": " + *reason);
  // True even after a failed write: Fail has already reported it, and false would make Run count
  // the line a second time.
  return true;
}

bool ScriptRunner::Append(const Line& line) {
  // The bytes as given, nothing added: a file cut short, a line without its end, a NUL.
  if (std::optional<std::string> reason =
          WriteFile(LogPath(line.args[1]), FileBytes(line.args[2]), O_APPEND))
    Fail(line.number, "append cannot write " + line.args[1] + ": " + *reason);
  return true;
}

bool ScriptRunner::Link(const Line& line) {
  std::error_code error;
  // A symlink cannot be created over an existing entry, so the old one goes first. The next call
  // overwrites `error`, so only the creation decides the result.
  std::filesystem::remove(LogPath(line.args[1]), error);
  std::filesystem::create_symlink(line.args[2], LogPath(line.args[1]), error);
  return !error;
}

bool ScriptRunner::Remove(const Line& line) {
  std::error_code ignored;
  std::filesystem::remove(LogPath(line.args[1]), ignored);
  return true;
}

bool ScriptRunner::BlockFile(const Line& line) {
  // An empty directory in place of a file: every write to it fails, even as root.
  const std::string path = LogPath(line.args[1]);
  std::error_code error;
  // Blocking clears a file or an empty directory first, so blocking twice succeeds. Unblocking
  // returns false when nothing stands at the path.
  if (line.args[0] == "block") {
    std::filesystem::remove(path, error);
    return std::filesystem::create_directories(path, error);
  }
  return std::filesystem::remove(path, error);
}

bool ScriptRunner::MoveLogDirectory(const Line& line) {
  // Hidden: the directory moved aside and a plain file in its place.
  const std::string directory = LogPath("");
  const std::string aside = logBase_ + "/tavlor1/logg.hidden";
  std::error_code error;
  if (line.args[1] == "hide") {
    // The rename keeps the log files and frees the name, which must happen before the plain file
    // can take it.
    std::filesystem::rename(directory, aside, error);
    if (error) return false;
    std::ofstream(directory) << "not a directory\n";
    return true;
  }
  if (line.args[1] != "back") return false;
  // The plain file has to go first, as a directory cannot be renamed onto it.
  std::filesystem::remove(directory, error);
  std::filesystem::rename(aside, directory, error);
  return !error;
}

bool ScriptRunner::SetClock(const Line& line) {
  std::optional<core::LocalDateTime> time = ParseClock(line.args[1], line.args[2]);
  if (!time) return false;
  clock_.Set(*time);
  return true;
}

bool ScriptRunner::Card(const Line& line) {
  // Refused once the program exists, because the type is read only when the simulated card is
  // opened.
  if (program_ || !OnSimulatedCard() || !portio::SimulatedCard::IsKnownType(line.args[1]))
    return false;
  cardType_ = line.args[1];
  return true;
}

bool ScriptRunner::Counts(const Line& line) {
  std::optional<int> count = WholeNumber(line.args[2]);
  std::optional<int> channel =
      line.args[1] == "all" ? std::optional(-1) : WholeNumber(line.args[1]);
  if (!count || !channel || *channel < -1 || *channel > core::kLastChannel || !OnSimulatedCard())
    return false;
  // The numbers are captured by value, since the change may run long after this line and its
  // arguments are gone. Here -1 stands for all channels.
  OnCard([channel = *channel, count = *count](portio::SimulatedCard& card) {
    if (channel < 0)
      card.SetFixedCountAll(count);
    else
      card.SetFixedCount(channel, count);
  });
  return true;
}

void ScriptRunner::OnCard(std::function<void(portio::SimulatedCard&)> change) {
  if (card_)
    change(*card_);
  else
    pendingChanges_.push_back(std::move(change));
}

bool ScriptRunner::Sensor(const Line& line) {
  // `sensor CH open|high|stuck|ok`, `sensor CH noise V`
  std::optional<int> channel = WholeNumber(line.args[1]);
  std::optional<portio::SensorFault> fault =
      portio::ParseSensorFault(line.args[2], line.args.size() == 4 ? line.args[3] : "");
  if (!channel || *channel < 0 || *channel > core::kLastChannel || !fault || !OnSimulatedCard())
    return false;
  OnCard([channel = *channel, fault = *fault](portio::SimulatedCard& card) {
    card.SetSensorFault(channel, fault);
  });
  return true;
}

bool ScriptRunner::Plant(const Line& line) {
  // `plant heater off` burns the heater out, `plant heater on` mends it.
  const std::string& state = line.args[2];
  if (line.args[1] != "heater" || (state != "off" && state != "on") || !OnSimulatedCard())
    return false;
  OnCard([burntOut = state == "off"](portio::SimulatedCard& card) {
    card.SetHeaterBurntOut(burntOut);
  });
  return true;
}

bool ScriptRunner::Start(const Line&) {
  EnsureProgram().Start();
  return true;
}

bool ScriptRunner::Type(const Line& line) {
  forms::Control* target = FindControl(line.args[1]);
  if (!target) return false;
  target->SetText(line.args[2]);
  return true;
}

bool ScriptRunner::Keys(const Line& line) {
  forms::Control* target = FindControl(line.args[1]);
  if (!target) return false;
  // Each key is a separate SetText, and the text is read afresh because a change handler may have
  // altered it. From an empty text, the keys 1, 2, backspace, 3 set "1", "12", "1" and "13" if
  // nothing else interferes. A backspace on empty text still sets the empty text.
  for (char key : line.args[2]) {
    std::string text = target->Text();
    if (key == '\b') {
      if (!text.empty()) text.pop_back();
    } else {
      text += key;
    }
    target->SetText(text);
  }
  return true;
}

bool ScriptRunner::OnControl(const std::string& path, void (forms::Control::*action)()) {
  forms::Control* target = FindControl(path);
  if (!target) return false;
  (target->*action)();
  return true;
}

bool ScriptRunner::Leave(const Line& line) {
  return OnControl(line.args[1], &forms::Control::Leave);
}

bool ScriptRunner::Click(const Line& line) {
  // A window alone: a click on its free area, outside every control.
  if (line.args[1].find('.') == std::string::npos) {
    forms::Form* form = EnsureProgram().FindWindow(line.args[1]);
    if (!form) return false;
    form->Click();
    return true;
  }
  return OnControl(line.args[1], &forms::Control::Click);
}

bool ScriptRunner::DoubleClick(const Line& line) {
  return OnControl(line.args[1], &forms::Control::DoubleClick);
}

bool ScriptRunner::Hover(const Line& line) {
  const bool at = line.args.size() == 4;
  forms::Control* target = FindControl(line.args[1]);
  // Without a position the pointer is put at 0, 0; a coordinate that cannot be read refuses the
  // line.
  std::optional<double> x = at ? core::ReadNumber(line.args[2]) : 0.0;
  std::optional<double> y = at ? core::ReadNumber(line.args[3]) : 0.0;
  if (!target || !x || !y) return false;
  target->MouseMove(*x, *y);
  return true;
}

bool ScriptRunner::Scroll(const Line& line) {
  auto* bar = dynamic_cast<forms::ScrollBar*>(FindControl(line.args[1]));
  std::optional<double> value = core::ReadNumber(line.args[2]);
  if (!bar || !value || *value != std::floor(*value)) return false;
  // A drag cannot leave the bar: the value is clamped before it becomes an int.
  const double low = std::min(bar->Min(), bar->Max());
  // Min may be the larger end of a bar, and std::clamp needs its bounds in order. On a bar from 0
  // to 100, a value of 1e12 becomes 100 instead of overflowing the int.
  const double high = std::max(bar->Min(), bar->Max());
  bar->SetValue(static_cast<int>(std::clamp(*value, low, high)));
  return true;
}

bool ScriptRunner::ClickMenu(const Line& line) {
  std::vector<std::string> parts = SplitOn(line.args[1], '.');
  forms::Form* form = parts.size() == 2 ? EnsureProgram().FindWindow(parts[0]) : nullptr;
  forms::Menu* menu = form ? form->FindMenu(parts[1]) : nullptr;
  if (!menu) return false;
  menu->Click();
  return true;
}

bool ScriptRunner::Close(const Line& line) {
  forms::Form* form = EnsureProgram().FindWindow(line.args[1]);
  if (!form) return false;
  EnsureProgram().CloseWindow(*form);
  return true;
}

bool ScriptRunner::Answer(const Line& line) {
  dialogs_.QueueAnswer(line.args[1]);
  return true;
}

bool ScriptRunner::Cancel(const Line&) {
  // An empty answer still takes a place in the queue: it cancels one prompt or says no to one
  // question, and later answers keep their turn.
  dialogs_.QueueAnswer(std::nullopt);
  return true;
}

bool ScriptRunner::Tick(const Line& line) {
  std::optional<int> count = line.args.size() == 2 ? WholeNumber(line.args[1]) : 1;
  if (!count || *count < 0) return false;
  forms::Timer& timer = EnsureProgram().MainForm().Timer1;
  for (int i = 0; i < *count; ++i) {
    // The clock moves before the timer fires, so the handler sees the time of its own tick. The
    // interval is read each round because a handler may change it, and the product is made in 64
    // bits.
    clock_.Advance(std::int64_t{timer.Interval()} * 1000);
    timer.Fire();
    ShowStatuses();
  }
  return true;
}

bool ScriptRunner::RunFor(const Line& line) {
  std::optional<std::int64_t> duration = ParseDuration(line.args[1]);
  if (!duration) return false;
  forms::Timer& timer = EnsureProgram().MainForm().Timer1;
  std::int64_t elapsed = 0;
  // Fires only the ticks that fit whole. With an interval of 300 and a duration of 1000000, ticks
  // come at 300000, 600000 and 900000, and the last 100000 pass below without one. An interval of
  // 0 ends the loop, which would otherwise never advance.
  while (timer.Interval() > 0 && elapsed + std::int64_t{timer.Interval()} * 1000 <= *duration) {
    elapsed += std::int64_t{timer.Interval()} * 1000;
    clock_.Advance(std::int64_t{timer.Interval()} * 1000);
    timer.Fire();
    ShowStatuses();
  }
  clock_.Advance(*duration - elapsed);
  return true;
}

bool ScriptRunner::Print(const Line& line) {
  std::optional<std::string> value = Value({line.args.begin() + 1, line.args.end()});
  if (!value) return false;
  out_ << *value << "\n";
  return true;
}

bool ScriptRunner::Expect(const Line& line) {
  // `expect X VALUE`, or `expect X` with the expected lines up to `end` (the block), or
  // `expect X ~ TEXT`: the value contains the text.
  std::vector<std::string> x(line.args.begin() + 1, line.args.end());
  // At least three words are needed, so that a value's name is left once the "~" and the text are
  // taken off.
  if (x.size() >= 3 && x[x.size() - 2] == "~") {
    const std::string part = x.back();
    x.resize(x.size() - 2);
    std::optional<std::string> actual = Value(x);
    if (!actual) return false;
    // On a match the text is compared with itself and counts as passed; otherwise the whole value
    // is shown against it.
    Compare(actual->find(part) != std::string::npos ? part : *actual, part, line.number);
    return true;
  }
  std::string expected;
  // One word more than the value needs is the expected text: a control's value takes no arguments,
  // so `expect W.C 5` has two words here and expects "5". Run must use the same count when it
  // decides whether to gather a block.
  if (x.size() == ValueArguments(x[0]) + 2) {
    expected = x.back();
    x.pop_back();
  } else {
    expected = Join(line.block);
  }
  // Read just once, since reading can use a value up: the device's writes, for one, show only
  // those since the last look.
  std::optional<std::string> actual = Value(x);
  if (!actual) return false;
  Compare(*actual, expected, line.number);
  return true;
}

bool ScriptRunner::Execute(const Line& line) {
  const std::size_t arguments = line.args.size() - 1;
  // The search goes on past a row with the right name but the wrong count, which is how a second
  // row for a name is reached. Run passes only lines with at least one word.
  for (const Command& command : Commands())
    if (command.name == line.args[0] && arguments >= command.leastArguments &&
        arguments <= command.mostArguments)
      return (this->*command.run)(line);
  return false;
}

ScriptResult ScriptRunner::Run(const std::string& scenarioText) {
  if (!OpenChosenCard()) return result_;
  std::vector<std::string> lines = SplitOn(scenarioText, '\n');
  const std::optional<std::size_t> lastPortsLine = LastLineAsking(lines, "ports");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Port accesses are kept only while this or a later line can still ask for them.
    recordPorts_ = lastPortsLine && i <= *lastPortsLine;
    if (recorder_) {
      recorder_->SetRecording(recordPorts_);
      // Past the last line that can ask, the accesses already held are dropped too, so a long
      // scenario does not keep them in memory.
      if (!recordPorts_) recorder_->Clear();
    }
    std::string text = lines[i];
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const int lineNumber = static_cast<int>(i) + 1;
    std::vector<std::string> args;
    if (!SplitArguments(text, args)) {
      Fail(lineNumber, "unterminated quote: " + text);
      continue;
    }
    if (args.empty() || args[0].starts_with("#")) continue;
    ShowStatuses();
    // An expect without a value takes the following lines up to "end".
    std::vector<std::string> block;
    // Counts `expect` itself, so a control's value gathers a block at two words and has its
    // expected text on the line at three.
    const bool multiLine = (args[0] == "expect" && args.size() >= 2 &&
                            (args.size() == 2 || args.size() == 2 + ValueArguments(args[1]))) ||
                           (args[0] == "put" && args.size() == 2);
    if (multiLine) {
      std::size_t j = i + 1;
      for (; j < lines.size(); ++j) {
        std::string blockLine = lines[j];
        if (!blockLine.empty() && blockLine.back() == '\r') blockLine.pop_back();
        if (blockLine == "end") break;
        // Block lines are kept raw: quotes are not parsed, and blank lines and those starting with
        // # belong to the text. Only a line that is exactly "end" closes the block.
        block.push_back(blockLine);
      }
      if (j == lines.size()) {
        Fail(lineNumber, "expect without end");
        // The search has run through all remaining lines, so there is nothing sure to go on with
        // and the scenario stops.
        break;
      }
      // Leaves i on the `end` line; the loop's own step then moves past it, so the block is not
      // run as commands.
      i = j;
    }
    try {
      // The Line holds references to args and block, which live until the end of this round; a
      // handler must not keep them longer.
      if (!Execute({args, block, lineNumber})) Fail(lineNumber, "not understood: " + text);
    } catch (const std::exception& error) {
      // A standard exception costs only its own line: it counts as an error and the next line
      // still runs.
      Fail(lineNumber, std::string("failed: ") + error.what());
    }
  }
  return result_;
}

}  // namespace tools
