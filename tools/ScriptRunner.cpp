#include "tools/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ChannelCount.h"
#include "core/NumberText.h"
#include "forms/ListBox.h"
#include "forms/Picture.h"
#include "forms/PictureNames.h"
#include "forms/ScrollBar.h"

namespace tools {

namespace {

constexpr core::LocalDateTime kDefaultStart{2027, 1, 1, 12, 0, 0};

std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream stream(text);
  while (std::getline(stream, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.push_back("");
  return parts;
}

// The escapes of `append`: \r, \n, \0 and \\; any other backslash stays.
std::string FileBytes(const std::string& text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    switch (text[++i]) {
      case 'r':
        bytes += '\r';
        break;
      case 'n':
        bytes += '\n';
        break;
      case '0':
        bytes += '\0';
        break;
      case '\\':
        bytes += '\\';
        break;
      default:
        bytes += '\\';
        bytes += text[i];
        break;
    }
  }
  return bytes;
}

std::optional<int> WholeNumber(const std::string& text) {
  std::optional<double> number = core::ReadNumber(text);
  if (!number || *number != std::floor(*number) || std::fabs(*number) > 2e9) return std::nullopt;
  return static_cast<int>(*number);
}

// "M/D/YYYY H:MM:SS", 24-hour.
std::optional<core::LocalDateTime> ParseClock(const std::string& date, const std::string& time) {
  std::vector<std::string> d = SplitOn(date, '/');
  std::vector<std::string> t = SplitOn(time, ':');
  if (d.size() != 3 || t.size() != 3) return std::nullopt;
  int values[6];
  const std::string* texts[6] = {&d[2], &d[0], &d[1], &t[0], &t[1], &t[2]};
  for (int i = 0; i < 6; ++i) {
    std::optional<int> value = WholeNumber(*texts[i]);
    if (!value) return std::nullopt;
    values[i] = *value;
  }
  core::LocalDateTime result{values[0], values[1], values[2], values[3], values[4], values[5]};
  if (!core::IsValidDate(result.year, result.month, result.day) || result.hour > 23 ||
      result.minute > 59 || result.second > 59 || result.hour < 0 || result.minute < 0 ||
      result.second < 0)
    return std::nullopt;
  return result;
}

// "90s", "10m", "2h" (decimals allowed) in microseconds.
std::optional<std::int64_t> ParseDuration(const std::string& text) {
  if (text.empty()) return std::nullopt;
  double factor = 1e6;
  std::string number = text;
  switch (text.back()) {
    case 's':
      number.pop_back();
      break;
    case 'm':
      number.pop_back();
      factor = 60e6;
      break;
    case 'h':
      number.pop_back();
      factor = 3600e6;
      break;
    case 'd':
      number.pop_back();
      factor = 86400e6;
      break;
    default:
      break;
  }
  std::optional<double> value = core::ReadNumber(number);
  // Up to about 290 years of virtual time; beyond that microseconds would overflow.
  if (!value || !(*value >= 0) || *value * factor > 9e18) return std::nullopt;
  return static_cast<std::int64_t>(std::llround(*value * factor));
}

std::string ColorText(std::optional<forms::Color> color) {
  if (!color) return "default";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", *color);
  return buffer;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

std::string Flag(bool value) { return value ? "true" : "false"; }

using Reading = std::optional<std::string>;

// A picture that shows a cell of the glyph strip reads as that cell; any other control as its
// text.
Reading ShownValue(const forms::Control& control) {
  if (const auto* picture = dynamic_cast<const forms::Picture*>(&control))
    if (std::optional<int> cell = forms::picture::DigitCellOf(picture->PictureName()))
      return "cell " + std::to_string(*cell);
  return control.Text();
}

// One "x0 y0 x1 y1" a segment, in the order drawn since the last clear.
std::string SegmentsText(const forms::Picture& picture) {
  std::vector<std::string> lines;
  for (const forms::LineSegment& s : picture.Segments())
    lines.push_back(core::NumberText(s.x1) + " " + core::NumberText(s.y1) + " " +
                    core::NumberText(s.x2) + " " + core::NumberText(s.y2));
  return Join(lines);
}

std::string PenText(const forms::Picture& picture) {
  return core::NumberText(picture.CurrentX()) + " " + core::NumberText(picture.CurrentY());
}

// Reads a property that only a control of type T has; other controls have none.
template <typename T, auto read>
Reading Only(const forms::Control& control) {
  const auto* typed = dynamic_cast<const T*>(&control);
  return typed ? Reading(read(*typed)) : std::nullopt;
}

struct ControlProperty {
  std::string_view name;  // after the control's path; empty for the control's own value
  Reading (*read)(const forms::Control&);
};

using forms::ListBox;
using forms::Picture;
using forms::ScrollBar;

constexpr ControlProperty kControlProperties[] = {
    {"", ShownValue},
    {"back", [](const forms::Control& c) -> Reading { return ColorText(c.BackColor()); }},
    {"visible", [](const forms::Control& c) -> Reading { return Flag(c.Visible()); }},
    {"enabled", [](const forms::Control& c) -> Reading { return Flag(c.Enabled()); }},
    {"items", Only<ListBox, [](const ListBox& list) { return Join(list.Items()); }>},
    {"index", Only<ListBox, [](const ListBox& list) { return std::to_string(list.ListIndex()); }>},
    {"count", Only<ListBox, [](const ListBox& list) { return std::to_string(list.Count()); }>},
    {"segments", Only<Picture, SegmentsText>},
    {"pen", Only<Picture, PenText>},
    {"value", Only<ScrollBar, [](const ScrollBar& bar) { return std::to_string(bar.Value()); }>},
    {"min", Only<ScrollBar, [](const ScrollBar& bar) { return std::to_string(bar.Min()); }>},
    {"max", Only<ScrollBar, [](const ScrollBar& bar) { return std::to_string(bar.Max()); }>},
};

}  // namespace

bool SplitArguments(const std::string& line, std::vector<std::string>& arguments) {
  arguments.clear();
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string argument;
    if (line[i] != '"') {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') argument += line[i++];
      arguments.push_back(argument);
      continue;
    }
    ++i;
    bool closed = false;
    while (i < line.size()) {
      char c = line[i++];
      if (c == '"') {
        closed = true;
        break;
      }
      if (c == '\\' && i < line.size()) {
        char escaped = line[i++];
        switch (escaped) {
          case 'n':
            c = '\n';
            break;
          case 'b':
            c = '\b';
            break;
          case '"':
            c = '"';
            break;
          case '\\':
            c = '\\';
            break;
          default:
            argument += '\\';
            c = escaped;
            break;
        }
      }
      argument += c;
    }
    if (!closed) return false;
    arguments.push_back(argument);
  }
  return true;
}

// The index of the last line with `word` among its arguments.
std::optional<std::size_t> LastLineAsking(const std::vector<std::string>& lines,
                                          const std::string& word) {
  std::optional<std::size_t> last;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> args;
    if (SplitArguments(lines[i], args) && args.size() >= 2 &&
        std::find(args.begin() + 1, args.end(), word) != args.end())
      last = i;
  }
  return last;
}

