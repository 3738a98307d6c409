#pragma once
// The program's windows by their type, for tests: each is found by its name, as the scenarios
// find it, so the program keeps no accessor of its own for them.

#include <string>

#include "windows/Program.h"

namespace testsupport {

template <typename Window>
Window& WindowNamed(windows::Program& program, const std::string& name) {
  return static_cast<Window&>(*program.FindWindow(name));
}

inline windows::ADhard& CardForm(windows::Program& p) {
  return WindowNamed<windows::ADhard>(p, "ADhard");
}
inline windows::Diagram1& GraphForm(windows::Program& p) {
  return WindowNamed<windows::Diagram1>(p, "Diagram1");
}
inline windows::Scales& ScalesForm(windows::Program& p) {
  return WindowNamed<windows::Scales>(p, "Scales");
}
inline windows::Digi& DigitForm(windows::Program& p) {
  return WindowNamed<windows::Digi>(p, "Digi");
}
inline windows::ABoutad& AboutForm(windows::Program& p) {
  return WindowNamed<windows::ABoutad>(p, "ABoutad");
}
inline windows::Aboutad2& OutputStageForm(windows::Program& p) {
  return WindowNamed<windows::Aboutad2>(p, "Aboutad2");
}
inline windows::Limits& LimitsForm(windows::Program& p) {
  return WindowNamed<windows::Limits>(p, "Limits");
}

}  // namespace testsupport
