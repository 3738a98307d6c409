#pragma once
// Program-wide settings shared by the windows and the tick: how many characters a value keeps
// as text, and whether the logger runs.

namespace channels {

struct GlobalState {
  int digits = 6;  // 2..11
  bool loggerRunning = false;
};

}  // namespace channels
