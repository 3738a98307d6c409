#pragma once
// The command line of `tavlor`.

#include <QStringList>
#include <string>

namespace app {

struct Options {
  enum class Card { Simulated, Ports } card = Card::Simulated;
  std::string simulatedType = "S14";
  std::string logBase;  // the user's home when empty
};

struct ParsedOptions {
  enum class Outcome { Run, Exit, Error } outcome = Outcome::Run;
  Options options;
  std::string message;  // help, version or error text
};

ParsedOptions ParseOptions(const QStringList& arguments);

}  // namespace app
