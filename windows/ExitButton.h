#pragma once
// The Exit button: refused while the logger runs, otherwise both outputs go to 0 V and the
// program ends. Closing the main window through the window system is the same request.

#include <functional>
#include <vector>

#include "channels/GlobalState.h"
#include "core/Event.h"
#include "windows/HelpLine.h"
#include "windows/OutputBlock.h"
#include "windows/Tavlor1.h"

namespace windows {

class ExitButton {
 public:
  ExitButton(Tavlor1& window, const channels::LoggerSwitch& loggerSwitch, OutputBlock& output,
             HelpLine& help, std::function<void()> endProgram);

  // The exit sequence; returns whether the program ends.
  bool Request();

 private:
  Tavlor1& window_;
  const channels::LoggerSwitch& loggerSwitch_;
  OutputBlock& output_;
  HelpLine& help_;
  std::function<void()> endProgram_;
  std::vector<core::Connection> connections_;
};

}  // namespace windows
