#pragma once
// The main window's help line: every explanation and status text goes through it.

#include <string>

#include "forms/Controls.h"

namespace windows {

class HelpLine {
 public:
  explicit HelpLine(forms::Label& line) : line_(line) {}
  void Show(const std::string& text) { line_.SetText(text); }
  const std::string& Text() const { return line_.Text(); }

 private:
  forms::Label& line_;
};

}  // namespace windows
