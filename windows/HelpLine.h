#pragma once
// The main window's help line: every explanation and status text goes through it.

#include <array>
#include <cstddef>
#include <string>

#include "forms/Controls.h"

namespace windows {

class HelpLine {
 public:
  // The states that stay said, each set and cleared on its own; shown in this order.
  enum class Standing { Alarm, LogFailure };

  explicit HelpLine(forms::Label& line) : line_(line) {}
  void Show(const std::string& text) {
    shown_ = text;
    Render();
  }
  const std::string& Text() const { return line_.Text(); }
  // Every later text is followed by a standing text until it is cleared with an empty one.
  void SetStanding(Standing slot, const std::string& text) {
    std::string& standing = standing_[static_cast<std::size_t>(slot)];
    if (text == standing) return;
    standing = text;
    Render();
  }

 private:
  void Render() {
    std::string text = shown_;
    for (const std::string& standing : standing_) {
      // A text that already says it is not followed by it again.
      if (standing.empty() || text.find(standing) != std::string::npos) continue;
      text += text.empty() ? standing : "\n" + standing;
    }
    line_.SetText(text);
  }

  forms::Label& line_;
  std::string shown_;
  std::array<std::string, 2> standing_;
};

}  // namespace windows
