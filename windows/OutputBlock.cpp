// The output block of the main window: the manual output field and the DA value display.

#include <cmath>
#include <memory>

#include "core/NumberText.h"
#include "windows/Layout.h"
#include "windows/Program.h"

namespace windows {

void Program::BindOutput() {
  da.onWritten = [this](double volts) {
    tavlor1.Label46.SetText(acquisition::DaDisplayText(volts, global.digits));
  };

  forms::TextBox& field = tavlor1.Text7;
  // Putting the stored output back into the field is no new entry: it writes nothing.
  auto reverting = std::make_shared<bool>(false);
  field.onChange = [this, &field, reverting] {
    if (*reverting) return;
    const std::string current = core::NumberText(da.daVolts[da.daChannel]);
    if (tavlor1.List1.Count() > 0) {
      field.SetBackColor(color::kGrey);
      field.SetText(current);
      return;
    }
    field.SetBackColor(color::kWhite);
    std::optional<double> volts = core::ReadNumber(field.Text());
    if (!volts) {
      *reverting = true;
      field.SetText(current);
      *reverting = false;
      return;
    }
    // The field works with the resolution of the selected card type.
    const acquisition::CardProfile* profile = acquisition::FindCardProfile(card.cardType);
    const double top = 10.0 - 10.0 / std::ldexp(1.0, profile ? profile->resolution : 12);
    // A repaired text runs this handler again, which writes the repaired value.
    if (*volts > top)
      field.SetText(core::ValueText(top, 8));
    else if (*volts < 0)
      field.SetText("0.00");
    // The text as it stands now, after any repair.
    da.daVolts[da.daChannel] = core::ReadNumber(field.Text()).value_or(0);
    da.WriteDaOutput(da.daChannel);
  };
  field.onMouseMove = [this](double, double) {
    if (tavlor1.Label54.Text() == "OFF")
      ShowHelp("Direct D/A Output control.\nAccuracy in volts = 10 / ( 2 ^ number_of_bits ) .");
    else
      ShowHelp("No function . ");
  };
}

}  // namespace windows
