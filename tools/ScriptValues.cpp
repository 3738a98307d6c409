// The values a scenario reads: a control's properties, the ports, the messages, the state and
// the log files.

#include <cstdio>
#include <fstream>

#include "core/NumberText.h"
#include "forms/ListBox.h"
#include "forms/Picture.h"
#include "forms/PictureNames.h"
#include "forms/ScrollBar.h"
#include "tools/ScriptRunner.h"
#include "tools/ScriptText.h"

namespace tools {

namespace {

// A color that is not set reads "default"; others read as eight hex digits, so 255 is 0x000000FF.
// The buffer needs 11 characters for that, with the closing NUL.
std::string ColorText(std::optional<forms::Color> color) {
  if (!color) return "default";
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%08X", *color);
  return buffer;
}

std::string Flag(bool value) { return value ? "true" : "false"; }

using Reading = std::optional<std::string>;

// A picture that shows a cell of the glyph strip reads as that cell; any other control as its
// text.
Reading ShownValue(const forms::Control& control) {
  // A picture without such a cell falls through to its text, like the other controls.
  if (const auto* picture = dynamic_cast<const forms::Picture*>(&control))
    if (std::optional<int> cell = forms::picture::DigitCellOf(picture->PictureName()))
      return "cell " + std::to_string(*cell);
  return control.Text();
}

// One "x0 y0 x1 y1" a segment, in the order drawn since the last clear.
std::string ItemsText(const forms::ListBox& list) {
  // Copies the items into the vector Join takes, which puts one entry on a line.
  return Join({list.Items().begin(), list.Items().end()});
}

// Each segment is a line of four numbers, so a line from 0, 0 to 10, 5 reads "0 0 10 5", and a
// picture without segments reads as an empty text.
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
  // A control of another type gives no value, which makes the command return false: asking a text
  // field for `items` is an error of the scenario, not a failed comparison.
  const auto* typed = dynamic_cast<const T*>(&control);
  return typed ? Reading(read(*typed)) : std::nullopt;
}

// A plain function pointer is enough because the readers in the table capture nothing, which also
// lets the table be constexpr.
struct ControlProperty {
  std::string_view name;  // after the control's path; empty for the control's own value
  Reading (*read)(const forms::Control&);
};

using forms::ListBox;
using forms::Picture;
using forms::ScrollBar;

// ControlValue searches this table by the third part of the path, and with an empty name when
// there is none, so the first row must stay for `W.C` to have a value. A new property needs one
// row; those of a single control type go through Only.
constexpr ControlProperty kControlProperties[] = {
    {"", ShownValue},
    {"back", [](const forms::Control& c) -> Reading { return ColorText(c.BackColor()); }},
    {"visible", [](const forms::Control& c) -> Reading { return Flag(c.Visible()); }},
    {"enabled", [](const forms::Control& c) -> Reading { return Flag(c.Enabled()); }},
    {"items", Only<ListBox, ItemsText>},
    {"index", Only<ListBox, [](const ListBox& list) { return std::to_string(list.ListIndex()); }>},
    {"count", Only<ListBox, [](const ListBox& list) { return std::to_string(list.Count()); }>},
    {"segments", Only<Picture, SegmentsText>},
    {"pen", Only<Picture, PenText>},
    {"value", Only<ScrollBar, [](const ScrollBar& bar) { return std::to_string(bar.Value()); }>},
    {"min", Only<ScrollBar, [](const ScrollBar& bar) { return std::to_string(bar.Min()); }>},
    {"max", Only<ScrollBar, [](const ScrollBar& bar) { return std::to_string(bar.Max()); }>},
};

}  // namespace

// The argument count of a row is used in three places: Value checks the words against it, Expect
// finds the expected text with it, and Run decides by it whether a block follows. A wrong count
// would make `expect` split its line in the wrong place.
std::span<const ScriptRunner::Source> ScriptRunner::Sources() {
  static constexpr Source kSources[] = {
      {"ports", 0, &ScriptRunner::PortsValue},
      {"messages", 0, &ScriptRunner::MessagesValue},
      {"state", 1, &ScriptRunner::StateValue},
      {"file", 1, &ScriptRunner::FileValue},
      {"device", 1, &ScriptRunner::DeviceValue},
  };
  return kSources;
}

