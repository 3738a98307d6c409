#include "windows/DigitWindow.h"

namespace windows {

void DigitWindow::FollowInput(int channel) {
  link_ = {channels::DigitLink::Source::Input, channel};
  window_.SetCaption("   A / D  Input ADchannel  " + std::to_string(channel));
  window_.Text1.SetText("ad. ch " + std::to_string(channel));
  window_.Show();
}

void DigitWindow::FollowOutput() {
  link_ = {channels::DigitLink::Source::Output, 0};
  window_.SetCaption("   D / A  Output DAchannel( 0 ).");
  window_.Text1.SetText("da. ch 0");
  window_.Show();
}

void DigitWindow::ShowTestNumbers() {
  link_ = {};
  window_.SetCaption("Test numbers now.");
  window_.Show();
}

void DigitWindow::InputChanged(int channel, const std::string& text) {
  if (link_.FollowsInput(channel)) window_.Text1.SetText(text);
}

void DigitWindow::OutputChanged(const std::string& text) {
  if (link_.FollowsOutput()) window_.Text1.SetText(text);
}

}  // namespace windows
