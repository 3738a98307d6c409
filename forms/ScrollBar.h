#pragma once
// A vertical scroll bar: a value between Min and Max moved in small or large steps. The change
// event fires when the value really changes.

#include <optional>

#include "forms/Control.h"

namespace forms {

class ScrollBar : public Control {
 public:
  // The largest value a bar can reach.
  static constexpr int kLargestValue = 32767;

  explicit ScrollBar(std::string name) : Control(ControlKind::ScrollBar, std::move(name)) {}

  int Min() const { return min_; }
  int Max() const { return max_; }
  int Value() const { return value_; }
  int SmallChange() const { return smallChange_; }
  int LargeChange() const { return largeChange_; }

  // Min may be above Max (the bar then runs the other way); the value stays between them.
  void SetRange(int min, int max);
  void SetValue(int value);
  void SetSmallChange(int step);
  void SetLargeChange(int step);

 protected:
  void KeepOwnDesign() override;
  void RestoreOwnDesign() override;

 private:
  struct Settings {
    int min, max, value, smallChange, largeChange;
  };
  int Clamp(int value) const;
  int min_ = 0;
  int max_ = kLargestValue;
  int value_ = 0;
  int smallChange_ = 1;
  int largeChange_ = 1;
  std::optional<Settings> design_;
};

}  // namespace forms
