#pragma once
// The help line's fixed texts: moving the mouse over a control, clicking it or leaving it shows
// a text about it. One table keyed by control and event; a condition picks among the texts of
// controls whose explanation depends on the state.

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "channels/ControlLaw.h"
#include "channels/GlobalState.h"
#include "core/Event.h"
#include "windows/HelpLine.h"
#include "windows/Tavlor1.h"

namespace windows {

class HelpTexts {
 public:
  enum class Event { MouseOver, Click, Leave };
  enum class When { Always, LinkOff, LoggerStopped, NoEntries, SomeEntries, ManyEntries };
  struct Row {
    const char* control;
    Event event;
    When when;
    const char* text;
  };

  HelpTexts(Tavlor1& window, HelpLine& help, const channels::LoggerSwitch& loggerSwitch,
            const channels::MasterfileEntries& masterfileEntries,
            const channels::ControlState& control);

  // The text the event shows now, or nothing when it leaves the help line as it is.
  std::optional<std::string> TextFor(const std::string& control, Event event) const;

 private:
  struct Choice {
    When when;
    std::string text;
  };
  void Add(const std::string& control, Event event, When when, std::string text);
  void Bind(const std::string& control, Event event);
  bool Holds(When when) const;

  Tavlor1& window_;
  HelpLine& help_;
  const channels::LoggerSwitch& loggerSwitch_;
  const channels::MasterfileEntries& masterfileEntries_;
  const channels::ControlState& control_;
  std::map<std::pair<std::string, Event>, std::vector<Choice>> rows_;
  std::vector<core::Connection> connections_;
};

}  // namespace windows
