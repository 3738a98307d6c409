#include "windows/DigitsField.h"

#include <cmath>

#include "core/NumberText.h"

namespace windows {

DigitsField::DigitsField(forms::TextBox& field, channels::GlobalState& global)
    : field_(field), global_(global) {
  connections_.push_back(field_.onChange.Connect([this] { Entry(); }));
  // Leaving the field removes the decimals from its text.
  connections_.push_back(field_.onLeave.Connect([this] {
    std::optional<double> value = core::ReadNumber(field_.Text());
    if (value) field_.SetText(core::NumberText(std::floor(*value)));
  }));
}

void DigitsField::Entry() {
  std::optional<double> value = core::ReadNumber(field_.Text());
  if (!value) {
    field_.SetText(std::to_string(global_.digits));
    return;
  }
  const double whole = std::floor(*value);
  if (whole < 2) {
    field_.SetText("2");
    return;
  }
  if (whole > 11) {
    field_.SetText("11");
    return;
  }
  global_.digits = static_cast<int>(whole);
}

}  // namespace windows
