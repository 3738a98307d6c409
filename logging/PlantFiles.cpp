/*
 * Keeps the limits file and writes the alarm log, doing all disk work through FileSystem or
 * LogDirectory. Loading checks what stands at the path, reads a bounded amount and parses it;
 * whatever goes wrong gives back the caller's defaults with a sentence for the operator. Saving
 * replaces the whole file, while alarms are appended one line at a time.
 */
#include "logging/PlantFiles.h"

#include <array>
#include <memory>

#include "core/TimeText.h"

namespace logging {

namespace {

// The kind is asked first, so an acknowledgement is named as such whatever cause its alarm
// carries.
std::string_view CauseName(const channels::AlarmEvent& event) {
  if (event.kind == channels::AlarmEvent::Kind::Acknowledged) return "acknowledged";
  return channels::AlarmCauseName(event.alarm.cause);
}

// The whole file when it is small enough for a limits file.
std::error_code ReadSmallFile(FileSystem& files, const std::string& path, std::string& text,
                              bool& tooLong) {
  std::unique_ptr<ReadFile> file;
  if (std::error_code error = files.OpenRead(path, file)) return error;
  // One byte more than the limit tells a full file from an overlong one: 4096 bytes end with total
  // 4096 and pass, while a longer file fills all 4097 and is refused without reading further.
  std::array<char, kLimitsFileMaxBytes + 1> buffer;
  std::size_t total = 0;
  while (total < buffer.size()) {
    std::size_t count = 0;
    std::span<char> rest(buffer.data() + total, buffer.size() - total);
    if (std::error_code error = file->ReadAt(static_cast<std::int64_t>(total), rest, count))
      return error;
    if (count == 0) break;
    total += count;
  }
  tooLong = total > kLimitsFileMaxBytes;
  text.assign(buffer.data(), std::min(total, kLimitsFileMaxBytes));
  return {};
}

}  // namespace

std::string LimitsPathOf(const LogDirectory& directory) {
  const std::string& path = directory.Path();
  // Cuts the last path component: "/a/b" gives "/a/" and the file name.
  return path.substr(0, path.find_last_of('/')) + "/" + std::string(channels::kLimitsFile);
}

LimitsLoad LoadLimits(FileSystem& files, const std::string& path,
                      const channels::LimitSettings& defaults) {
  auto refused = [&](const std::string& why) {
    return LimitsLoad{defaults, "The limits file " + path + " " + why + "; the defaults hold."};
  };
  FileKind kind = FileKind::Regular;
  if (std::error_code error = files.Status(path, kind)) {
    // A missing file is normal, so the defaults come back without a problem text.
    if (error == std::errc::no_such_file_or_directory) return {defaults, {}};
    return refused("cannot be read (" + error.message() + ")");
  }
  // Status does not follow a final link in PosixFileSystem, so a link is refused here, as Replace
  // would refuse it when saving.
  if (kind != FileKind::Regular) return refused("is no regular file");
  std::string text;
  bool tooLong = false;
  if (std::error_code error = ReadSmallFile(files, path, text, tooLong))
    return refused("cannot be read (" + error.message() + ")");
  if (tooLong) return refused("is too long for one");
  channels::LimitsRead read = channels::ReadLimits(text, defaults);
  // One error drops the whole text; settings parsed before it are not mixed in.
  if (!read.error.empty()) return refused("does not read (" + read.error + ")");
  return {read.settings, {}};
}

std::string SaveLimits(FileSystem& files, const std::string& path,
                       const channels::LimitSettings& settings) {
  // Replace can also fail in its last directory sync, after the rename, so the new text may
  // already be in place when this message is returned.
  if (std::error_code error = files.Replace(path, channels::LimitsText(settings)))
    return "The limits could not be written safely to " + path + " (" + error.message() +
           "); they hold for this run.";
  return {};
}

std::string AlarmLine(core::TimePoint time, const channels::AlarmEvent& event) {
  return core::TimeText(time) + ", " + std::string(CauseName(event)) + ", " + event.alarm.valueText;
}

std::optional<FileFailure> AppendAlarm(LogDirectory& directory, core::TimePoint time,
                                       const channels::AlarmEvent& event) {
  return directory.AppendLine(kAlarmLogFile, AlarmLine(time, event));
}

}  // namespace logging
