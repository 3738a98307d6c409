#pragma once
// The large digit display: which value it follows, its caption and its text, rendered into
// twelve seven-segment cells.

#include <string>
#include <vector>

#include "channels/DigitLink.h"
#include "core/Event.h"
#include "windows/Digi.h"

namespace windows {

class DigitWindow {
 public:
  DigitWindow(Digi& window, channels::DigitLink& link);

  // Opens the window on an input channel or on the DA output, with its tag as the text.
  void FollowInput(int channel);
  void FollowOutput();
  // Opened from the menu: it follows nothing and keeps its text.
  void ShowTestNumbers();
  // A new value of the source; ignored unless the window follows that source.
  void InputChanged(int channel, const std::string& text);
  void OutputChanged(const std::string& text);
  // Whether a source's new value would be shown: its text need not be made otherwise.
  bool FollowsInput(int channel) const { return link_.FollowsInput(channel); }
  bool FollowsOutput() const { return link_.FollowsOutput(); }
  // The twelve cells from the last twelve characters of the text, right-aligned.
  void RenderDigits();
  // A click on the free area unloads the window: hidden, following nothing, its start caption
  // and an empty text, until the main window writes it again.
  void Unload();

 private:
  Digi& window_;
  channels::DigitLink& link_;
  std::vector<core::Connection> connections_;
};

}  // namespace windows