ScriptRunner::ScriptRunner(std::string logBase, std::ostream& out)
    : logBase_(std::move(logBase)), out_(out), clock_(kDefaultStart) {}

ScriptRunner::~ScriptRunner() = default;

std::span<const ScriptRunner::Command> ScriptRunner::Commands() {
  constexpr std::size_t kAny = SIZE_MAX;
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
  };
  return kCommands;
}

std::span<const ScriptRunner::Source> ScriptRunner::Sources() {
  static constexpr Source kSources[] = {
      {"ports", 0, &ScriptRunner::PortsValue},
      {"messages", 0, &ScriptRunner::MessagesValue},
      {"state", 1, &ScriptRunner::StateValue},
      {"file", 1, &ScriptRunner::FileValue},
  };
  return kSources;
}

std::size_t ScriptRunner::ValueArguments(const std::string& name) {
  for (const Source& source : Sources())
    if (source.name == name) return source.arguments;
  return 0;
}

windows::Program& ScriptRunner::EnsureProgram() {
  if (program_) return *program_;
  card_ = std::make_unique<portio::SimulatedCard>(cardType_, [this] { return clock_.Micros(); });
  card_->SetFixedCountAll(0);
  for (auto [channel, count] : pendingCounts_) {
    if (channel < 0)
      card_->SetFixedCountAll(count);
    else
      card_->SetFixedCount(channel, count);
  }
  recorder_ = std::make_unique<portio::RecordingPortIo>(*card_);
  recorder_->SetRecording(recordPorts_);
  program_ = std::make_unique<windows::Program>(clock_, *recorder_, dialogs_, logBase_);
  return *program_;
}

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

forms::Control* ScriptRunner::FindControl(const std::string& path) {
  std::vector<std::string> parts = SplitOn(path, '.');
  forms::Form* form = parts.size() == 2 ? EnsureProgram().FindWindow(parts[0]) : nullptr;
  return form ? form->Find(parts[1]) : nullptr;
}

