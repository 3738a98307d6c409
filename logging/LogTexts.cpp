/*
 * Composes the messages shown to the user from counts, paths and entries. BackupReminderText
 * passes its fixed wording through NameLogDirectory, which replaces the written directory, and a
 * log file name right after it, with real paths. The functions keep no state and touch no files.
 */
#include "logging/LogTexts.h"

#include <array>
#include <cctype>

#include "core/NumberText.h"
#include "logging/LogDirectory.h"

namespace logging {

namespace {

constexpr std::string_view kWrittenDirectory = "\\tavlor1\\logg";

constexpr std::array<std::string_view, 5> kFileNames = {
    kMasterFile, kMasterLogFile, kMasterValueLogFile, kChannel0LogFile, kChannelsLogFile};

// The casts matter: std::tolower is undefined for a negative char, which a byte above 0x7F can be.
bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The directory must be spelled exactly as in kWrittenDirectory, since the search for it is
// case-sensitive; otherwise it would stay in the text as written.
constexpr const char* kBackupReminder =
    "Remember to make a backup of your logfiles in directory \\tavlor1\\logg \nExit Program and "
    "use a file manager to move these logfiles.\nExamine files in a spreadsheet or another "
    "analysing program.";

}  // namespace

std::string ItemsAddedText(std::int64_t count) {
  return std::to_string(count) +
         " items has been added to the MasterAD.log.\nMasterAD.log is now updated.";
}

std::string BackupReminderText(const std::string& directory) {
  return NameLogDirectory(kBackupReminder, directory);
}

std::string UnusableEntryText(const std::string& masterPath, std::int64_t line,
                              std::string_view entry, double setpoint) {
  return masterPath + " line " + std::to_string(line) + ": \"" + std::string(entry) +
         "\" is no setpoint; the setpoint stays " + core::NumberText(setpoint) + ".";
}

std::string TakenBackText(const std::vector<std::string>& paths) {
  std::string text = "The last log event was cut short; its lines were taken back from ";
  // Three paths read "a, b and c", two read "a and b".
  for (std::size_t i = 0; i < paths.size(); ++i)
    text += (i == 0 ? "" : i + 1 == paths.size() ? " and " : ", ") + paths[i];
  return text + ".";
}

std::string UnevenLogFilesText(const std::vector<std::pair<std::string, std::int64_t>>& lines) {
  std::string text = "The log files do not hold the same events:";
  for (const auto& [path, count] : lines)
    text += "\n" + path + " holds " + std::to_string(count) + (count == 1 ? " line" : " lines");
  return text + "\nNothing was cut.";
}

std::string NameLogDirectory(std::string_view text, const std::string& directory) {
  std::string named;
  std::size_t at = 0;
  while (true) {
    std::size_t found = text.find(kWrittenDirectory, at);
    // When nothing more is found, the length is far too large and substr cuts it to what is left,
    // so the tail is copied before the loop ends.
    named.append(text.substr(at, found - at));
    if (found == std::string_view::npos) break;
    named += directory;
    at = found + kWrittenDirectory.size();
    if (at < text.size() && text[at] == '\\') {
      for (std::string_view name : kFileNames) {
        // The position after the backslash is at most the text's size, so substr cannot throw, and
        // a shorter rest simply fails the size comparison. On a match "\ADC0.LOG" becomes
        // "/adc0.log"; with no match the backslash is copied on the next pass.
        if (SameLetters(text.substr(at + 1, name.size()), name)) {
          named.append("/").append(name);
          at += 1 + name.size();
          break;
        }
      }
    }
  }
  return named;
}

}  // namespace logging
