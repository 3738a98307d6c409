#pragma once
// The help line texts of the log files, the Masterfile and the logger's results. Texts that name
// the log directory name the real one: every "\tavlor1\logg" of a text becomes the directory's
// path, and "\tavlor1\logg\ADC0.LOG" (any spelling of a log file's name) the file's path.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace logging {

inline constexpr std::string_view kLoggerActivatedText = "Main Logger is activated.";
inline constexpr std::string_view kInteractiveActivatedText =
    "Interactive mode is now activated. MasterAD.log is the Main_control element.";
inline constexpr std::string_view kUpdatingMasterfileText =
    "The program is updating MasterAD.log .";
inline constexpr std::string_view kInitValueMissingText =
    "Init Unit_value is missing.\nRun Init_Masterfile section before adding data to the "
    "Masterfile.";

// "10 items has been added to the MasterAD.log." and "MasterAD.log is now updated.".
std::string ItemsAddedText(std::int64_t count);
// The reminder when the Masterfile is used up, naming the log directory.
std::string BackupReminderText(const std::string& directory);
// A Masterfile entry that gives no setpoint: the file, its line and text, the setpoint kept.
std::string UnusableEntryText(const std::string& masterPath, std::int64_t line,
                              std::string_view entry, double setpoint);
// The log files take lines again after a fault was shown.
inline constexpr std::string_view kWrittenAgainText = "The log files are written again.";

// At start: the lines of a log event that a crash cut short, taken back from these files.
std::string TakenBackText(const std::vector<std::string>& paths);
// At start: the log files hold different numbers of events (path, lines), and nothing was cut.
std::string UnevenLogFilesText(const std::vector<std::pair<std::string, std::int64_t>>& lines);

// `text` with the log directory and its files named by their real paths; every other
// character stays as it is.
std::string NameLogDirectory(std::string_view text, const std::string& directory);

}  // namespace logging
