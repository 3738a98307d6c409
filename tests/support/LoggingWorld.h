#pragma once
// The logging domain on a temporary log base, with the shared state it works on, a card
// with nothing on the bus and a file system that fails on cue.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/CardModel.h"
#include "acquisition/DaOutput.h"
#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/GlobalState.h"
#include "channels/OutputStage.h"
#include "channels/Timing.h"
#include "core/Clock.h"
#include "core/Event.h"
#include "logging/LogSystem.h"
#include "logging/PosixFileSystem.h"
#include "portio/PortIo.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TemporaryDirectory.h"

namespace testsupport {

class LoggingWorld {
 public:
  explicit LoggingWorld(const core::LocalDateTime& now)
      : system(files, base.Path(), global, timing, table, control, output, now) {
    card.LoadCardProfile();
    daWritten = da.onWritten.Connect([this](double volts) { daWrites.push_back(volts); });
  }

  // The whole of a file of the log directory ("" when it is missing).
  std::string Read(std::string_view name) const {
    std::ifstream file(system.directory.PathOf(name), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // Its lines without CR LF; a last line without one is kept as it is.
  std::vector<std::string> Lines(std::string_view name) const {
    std::vector<std::string> lines;
    std::string text = Read(name);
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find("\r\n", at);
      if (end == std::string::npos) {
        lines.push_back(text.substr(at));
        break;
      }
      lines.push_back(text.substr(at, end - at));
      at = end + 2;
    }
    return lines;
  }
  void Write(std::string_view name, std::string_view text) const {
    std::ofstream(system.directory.PathOf(name), std::ios::binary | std::ios::trunc) << text;
  }

  TemporaryDirectory base;
  logging::PosixFileSystem posix;
  FaultyFileSystem files{posix};
  portio::NullPortIo ports;
  acquisition::CardModel card;
  acquisition::DaOutput da{ports, card};
  channels::GlobalState global;
  channels::TimingState timing;
  channels::ChannelTable table;
  channels::ControlState control;
  channels::OutputStage output{da, control};
  std::vector<double> daWrites;
  core::Connection daWritten;
  logging::LogSystem system;
};

}  // namespace testsupport
