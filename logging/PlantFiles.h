#pragma once
// The plant's two files beside the logs: the limits, `<base>/tavlor1/limits.conf`, kept whole
// (the old text or the new, never a part), and the alarm log `alarms.log` in the log directory,
// one CR LF line per trip and acknowledgement, written like every log line.

#include <optional>
#include <string>

#include "channels/OutputStage.h"
#include "core/Clock.h"
#include "logging/FileReport.h"
#include "logging/LogDirectory.h"

namespace logging {

// A limits file longer than this is no limits file.
inline constexpr std::size_t kLimitsFileMaxBytes = 4096;

// Where the limits live: beside the log directory.
std::string LimitsPathOf(const LogDirectory& directory);

struct LimitsLoad {
  channels::LimitSettings settings;
  std::string problem;  // empty when the file read or is missing; else for the help line
};
LimitsLoad LoadLimits(FileSystem& files, const std::string& path,
                      const channels::LimitSettings& defaults);
// The failure's text, empty when the settings are on the disk.
std::string SaveLimits(FileSystem& files, const std::string& path,
                       const channels::LimitSettings& settings);

// "5/20/27 10:00:11 AM, high limit, 135.04": the time, the cause (or "acknowledged") and
// channel 0's value.
std::string AlarmLine(core::TimePoint time, const channels::AlarmEvent& event);
std::optional<FileFailure> AppendAlarm(LogDirectory& directory, core::TimePoint time,
                                       const channels::AlarmEvent& event);

}  // namespace logging
