// The Digits field: how many characters a value keeps when it becomes text.

#include <cmath>

#include "core/NumberText.h"
#include "windows/Program.h"

namespace windows {

void Program::BindDigits() {
  forms::TextBox& field = tavlor1.Text6;
  field.onChange = [this, &field] {
    std::optional<double> value = core::ReadNumber(field.Text());
    if (!value) {
      field.SetText(std::to_string(global.digits));
      return;
    }
    const double whole = std::floor(*value);
    if (whole < 2) {
      field.SetText("2");
      return;
    }
    if (whole > 11) {
      field.SetText("11");
      return;
    }
    global.digits = static_cast<int>(whole);
  };
  // Leaving the field removes the decimals from its text.
  field.onLeave = [&field] {
    std::optional<double> value = core::ReadNumber(field.Text());
    if (value) field.SetText(core::NumberText(std::floor(*value)));
  };
}

}  // namespace windows
