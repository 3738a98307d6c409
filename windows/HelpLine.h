#pragma once
// The main window's help line: every explanation and status text goes through it.

#include <string>

#include "forms/Controls.h"

namespace windows {

class HelpLine {
 public:
  explicit HelpLine(forms::Label& line) : line_(line) {}
  void Show(const std::string& text) {
    shown_ = text;
    Render();
  }
  const std::string& Text() const { return line_.Text(); }
  // A state that stays said (an alarm): every later text is followed by it until it is cleared
  // with an empty one.
  void SetStanding(const std::string& text) {
    if (text == standing_) return;
    standing_ = text;
    Render();
  }

 private:
  void Render() {
    if (standing_.empty() || shown_ == standing_)
      line_.SetText(shown_);
    else
      line_.SetText(shown_.empty() ? standing_ : shown_ + "\n" + standing_);
  }

  forms::Label& line_;
  std::string shown_;
  std::string standing_;
};

}  // namespace windows
