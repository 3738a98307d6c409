#pragma once
// The command line of `tavlor`.

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/CardBackends.h"
#include "acquisition/CardModel.h"
#include "channels/Limits.h"
#include "publish/PublishTarget.h"

namespace app {

// The simulated card's physical types, as --card sim:TYPE takes them: the program's own.
inline constexpr const auto& kSimulatedCardTypes = acquisition::kCardTypes;

struct Options {
  using Card = acquisition::CardKind;
  Card card = Card::Simulated;
  std::string simulatedType = acquisition::kStartCardType;
  // The backend's row of the card table and what it opens (a type, a device).
  acquisition::CardChoice cardChoice =
      acquisition::SimulatedCardChoice(acquisition::kStartCardType);
  std::string logBase;              // the user's home when empty
  bool checkPorts = false;          // open the real ports, drop the capability, report and exit
  std::string screenshotDirectory;  // render every window there after start-up and exit
  std::string daTrace;              // the file that gets a line for every DA write, if any
  std::optional<publish::Target> publish;           // the broker the values go to, if any
  channels::LimitOverrides limits;                  // the plant's limits given for this run
  std::vector<portio::TimedFault> simulatedFaults;  // for the simulated card, from its start
};

struct ParsedOptions {
  enum class Outcome { Run, Exit, Error } outcome = Outcome::Run;
  Options options;
  std::string message;  // help, version or error text
};

// The first argument is the program's path and is not shown: the help names it `tavlor`.
ParsedOptions ParseOptions(const QStringList& arguments);

}  // namespace app
