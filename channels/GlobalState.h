#pragma once
// Program-wide values, grouped by what each is for; an area takes only the groups it reads,
// and the program holds them together.

namespace channels {

// How values show as text.
struct ValueDigits {
  int digits = 6;  // characters a value keeps as text, 2..11
};

// Whether the logger runs; while it does, channel 0, the log choice and the exit are locked.
struct LoggerSwitch {
  bool loggerRunning = false;
};

// The size of the Masterfile.
struct MasterfileEntries {
  int masterStepCount = 0;  // entries of the Masterfile
};

// All the groups, as the program holds them.
struct GlobalState : ValueDigits, LoggerSwitch, MasterfileEntries {};

}  // namespace channels
