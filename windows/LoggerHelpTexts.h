#pragma once
// The mouse-over texts of the logger's channel labels and value lists. Texts that name the log
// directory name the real one (logging::NameLogDirectory).

#include <cstddef>
#include <string>

namespace windows {

// Mouse over the number label of a channel (0..15): `chosen` when the label shows the
// channel chosen for logging.
std::string ChannelLabelHelp(int channel, bool chosen, bool loggerRunning,
                             const std::string& directory);

// Mouse over value list 1..4 (List1 "MasterAD.Log ", List2 "Input A/D 0", List3
// "Masterlog", List4 "Log A/D 0") holding `count` entries.
std::string ValueListHelp(int list, std::size_t count, bool loggerRunning);

}  // namespace windows
