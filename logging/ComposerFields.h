#pragma once
// The rules of the composer's fields: each takes the confirmed text and the composer's state and
// says what the field shows and what is stored (the start and next points' dates as day numbers,
// times as seconds of the day). TakeComposerEntry stores a result into the Masterfile;
// what the field shows is the window's business.

#include <cstdint>
#include <string_view>

#include "channels/FieldRules.h"
#include "core/Clock.h"

namespace logging {

class Masterfile;

enum class ComposerField {
  StartDate,
  StartTime,
  StartUnitValue,
  NextDate,
  NextTime,
  NextUnitValue
};

// What the composer's rules read.
struct ComposerState {
  bool loggerRunning = false;
  bool startsNewMasterfile = true;  // stopped with an empty list: "Activate Initial " starts anew
  std::int64_t masterStepCount = 0;
  std::int64_t storedStartDate = 0;  // the running schedule's start
  std::int64_t storedStartTime = 0;
  double startUnitValue = 0;  // the values stored now
  double lastValue = 0;
  double nextValue = 0;
  std::int64_t nextDate = 0;
  std::int64_t nextTime = 0;
  core::LocalDateTime now;
};

// Start date, time and value are taken on leaving (locked while the logger runs or, for the
// value, while the Masterfile exists); the next point's fields follow the Masterfile, and without
// one they show today, now and 0.
channels::FieldResult ComposerEntry(ComposerField field, std::string_view text,
                                    const ComposerState& state);

void TakeComposerEntry(Masterfile& masterfile, ComposerField field,
                       const channels::FieldResult& result);
// The rule on the Masterfile's state at `now`, its result taken.
channels::FieldResult EnterComposerField(Masterfile& masterfile, ComposerField field,
                                         std::string_view text, const core::LocalDateTime& now);

}  // namespace logging
