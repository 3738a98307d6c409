/*
 * Composes help texts from fixed sentences, the channel or entry count, and the logger's state.
 * Both public functions just return a string and keep no state, so the caller decides when to ask
 * and where to show it.
 */
#include "windows/LoggerHelpTexts.h"

#include "logging/LogTexts.h"

namespace windows {

namespace {

constexpr const char* kCopyAdvice =
    ". Use Explorer or Filemanager to copy this file to another directory.";

struct ChannelTexts {
  std::string logging;
  std::string prepared;
  std::string notLogging;
};

// Builds all three state texts for one channel, and ChannelLabelHelp picks one. Channel 0 has its
// own file name and wording, so it returns early.
ChannelTexts TextsOfChannel(int channel) {
  const std::string n = std::to_string(channel);
  if (channel == 0)
    return {std::string("AD-Channel 0 is logging to file \\tavlor1\\logg\\ADC0.LOG") + kCopyAdvice,
            "AD-Channel 0  has prepared logging to file \\tavlor1\\logg\\ADC0.LOG.",
            "AD-Channel 0 is not logging."};
  // The spelling depends on the channel: 1 and 2 give ADCX.LOG, 3 and above ADCx.LOG. The prepared
  // text below uses ADCX.LOG for all of them.
  const char* loggingFile = channel <= 2 ? "ADCX.LOG" : "ADCx.LOG";
  // The endings differ too: channel 4 ends without a full stop, channel 5 with a space, and
  // channel 7 gives "AD_Channel 7 is not logging." with an underscore.
  std::string notLogging = channel <= 4   ? "AD-Channel " + n + " is not logging"
                           : channel == 5 ? "AD-Channel 5 is not logging "
                                          : "AD_Channel " + n + " is not logging.";
  return {"AD-Channel " + n + " is logging to file \\tavlor1\\logg\\" + loggingFile + kCopyAdvice,
          "AD-Channel " + n + " has prepared logging to file \\tavlor1\\logg\\ADCX.LOG.",
          notLogging};
}

// Lists 2 to 4, the lists the logger fills.
struct LoggedListTexts {
  const char* empty;
  const char* contains;
  const char* kind;
  const char* lastKind;
};
// The row order is tied to the list numbers: row 0 is list 2, row 2 is list 4.
constexpr LoggedListTexts kLoggedListTexts[] = {
    {"Input_A/D_0  list is empty.", "Input_A/D_(0) list contains: ", "Step", "step"},
    {"Masterlog  list is empty.", "Masterlog List contains: ", "Logged", "logged"},
    {"Log_A/D_0  list is empty.", " Log_A/D_0 List contains: ", "Logged", "logged"},
};

}  // namespace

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
  // Runs last, on the finished text, so whichever state was picked passes through the same
  // directory naming.
  return logging::NameLogDirectory(text, directory);
}

std::string ValueListHelp(int list, std::size_t count, bool loggerRunning) {
  const std::string n = std::to_string(count);
  switch (list) {
    case 1:
      // The stopped logger is tested before the count, so list 1 then shows this hint whether it
      // is empty or not. Lists 2 to 4 ignore loggerRunning.
      if (!loggerRunning) return "Dbl_Click left mouse_button to Show MasterAD_list .";
      if (count == 0)
        return "MasterAD_list  is empty.\nUse funtion `Compose The Master Log` to make this list "
               "active.";
      return "MasterAD_list contains: " + n +
             " Step values\n Dbl_Click mousebutton to syncronize lists if you are not composing "
             "the Master_Log now.\nThe list will hold the last 1000 step values.";
    case 2:
    case 3:
    case 4: {
      // The case labels keep the index within 0 to 2. List 3 with 12 entries takes row 1 and
      // starts "Masterlog List contains: 12 Logged values".
      const LoggedListTexts& texts = kLoggedListTexts[list - 2];
      if (count == 0) return texts.empty;
      return std::string(texts.contains) + n + " " + texts.kind +
             " values\nDbl_Click mousebutton to syncronize lists.\nThe list will hold the last "
             "1000 " +
             texts.lastKind + " values.";
    }
    // An unknown list number gives an empty string.
    default:
      return {};
  }
}

}  // namespace windows