std::optional<std::string> ScriptRunner::ControlValue(const std::string& path) {
  std::vector<std::string> parts = SplitOn(path, '.');
  windows::Program& program = EnsureProgram();
  forms::Form* form = parts.empty() ? nullptr : program.FindWindow(parts[0]);
  if (!form || parts.size() > 3) return std::nullopt;
  if (parts.size() == 1) return form->Caption();
  if (parts.size() == 2 && parts[1] == "visible") return Flag(form->Visible());
  forms::Control* control = form->Find(parts[1]);
  if (!control) {
    forms::Menu* menu = form->FindMenu(parts[1]);
    if (!menu || parts.size() != 2) return std::nullopt;
    return menu->Caption();
  }
  const std::string property = parts.size() == 3 ? parts[2] : "";
  for (const ControlProperty& known : kControlProperties)
    if (known.name == property) return known.read(*control);
  return std::nullopt;
}

std::optional<std::string> ScriptRunner::PortsValue(const std::vector<std::string>&) {
  EnsureProgram();
  std::vector<std::string> lines;
  for (const portio::PortAccess& access : recorder_->Accesses())
    lines.push_back(portio::RecordingPortIo::Describe(access));
  recorder_->Clear();
  return Join(lines);
}

std::optional<std::string> ScriptRunner::MessagesValue(const std::vector<std::string>&) {
  return Join(dialogs_.TakeShown());
}

std::optional<std::string> ScriptRunner::StateValue(const std::vector<std::string>& x) {
  return EnsureProgram().StateValue(x[1]);
}

std::optional<std::string> ScriptRunner::FileValue(const std::vector<std::string>& x) {
  std::ifstream file(LogPath(x[1]), std::ios::binary);
  if (!file) return "(no file)";
  std::string contents((std::istreambuf_iterator<char>(file)), {});
  std::vector<std::string> lines;
  std::string line;
  for (char c : contents) {
    if (c == '\r')
      line += "\\r";
    else if (c == '\n') {
      lines.push_back(line + "\\n");
      line.clear();
    } else
      line += c;
  }
  if (!line.empty()) lines.push_back(line);
  return Join(lines);
}

std::optional<std::string> ScriptRunner::Value(const std::vector<std::string>& x) {
  if (x.empty()) return std::nullopt;
  for (const Source& source : Sources())
    if (source.name == x[0])
      return x.size() == source.arguments + 1 ? (this->*source.read)(x) : std::nullopt;
  return x.size() == 1 ? ControlValue(x[0]) : std::nullopt;
}

bool ScriptRunner::Select(const Line& line) {
  auto* list = dynamic_cast<forms::ListBox*>(FindControl(line.args[1]));
  std::optional<double> index = core::ReadNumber(line.args[2]);
  if (!list || !index || *index != static_cast<int>(*index)) return false;
  list->SetListIndex(static_cast<int>(*index));  // as a click on the entry
  return true;
}

bool ScriptRunner::Put(const Line& line) {
  // The lines of the block, each ended by CR LF, replace the file.
  std::ofstream file(LogPath(line.args[1]), std::ios::binary | std::ios::trunc);
  for (const std::string& text : line.block) file << text << "\r\n";
  return static_cast<bool>(file);
}

bool ScriptRunner::Append(const Line& line) {
  // The bytes as given, nothing added: a file cut short, a line without its end, a NUL.
  std::ofstream file(LogPath(line.args[1]), std::ios::binary | std::ios::app);
  file << FileBytes(line.args[2]);
  return static_cast<bool>(file);
}

bool ScriptRunner::Link(const Line& line) {
  std::error_code error;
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
    std::filesystem::rename(directory, aside, error);
    if (error) return false;
    std::ofstream(directory) << "not a directory\n";
    return true;
  }
  if (line.args[1] != "back") return false;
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
  if (program_ || !portio::SimulatedCard::IsKnownType(line.args[1])) return false;
  cardType_ = line.args[1];
  return true;
}

