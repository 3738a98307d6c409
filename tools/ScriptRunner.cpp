#include "tools/ScriptRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/ChannelCount.h"
#include "core/NumberText.h"
#include "forms/ListBox.h"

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

void ScriptRunner::Expect(const std::string& actual, const std::string& expected, int lineNumber) {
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

bool ScriptRunner::ControlValue(const std::string& path, std::string& value) {
  std::vector<std::string> parts = SplitOn(path, '.');
  windows::Program& program = EnsureProgram();
  forms::Form* form = parts.empty() ? nullptr : program.FindWindow(parts[0]);
  if (!form || parts.size() > 3) return false;
  if (parts.size() == 1) {
    value = form->Caption();
    return true;
  }
  if (parts.size() == 2 && parts[1] == "visible") {
    value = Flag(form->Visible());
    return true;
  }
  forms::Control* control = form->Find(parts[1]);
  if (!control) {
    forms::Menu* menu = form->FindMenu(parts[1]);
    if (!menu || parts.size() != 2) return false;
    value = menu->Caption();
    return true;
  }
  const std::string property = parts.size() == 3 ? parts[2] : "";
  auto* list = dynamic_cast<forms::ListBox*>(control);
  if (property.empty())
    value = control->Text();
  else if (property == "back")
    value = ColorText(control->BackColor());
  else if (property == "visible")
    value = Flag(control->Visible());
  else if (property == "enabled")
    value = Flag(control->Enabled());
  else if (property == "items" && list)
    value = Join(list->Items());
  else if (property == "index" && list)
    value = std::to_string(list->ListIndex());
  else if (property == "count" && list)
    value = std::to_string(list->Count());
  else
    return false;
  return true;
}

bool ScriptRunner::Value(const std::vector<std::string>& x, std::string& value) {
  if (x.empty()) return false;
  if (x[0] == "ports" && x.size() == 1) {
    EnsureProgram();
    std::vector<std::string> lines;
    for (const portio::PortAccess& access : recorder_->Accesses())
      lines.push_back(portio::RecordingPortIo::Describe(access));
    recorder_->Clear();
    value = Join(lines);
    return true;
  }
  if (x[0] == "messages" && x.size() == 1) {
    value = Join(dialogs_.TakeShown());
    return true;
  }
  if (x[0] == "state" && x.size() == 2) {
    std::optional<std::string> state = EnsureProgram().StateValue(x[1]);
    if (!state) return false;
    value = *state;
    return true;
  }
  if (x[0] == "file" && x.size() == 2) {
    std::ifstream file(LogPath(x[1]), std::ios::binary);
    if (!file) {
      value = "(no file)";
      return true;
    }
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
    value = Join(lines);
    return true;
  }
  return x.size() == 1 && ControlValue(x[0], value);
}

bool ScriptRunner::Execute(const std::vector<std::string>& args,
                           const std::vector<std::string>& block, int lineNumber) {
  const std::string& command = args[0];
  const std::size_t n = args.size();
  auto control = [this](const std::string& path) -> forms::Control* {
    std::vector<std::string> parts = SplitOn(path, '.');
    forms::Form* form = parts.size() == 2 ? EnsureProgram().FindWindow(parts[0]) : nullptr;
    return form ? form->Find(parts[1]) : nullptr;
  };

  if (command == "select" && n == 3) {
    auto* list = dynamic_cast<forms::ListBox*>(control(args[1]));
    std::optional<double> index = core::ReadNumber(args[2]);
    if (!list || !index || *index != static_cast<int>(*index)) return false;
    list->SetListIndex(static_cast<int>(*index));  // as a click on the entry
    return true;
  }
  if (command == "put" && n == 2) {
    // The lines of the block, each ended by CR LF, replace the file.
    std::ofstream file(LogPath(args[1]), std::ios::binary | std::ios::trunc);
    for (const std::string& line : block) file << line << "\r\n";
    return static_cast<bool>(file);
  }
  if (command == "append" && n == 3) {
    // The bytes as given, nothing added: a file cut short, a line without its end, a NUL.
    std::ofstream file(LogPath(args[1]), std::ios::binary | std::ios::app);
    file << FileBytes(args[2]);
    return static_cast<bool>(file);
  }
  if (command == "link" && n == 3) {
    std::error_code error;
    std::filesystem::remove(LogPath(args[1]), error);
    std::filesystem::create_symlink(args[2], LogPath(args[1]), error);
    return !error;
  }
  if (command == "remove" && n == 2) {
    std::error_code ignored;
    std::filesystem::remove(LogPath(args[1]), ignored);
    return true;
  }
  if ((command == "block" || command == "unblock") && n == 2) {
    // An empty directory in place of a file: every write to it fails, even as root.
    std::error_code error;
    if (command == "block") {
      std::filesystem::remove(LogPath(args[1]), error);
      return std::filesystem::create_directories(LogPath(args[1]), error);
    }
    return std::filesystem::remove(LogPath(args[1]), error);
  }
  if (command == "logdir" && n == 2 && (args[1] == "hide" || args[1] == "back")) {
    // Hidden: the directory moved aside and a plain file in its place.
    const std::string directory = LogPath("");
    const std::string aside = logBase_ + "/tavlor1/logg.hidden";
    std::error_code error;
    if (args[1] == "hide") {
      std::filesystem::rename(directory, aside, error);
      if (error) return false;
      std::ofstream(directory) << "not a directory\n";
      return true;
    }
    std::filesystem::remove(directory, error);
    std::filesystem::rename(aside, directory, error);
    return !error;
  }
  if (command == "clock" && n == 3) {
    auto time = ParseClock(args[1], args[2]);
    if (!time) return false;
    clock_.Set(*time);
    return true;
  }
  if (command == "card" && n == 2) {
    if (program_ || !portio::SimulatedCard::IsKnownType(args[1])) return false;
    cardType_ = args[1];
    return true;
  }
  if (command == "counts" && n == 3) {
    std::optional<int> count = WholeNumber(args[2]);
    std::optional<int> channel = args[1] == "all" ? std::optional(-1) : WholeNumber(args[1]);
    if (!count || !channel || *channel < -1 || *channel > core::kLastChannel) return false;
    if (!card_)
      pendingCounts_.emplace_back(*channel, *count);
    else if (*channel < 0)
      card_->SetFixedCountAll(*count);
    else
      card_->SetFixedCount(*channel, *count);
    return true;
  }
  if (command == "start" && n == 1) {
    EnsureProgram().Start();
    return true;
  }
  if ((command == "type" || command == "keys") && n == 3) {
    forms::Control* target = control(args[1]);
    if (!target) return false;
    if (command == "type") {
      target->SetText(args[2]);
      return true;
    }
    for (char key : args[2]) {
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
  if ((command == "leave" || command == "click" || command == "dblclick") && n == 2) {
    forms::Control* target = control(args[1]);
    if (!target) return false;
    if (command == "leave")
      target->Leave();
    else if (command == "click")
      target->Click();
    else
      target->DoubleClick();
    return true;
  }
  if (command == "hover" && (n == 2 || n == 4)) {
    forms::Control* target = control(args[1]);
    std::optional<double> x = n == 4 ? core::ReadNumber(args[2]) : 0.0;
    std::optional<double> y = n == 4 ? core::ReadNumber(args[3]) : 0.0;
    if (!target || !x || !y) return false;
    target->MouseMove(*x, *y);
    return true;
  }
  if (command == "menu" && n == 2) {
    std::vector<std::string> parts = SplitOn(args[1], '.');
    forms::Form* form = parts.size() == 2 ? EnsureProgram().FindWindow(parts[0]) : nullptr;
    forms::Menu* menu = form ? form->FindMenu(parts[1]) : nullptr;
    if (!menu) return false;
    menu->Click();
    return true;
  }
  if (command == "close" && n == 2) {
    forms::Form* form = EnsureProgram().FindWindow(args[1]);
    if (!form) return false;
    EnsureProgram().CloseWindow(*form);
    return true;
  }
  if (command == "answer" && n == 2) {
    dialogs_.QueueAnswer(args[1]);
    return true;
  }
  if (command == "cancel" && n == 1) {
    dialogs_.QueueAnswer(std::nullopt);
    return true;
  }
  if (command == "tick" && (n == 1 || n == 2)) {
    std::optional<int> count = n == 2 ? WholeNumber(args[1]) : 1;
    if (!count || *count < 0) return false;
    forms::Timer& timer = EnsureProgram().MainForm().Timer1;
    for (int i = 0; i < *count; ++i) {
      clock_.Advance(std::int64_t{timer.Interval()} * 1000);
      timer.Fire();
    }
    return true;
  }
  if (command == "run" && n == 2) {
    std::optional<std::int64_t> duration = ParseDuration(args[1]);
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
  if (command == "print" && n >= 2) {
    std::string value;
    if (!Value({args.begin() + 1, args.end()}, value)) return false;
    out_ << value << "\n";
    return true;
  }
  if (command == "expect" && n >= 2) {
    // `expect X VALUE`, or `expect X` with the expected lines up to `end` (the block), or
    // `expect X ~ TEXT`: the value contains the text.
    std::vector<std::string> x(args.begin() + 1, args.end());
    if (x.size() >= 3 && x[x.size() - 2] == "~") {
      const std::string part = x.back();
      x.resize(x.size() - 2);
      std::string actual;
      if (!Value(x, actual)) return false;
      Expect(actual.find(part) != std::string::npos ? part : actual, part, lineNumber);
      return true;
    }
    std::string expected;
    bool inlineValue = (x[0] == "file" || x[0] == "state") ? x.size() == 3 : x.size() == 2;
    if (inlineValue) {
      expected = x.back();
      x.pop_back();
    } else {
      expected = Join(block);
    }
    std::string actual;
    if (!Value(x, actual)) return false;
    Expect(actual, expected, lineNumber);
    return true;
  }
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
    std::string line = lines[i];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const int lineNumber = static_cast<int>(i) + 1;
    std::vector<std::string> args;
    if (!SplitArguments(line, args)) {
      Fail(lineNumber, "unterminated quote: " + line);
      continue;
    }
    if (args.empty() || args[0].starts_with("#")) continue;
    // An expect without a value takes the following lines up to "end".
    std::vector<std::string> block;
    bool multiLine =
        (args[0] == "expect" &&
         ((args.size() == 2) || (args.size() == 3 && (args[1] == "file" || args[1] == "state")))) ||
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
      if (!Execute(args, block, lineNumber)) Fail(lineNumber, "not understood: " + line);
    } catch (const std::exception& error) {
      Fail(lineNumber, std::string("failed: ") + error.what());
    }
  }
  return result_;
}

}  // namespace tools
