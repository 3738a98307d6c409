#pragma once
// One operator event (or a change of the world around the program: the clock, the card's
// inputs, the disk) as plain data, with a one-line text form that reads back to the same event,
// so that a failing run can be printed, saved and replayed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace monkey {

enum class Action {
  Entry,        // a confirmed entry: the field's text replaced, then the field left
  Keys,         // keys into a field that takes each key at once; '\b' deletes one
  Leave,        // the focus passes through a field without an entry
  Click,        //
  DoubleClick,  //
  Hover,        // the mouse over a control at (x, y) in its own units
  Select,       // a click on entry `number` of a list
  Scroll,       // a scroll bar moved to `number`
  Menu,         //
  FormClick,    // a click on a window's free area
  Close,        // a window closed through the window system
  Tick,         // the clock moved by Timer1's interval, then Timer1 fires
  Fire,         // the clock moved by a timer's interval, then that timer fires
  Jump,         // the clock moved by `number` seconds (negative: back)
  SetClock,     // the clock set to `number` microseconds since 1/1/1970
  Counts,       // AD channel `number` reads the raw count `count` from now on
  Fault,        // file operation `operation` on paths ending in `target` fails `count` times
  Heal,         // every file operation works again
};

struct Event {
  Action action = Action::Tick;
  std::string window;
  std::string target;  // control, menu, or the path end of a fault
  std::string text;
  double x = 0;
  double y = 0;
  std::int64_t number = 0;  // list index, scroll value, seconds, microseconds, channel, errno
  std::int64_t count = 0;   // raw count; how often a fault strikes (-1: until healed)
  std::string operation;    // the file operation of a fault, by name
  // What the dialogs the event opens are answered, in turn; nothing is a cancel. A dialog
  // beyond the list is cancelled (a question: No).
  std::vector<std::optional<std::string>> answers;
};

// "entry Tavlor1.Text4 \"5\"", "tick", "fault Write adcx.log ENOSPC 3", ...; answers follow
// after " with ". Any byte of a text survives: quoted, with \xHH for what is not printable.
std::string EventLine(const Event& event);
// Nothing when the line is no event.
std::optional<Event> ReadEventLine(const std::string& line);

// The errno values a fault may carry, by name.
std::optional<int> ErrorNumber(const std::string& name);
std::string ErrorName(int error);

}  // namespace monkey