bool ScriptRunner::Counts(const Line& line) {
  std::optional<int> count = WholeNumber(line.args[2]);
  std::optional<int> channel =
      line.args[1] == "all" ? std::optional(-1) : WholeNumber(line.args[1]);
  if (!count || !channel || *channel < -1 || *channel > core::kLastChannel) return false;
  if (!card_)
    pendingCounts_.emplace_back(*channel, *count);
  else if (*channel < 0)
    card_->SetFixedCountAll(*count);
  else
    card_->SetFixedCount(*channel, *count);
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

bool ScriptRunner::Leave(const Line& line) {
  forms::Control* target = FindControl(line.args[1]);
  if (!target) return false;
  target->Leave();
  return true;
}

bool ScriptRunner::Click(const Line& line) {
  // A window alone: a click on its free area, outside every control.
  if (line.args[1].find('.') == std::string::npos) {
    forms::Form* form = EnsureProgram().FindWindow(line.args[1]);
    if (!form) return false;
    form->Click();
    return true;
  }
  forms::Control* target = FindControl(line.args[1]);
  if (!target) return false;
  target->Click();
  return true;
}

bool ScriptRunner::DoubleClick(const Line& line) {
  forms::Control* target = FindControl(line.args[1]);
  if (!target) return false;
  target->DoubleClick();
  return true;
}

bool ScriptRunner::Hover(const Line& line) {
  const bool at = line.args.size() == 4;
  forms::Control* target = FindControl(line.args[1]);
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
  dialogs_.QueueAnswer(std::nullopt);
  return true;
}

bool ScriptRunner::Tick(const Line& line) {
  std::optional<int> count = line.args.size() == 2 ? WholeNumber(line.args[1]) : 1;
  if (!count || *count < 0) return false;
  forms::Timer& timer = EnsureProgram().MainForm().Timer1;
  for (int i = 0; i < *count; ++i) {
    clock_.Advance(std::int64_t{timer.Interval()} * 1000);
    timer.Fire();
  }
  return true;
}

bool ScriptRunner::RunFor(const Line& line) {
  std::optional<std::int64_t> duration = ParseDuration(line.args[1]);
  if (!duration) return false;
  forms::Timer& timer = EnsureProgram().MainForm().Timer1;
  std::int64_t elapsed = 0;
  while (timer.Interval() > 0 && elapsed + std::int64_t{timer.Interval()} * 1000 <= *duration) {
    elapsed += std::int64_t{timer.Interval()} * 1000;
    clock_.Advance(std::int64_t{timer.Interval()} * 1000);
    timer.Fire();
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
  if (x.size() >= 3 && x[x.size() - 2] == "~") {
    const std::string part = x.back();
    x.resize(x.size() - 2);
    std::optional<std::string> actual = Value(x);
    if (!actual) return false;
    Compare(actual->find(part) != std::string::npos ? part : *actual, part, line.number);
    return true;
  }
  std::string expected;
  if (x.size() == ValueArguments(x[0]) + 2) {
    expected = x.back();
    x.pop_back();
  } else {
    expected = Join(line.block);
  }
  std::optional<std::string> actual = Value(x);
  if (!actual) return false;
  Compare(*actual, expected, line.number);
  return true;
}

bool ScriptRunner::Execute(const Line& line) {
  const std::size_t arguments = line.args.size() - 1;
  for (const Command& command : Commands())
    if (command.name == line.args[0] && arguments >= command.leastArguments &&
        arguments <= command.mostArguments)
      return (this->*command.run)(line);
  return false;
}

ScriptResult ScriptRunner::Run(const std::string& scenarioText) {
  std::vector<std::string> lines = SplitOn(scenarioText, '\n');
  const std::optional<std::size_t> lastPortsLine = LastLineAsking(lines, "ports");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Port accesses are kept only while this or a later line can still ask for them.
    recordPorts_ = lastPortsLine && i <= *lastPortsLine;
    if (recorder_) {
      recorder_->SetRecording(recordPorts_);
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
    // An expect without a value takes the following lines up to "end".
    std::vector<std::string> block;
    const bool multiLine =
        (args[0] == "expect" && args.size() >= 2 &&
         (args.size() == 2 || args.size() == 2 + ValueArguments(args[1]))) ||
        (args[0] == "put" && args.size() == 2);
    if (multiLine) {
      std::size_t j = i + 1;
      for (; j < lines.size(); ++j) {
        std::string blockLine = lines[j];
        if (!blockLine.empty() && blockLine.back() == '\r') blockLine.pop_back();
        if (blockLine == "end") break;
        block.push_back(blockLine);
      }
      if (j == lines.size()) {
        Fail(lineNumber, "expect without end");
        break;
      }
      i = j;
    }
    try {
      if (!Execute({args, block, lineNumber})) Fail(lineNumber, "not understood: " + text);
    } catch (const std::exception& error) {
      Fail(lineNumber, std::string("failed: ") + error.what());
    }
  }
  return result_;
}

}  // namespace tools
