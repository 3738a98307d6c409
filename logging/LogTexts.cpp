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

bool SameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

constexpr const char* kBackupReminder =
    "Remember to make a backup of your logfiles in directory \\tavlor1\\logg \nExit Program and "
    "use a file manager to move these logfiles.\nExamine files in a spreadsheet or another "
    "analysing program.";

constexpr const char* kCopyAdvice =
    ". Use Explorer or Filemanager to copy this file to another directory.";

struct ChannelTexts {
  std::string logging;
  std::string prepared;
  std::string notLogging;
};

ChannelTexts TextsOfChannel(int channel) {
  const std::string n = std::to_string(channel);
  if (channel == 0)
    return {std::string("AD-Channel 0 is logging to file \\tavlor1\\logg\\ADC0.LOG") + kCopyAdvice,
            "AD-Channel 0  has prepared logging to file \\tavlor1\\logg\\ADC0.LOG.",
            "AD-Channel 0 is not logging."};
  const char* loggingFile = channel <= 2 ? "ADCX.LOG" : "ADCx.LOG";
  std::string notLogging = channel <= 4   ? "AD-Channel " + n + " is not logging"
                           : channel == 5 ? "AD-Channel 5 is not logging "
                                          : "AD_Channel " + n + " is not logging.";
  return {"AD-Channel " + n + " is logging to file \\tavlor1\\logg\\" + loggingFile + kCopyAdvice,
          "AD-Channel " + n + " has prepared logging to file \\tavlor1\\logg\\ADCX.LOG.",
          notLogging};
}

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

std::string NameLogDirectory(std::string_view text, const std::string& directory) {
  std::string named;
  std::size_t at = 0;
  while (true) {
    std::size_t found = text.find(kWrittenDirectory, at);
    named.append(text.substr(at, found - at));
    if (found == std::string_view::npos) break;
    named += directory;
    at = found + kWrittenDirectory.size();
    if (at < text.size() && text[at] == '\\') {
      for (std::string_view name : kFileNames) {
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

std::string ChannelLabelHelp(int channel, bool chosen, bool loggerRunning,
                             const std::string& directory) {
  ChannelTexts texts = TextsOfChannel(channel);
  std::string text;
  if (chosen && loggerRunning) {
    text = texts.logging;
  } else if (chosen) {
    text = texts.prepared + "\nLogger has not been started.";
  } else {
    text = texts.notLogging + "\nClick mousebutton to prepare loggfunction of this channel.";
  }
  return NameLogDirectory(text, directory);
}

std::string ValueListHelp(int list, std::size_t count, bool loggerRunning) {
  const std::string n = std::to_string(count);
  switch (list) {
    case 1:
      if (!loggerRunning) return "Dbl_Click left mouse_button to Show MasterAD_list .";
      if (count == 0)
        return "MasterAD_list  is empty.\nUse funtion `Compose The Master Log` to make this list "
               "active.";
      return "MasterAD_list contains: " + n +
             " Step values\n Dbl_Click mousebutton to syncronize lists if you are not composing "
             "the Master_Log now.\nThe list will hold the last 1000 step values.";
    case 2:
      if (count == 0) return "Input_A/D_0  list is empty.";
      return "Input_A/D_(0) list contains: " + n +
             " Step values\nDbl_Click mousebutton to syncronize lists.\nThe list will hold the "
             "last 1000 step values.";
    case 3:
      if (count == 0) return "Masterlog  list is empty.";
      return "Masterlog List contains: " + n +
             " Logged values\nDbl_Click mousebutton to syncronize lists.\nThe list will hold the "
             "last 1000 logged values.";
    case 4:
      if (count == 0) return "Log_A/D_0  list is empty.";
      return " Log_A/D_0 List contains: " + n +
             " Logged values\nDbl_Click mousebutton to syncronize lists.\nThe list will hold the "
             "last 1000 logged values.";
    default:
      return {};
  }
}

}  // namespace logging
