#pragma once
// The directory <base>/tavlor1/logg that holds the Masterfile and the log files, and the one
// way a line gets into one of them: opened for appending, one write of the whole line with
// CR LF, synced, closed. A line is on the disk whole or not at all.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "logging/FileReport.h"
#include "logging/FileSystem.h"

namespace logging {

// The files of the log directory, each under this one spelling.
inline constexpr std::string_view kMasterFile = "MasterAD.log";
inline constexpr std::string_view kMasterLogFile = "masterlg.log";     // event timestamps
inline constexpr std::string_view kMasterValueLogFile = "mastlg.log";  // Masterfile values
inline constexpr std::string_view kChannel0LogFile = "adc0.log";       // channel 0
inline constexpr std::string_view kChannelsLogFile = "adcx.log";       // channels 0..k records
inline constexpr std::string_view kAlarmLogFile = "alarms.log";       // trips, acknowledgements

inline constexpr std::string_view kLineEnd = "\r\n";

class LogDirectory {
 public:
  // `base` is the user's home or the directory given by option.
  LogDirectory(FileSystem& files, std::string base);

  const std::string& Path() const { return path_; }
  std::string PathOf(std::string_view fileName) const;
  FileSystem& Files() const { return files_; }

  // Creates the directory, and what is missing above it.
  std::optional<FileFailure> Ensure();

  // Appends `text` and CR LF to the file as one write, then syncs and closes. A failed write
  // leaves the file as it was. A missing directory is created and the open tried once more.
  std::optional<FileFailure> AppendLine(std::string_view fileName, std::string_view text);

  // Opens a file for appending, creating the directory once when it is missing.
  std::optional<FileFailure> OpenAppend(std::string_view fileName,
                                        std::unique_ptr<AppendFile>& file);

  // What a file open for appending lacks at its end so that a new line is not glued to its
  // last one: nothing, LF (cut after its CR) or CR LF. Nothing when it cannot be read.
  std::string_view MissingLineEnd(std::string_view fileName, AppendFile& file) const;

 private:
  FileSystem& files_;
  std::string path_;
};

}  // namespace logging
