/*
 * Stores the interval and runs a tick's handlers, ignoring Fire while disabled or at interval 0.
 */
#include "forms/Timer.h"

namespace forms {

void Timer::SetInterval(int milliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  if (milliseconds == interval_) return;
  interval_ = milliseconds;
  Notify(Property::Timer);
}

void Timer::Fire() {
  if (!Enabled() || interval_ <= 0) return;
  const EventBatch batch;
  onTimer();
}

}  // namespace forms