// A name that is not in the table is taken for a control's path, which stands alone.
std::size_t ScriptRunner::ValueArguments(const std::string& name) {
  for (const Source& source : Sources())
    if (source.name == name) return source.arguments;
  return 0;
}

// Needs exactly two parts, so a window alone or a path with a property gives null. Looking up a
// control builds the program if there is none yet, even before `start`, and from then on the
// `card` command is refused.
forms::Control* ScriptRunner::FindControl(const std::string& path) {
  std::vector<std::string> parts = SplitOn(path, '.');
  forms::Form* form = parts.size() == 2 ? EnsureProgram().FindWindow(parts[0]) : nullptr;
  return form ? form->Find(parts[1]) : nullptr;
}

// Reads five forms of path: `W` is the window's caption, `W.visible` its visibility, `W.C` the
// control's own value, `W.M` a menu's caption and `W.C.back` a property from the table. A control
// is tried before a menu of the same name.
std::optional<std::string> ScriptRunner::ControlValue(const std::string& path) {
  std::vector<std::string> parts = SplitOn(path, '.');
  windows::Program& program = EnsureProgram();
  forms::Form* form = parts.empty() ? nullptr : program.FindWindow(parts[0]);
  if (!form || parts.size() > 3) return std::nullopt;
  if (parts.size() == 1) return form->Caption();
  // Tested before the lookup of controls, so in second place the word `visible` means the window
  // itself.
  if (parts.size() == 2 && parts[1] == "visible") return Flag(form->Visible());
  forms::Control* control = form->Find(parts[1]);
  if (!control) {
    forms::Menu* menu = form->FindMenu(parts[1]);
    // A menu has a caption and nothing more to read, so a third part after its name is refused.
    if (!menu || parts.size() != 2) return std::nullopt;
    return menu->Caption();
  }
  const std::string property = parts.size() == 3 ? parts[2] : "";
  for (const ControlProperty& known : kControlProperties)
    if (known.name == property) return known.read(*control);
  return std::nullopt;
}

std::optional<std::string> ScriptRunner::PortsValue(const std::vector<std::string>&) {
  // The recorder is made together with the program, so this has to come before the test of
  // recorder_.
  EnsureProgram();
  if (!recorder_) return "";  // a card without ports
  std::vector<std::string> lines;
  for (const portio::PortAccess& access : recorder_->Accesses())
    lines.push_back(portio::RecordingPortIo::Describe(access));
  // Reading empties the record, so the next `ports` shows just what came after this one. Two
  // `ports` in a row do not give the same value.
  recorder_->Clear();
  return Join(lines);
}

std::optional<std::string> ScriptRunner::MessagesValue(const std::vector<std::string>&) {
  return Join(dialogs_.TakeShown());
}

std::optional<std::string> ScriptRunner::StateValue(const std::vector<std::string>& x) {
  // Value has checked the number of words against the table before calling a reader, so x[1] is
  // there; the same holds for FileValue.
  return EnsureProgram().StateValue(x[1]);
}

// Makes line ends visible, so that a scenario can tell CR LF from a bare LF and from a line cut
// short: the bytes a, CR, LF, b read as the two lines `a\r\n` and `b`. A file that cannot be
// opened has the value "(no file)", which can be expected like any other.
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
  // What follows the last LF is a line of its own only if there is something; a file that ends in
  // LF gets no extra empty line, and an empty file reads as an empty text.
  if (!line.empty()) lines.push_back(line);
  return Join(lines);
}

// The names in Sources come first, so a window called like one of them cannot be read by its bare
// name. A known name with the wrong number of words gives no value rather than being tried as a
// control.
std::optional<std::string> ScriptRunner::Value(const std::vector<std::string>& x) {
  if (x.empty()) return std::nullopt;
  for (const Source& source : Sources())
    if (source.name == x[0])
      return x.size() == source.arguments + 1 ? (this->*source.read)(x) : std::nullopt;
  return x.size() == 1 ? ControlValue(x[0]) : std::nullopt;
}

}  // namespace tools
