#pragma once
// Program-wide state shared by the windows and the tick.

namespace channels {

struct GlobalState {
  int digits = 6;  // characters a value keeps as text, 2..11
  bool loggerRunning = false;
  int masterStepCount = 0;  // entries of the Masterfile
};

}  // namespace channels
