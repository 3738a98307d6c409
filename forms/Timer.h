#pragma once
// A timer: fires its tick every Interval milliseconds while enabled (Enabled()). Who keeps time is
// outside: a Qt timer on screen, the virtual clock in tests and scripts.

#include <optional>
#include <string>

#include "forms/Control.h"

namespace forms {

class Timer : public Control {
 public:
  explicit Timer(std::string name) : Control(ControlKind::Timer, std::move(name)) {}

  int Interval() const { return interval_; }
  // Negative intervals are taken as 0 (a stopped timer).
  void SetInterval(int milliseconds);
  // One tick, when enabled with a positive interval.
  void Fire();
  core::Event<> onTimer;

 protected:
  void KeepOwnDesign() override { design_ = interval_; }
  void RestoreOwnDesign() override {
    if (design_) Restore(interval_, *design_, Property::Timer);
  }

 private:
  int interval_ = 0;
  std::optional<int> design_;
};

}  // namespace forms
