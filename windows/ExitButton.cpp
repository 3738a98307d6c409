/*
 * Turns a click or a direct call into one exit request, which either puts a refusal on the help
 * line or zeroes the outputs and runs the end callback.
 */
#include "windows/ExitButton.h"

namespace windows {

namespace {

constexpr const char* kRefusal = "You must stop the logger before exit .";

}  // namespace

ExitButton::ExitButton(Tavlor1& window, const channels::LoggerSwitch& loggerSwitch,
                       OutputBlock& output, HelpLine& help, std::function<void()> endProgram)
    : window_(window),
      loggerSwitch_(loggerSwitch),
      output_(output),
      help_(help),
      endProgram_(std::move(endProgram)) {
  connections_.push_back(window_.Command3D1.onClick.Connect([this] { Request(); }));
}

bool ExitButton::Request() {
  if (loggerSwitch_.loggerRunning) {
    help_.Show(kRefusal);
    return false;
  }
  // Before the callback, after which nothing here can be relied on.
  output_.ZeroOutputs();
  endProgram_();
  return true;
}

}  // namespace windows
