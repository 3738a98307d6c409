/*
 * Holds a value within a range whose ends may come in either order. SetRange and SetValue both
 * pass the value through Clamp, and FireChange runs only when the clamped result differs.
 */
#include "forms/ScrollBar.h"

#include <algorithm>

namespace forms {

int ScrollBar::Clamp(int value) const {
  // std::clamp needs its lower bound first; with Min 10 and Max 0, a value of 12 becomes 10.
  return std::clamp(value, std::min(min_, max_), std::max(min_, max_));
}

void ScrollBar::SetRange(int min, int max) {
  if (min == min_ && max == max_) return;
  min_ = min;
  max_ = max;
  Notify(Property::Range);
  // Fits the old value to the new range: 50 under 0 to 20 becomes 20.
  SetValue(value_);
}

void ScrollBar::SetValue(int value) {
  value = Clamp(value);
  if (value == value_) return;
  value_ = value;
  Notify(Property::Value);
  FireChange();
}

void ScrollBar::SetSmallChange(int step) {
  smallChange_ = std::max(1, step);
  Notify(Property::Range);
}

void ScrollBar::SetLargeChange(int step) {
  largeChange_ = std::max(1, step);
  Notify(Property::Range);
}

void ScrollBar::KeepOwnDesign() {
  design_ = Settings{min_, max_, value_, smallChange_, largeChange_};
}

void ScrollBar::RestoreOwnDesign() {
  if (!design_) return;
  const Settings& design = *design_;
  const bool range = min_ != design.min || max_ != design.max ||
                     smallChange_ != design.smallChange || largeChange_ != design.largeChange;
  // Set directly, since SetRange would clamp the old value and could fire the change event.
  min_ = design.min;
  max_ = design.max;
  smallChange_ = design.smallChange;
  largeChange_ = design.largeChange;
  if (range) Notify(Property::Range);
  Restore(value_, design.value, Property::Value);
}

}  // namespace forms
