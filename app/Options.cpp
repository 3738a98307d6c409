#include "app/Options.h"

#include <QCommandLineParser>

#include "portio/SimulatedCard.h"

namespace app {

ParsedOptions ParseOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Tavlor: process logging and setpoint control with one AD/DA card.");
  QCommandLineOption help({"h", "help"}, "Show this help and exit.");
  QCommandLineOption version({"v", "version"}, "Show the version and exit.");
  QCommandLineOption card("card",
                          "The card backend: sim[:TYPE] for the simulated card (TYPE S8, 12, S12 "
                          "or S14; default sim:S14), or ports for the real card through direct "
                          "port access.",
                          "BACKEND", "sim:S14");
  QCommandLineOption logBase("log-base", "Keep the log files in DIR/tavlor1/logg (default: home).",
                             "DIR");
  parser.addOptions({help, version, card, logBase});

  ParsedOptions result;
  if (!parser.parse(arguments)) {
    result.outcome = ParsedOptions::Outcome::Error;
    result.message = parser.errorText().toStdString() + "\nTry 'tavlor --help'.";
    return result;
  }
  if (parser.isSet(help)) {
    result.outcome = ParsedOptions::Outcome::Exit;
    result.message = parser.helpText().toStdString();
    return result;
  }
  if (parser.isSet(version)) {
    result.outcome = ParsedOptions::Outcome::Exit;
    result.message = "tavlor " TAVLOR_VERSION;
    return result;
  }
  if (!parser.positionalArguments().isEmpty()) {
    result.outcome = ParsedOptions::Outcome::Error;
    result.message = "Unexpected argument '" + parser.positionalArguments().first().toStdString() +
                     "'.\nTry 'tavlor --help'.";
    return result;
  }
  const std::string backend = parser.value(card).toStdString();
  if (backend == "ports") {
    result.options.card = Options::Card::Ports;
  } else if (backend == "sim" || backend.rfind("sim:", 0) == 0) {
    if (backend.size() > 4) result.options.simulatedType = backend.substr(4);
    if (!portio::SimulatedCard::IsKnownType(result.options.simulatedType)) {
      result.outcome = ParsedOptions::Outcome::Error;
      result.message = "Unknown card type '" + result.options.simulatedType +
                       "' for --card sim:TYPE; use S8, 12, S12 or S14.";
      return result;
    }
  } else {
    result.outcome = ParsedOptions::Outcome::Error;
    result.message =
        "Unknown card backend '" + backend + "'; use --card sim[:TYPE] or --card ports.";
    return result;
  }
  if (parser.isSet(logBase)) {
    result.options.logBase = parser.value(logBase).toStdString();
    if (result.options.logBase.empty()) {
      result.outcome = ParsedOptions::Outcome::Error;
      result.message = "--log-base needs a directory.";
    }
  }
  return result;
}

}  // namespace app
