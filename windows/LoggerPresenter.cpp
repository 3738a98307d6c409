/*
 * Maps the logger's enums and flags to control names, captions and colours. The functions keep no
 * state and touch no control, so callers can ask again at any time and apply the answer
 * themselves.
 */
#include "windows/LoggerPresenter.h"

#include <array>
#include <cstddef>

#include "windows/Layout.h"

namespace windows {

namespace {

// Indexed by the value of logging::Field, so the names must follow the order of that enum; a new
// field needs its name at the same position.
constexpr std::array<std::string_view, logging::kFieldCount> kFieldControls = {
    "Text1", "Text2", "Text3", "Text4",  "Label44", "Text64", "Text6",
    "Text7", "Text8", "Text9", "Text10", "Text11",  "Text12"};

}  // namespace

std::string_view FieldControl(logging::Field field) {
  return kFieldControls[static_cast<std::size_t>(field)];
}

ModeLook LookOf(logging::LoggerMode mode) {
  switch (mode) {
    case logging::LoggerMode::Listlog:
      return {"Listlog Mode", color::kPaleCyan};
    case logging::LoggerMode::Manual:
      break;
  }
  return {"Manual Mode", color::kLightYellow};
}

// The failure replaces only the colour and keeps the caption. Before the first mode, a failing log
// therefore gives an empty caption on orange.
ModeLook ModeLabelLook(const std::optional<ModeLook>& mode, bool alarm, bool logFailing) {
  if (alarm) return kAlarmLook;
  ModeLook look = mode.value_or(kNoModeLook);
  if (logFailing) look.colour = kLogFailureColour;
  return look;
}

forms::Color OutputColour(logging::OutputState output) {
  return output == logging::OutputState::AwaitingStart ? color::kLavender : color::kGrey;
}

forms::Color ListColour(logging::ListData data) {
  switch (data) {
    case logging::ListData::None:
      return color::kGrey;
    case logging::ListData::Stepped:
      return color::kPaleCyan;
    case logging::ListData::Composed:
      return color::kLightYellow;
  }
  // Reached only by a value outside the enumerators, which is shown like a list without data.
  return color::kGrey;
}

}  // namespace windows
