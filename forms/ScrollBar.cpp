#include "forms/ScrollBar.h"

#include <algorithm>

namespace forms {

int ScrollBar::Clamp(int value) const {
  return std::clamp(value, std::min(min_, max_), std::max(min_, max_));
}

void ScrollBar::SetRange(int min, int max) {
  if (min == min_ && max == max_) return;
  min_ = min;
  max_ = max;
  Notify(Property::Range);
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

}  // namespace forms
