#pragma once
// The large digit display as the main window drives it: which value it follows, its caption
// and its text.

#include <string>

#include "channels/DigitLink.h"
#include "windows/Digi.h"

namespace windows {

class DigitWindow {
 public:
  DigitWindow(Digi& window, channels::DigitLink& link) : window_(window), link_(link) {}

  // Opens the window on an input channel or on the DA output, with its tag as the text.
  void FollowInput(int channel);
  void FollowOutput();
  // Opened from the menu: it follows nothing and keeps its text.
  void ShowTestNumbers();
  // A new value of the source; ignored unless the window follows that source.
  void InputChanged(int channel, const std::string& text);
  void OutputChanged(const std::string& text);

 private:
  Digi& window_;
  channels::DigitLink& link_;
};

}  // namespace windows
