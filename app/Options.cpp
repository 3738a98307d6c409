/*
 * Turns the command line into a ParsedOptions: a message for --help or --version, an error, or the
 * options to run with. After the parse the checks run in a fixed order, and the first that fails
 * decides the message. The card is settled early, because --modbus-map, --check-ports and
 * --sim-fault are checked against it; publishing comes last. Backends, limits, faults and the
 * broker address are interpreted by functions of their own modules, whose error texts are passed
 * on.
 */
#include "app/Options.h"

#include <QCommandLineParser>
#include <string>
#include <vector>

namespace app {

namespace {

ParsedOptions Failure(std::string message) {
  ParsedOptions result;
  result.outcome = ParsedOptions::Outcome::Error;
  result.message = std::move(message);
  return result;
}

// Qt's usage line starts with argv[0], or a placeholder before the application exists.
std::string HelpText(const QCommandLineParser& parser) {
  const std::string text = parser.helpText().toStdString();
  // Everything from the first line break on is kept, the break included, so only Qt's usage line
  // is replaced.
  const std::size_t lineEnd = text.find('\n');
  return "Usage: tavlor [options]" + (lineEnd == std::string::npos ? "\n" : text.substr(lineEnd));
}

}  // namespace

ParsedOptions ParseOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Tavlor: process logging and setpoint control with one AD/DA card.");
  // Help and version are plain options, not Qt's built-in ones, and are answered below with a
  // message and the Exit outcome.
  QCommandLineOption help({"h", "help"}, "Show this help and exit.");
  QCommandLineOption version({"v", "version"}, "Show the version and exit.");
  // The default makes parser.value(card) give sim:S14 when no --card was typed, so ChooseCard has
  // a text to judge either way; isSet tells the two cases apart.
  QCommandLineOption card(
      "card", "The card backend: " + QString::fromStdString(acquisition::CardBackendHelp()) + ".",
      "BACKEND", "sim:S14");
  QCommandLineOption modbusMap(
      "modbus-map",
      "With --card modbus: where the module keeps each input and output, a line per channel: "
      "CHANNEL input|holding REGISTER uint16|int16|uint32|int32|float32[:high|:low] "
      "VOLTS_PER_COUNT [OFFSET_VOLTS], CHANNEL 0..15, out0 or out1 (holding), or out0|out1 none; "
      "inputs not in FILE read 0, outputs not in it are holding registers 0 and 1 in mV.",
      "FILE");
  QCommandLineOption logBase("log-base", "Keep the log files in DIR/tavlor1/logg (default: home).",
                             "DIR");
  QCommandLineOption checkPorts("check-ports",
                                "Open the real card's ports as --card ports does, give up every "
                                "capability, report both and exit; needs no display.");
  QCommandLineOption screenshots("screenshots",
                                 "Start as usual, save every window as DIR/<window>.png and exit; "
                                 "needs no display.",
                                 "DIR");
  QCommandLineOption daTrace("trace-da",
                             "Write a line \"CHANNEL VOLTS\" to FILE for every DA write, as it "
                             "is made; FILE is started afresh.",
                             "FILE");
  QCommandLineOption simulatedFault(
      "sim-fault",
      "Give the simulated card a fault MINUTES after the start (repeatable): CH:KIND@MINUTES with "
      "CH 0..15 and KIND open, high, stuck, noise=VOLTS or ok, or heater:off@MINUTES and "
      "heater:on@MINUTES.",
      "FAULT");
  QCommandLineOption publishTo("publish",
                               "Publish every log event and the live values to an MQTT broker: "
                               "mqtt://HOST[:PORT]/PREFIX, or mqtts:// for TLS; an IPv6 address "
                               "in brackets, mqtt://[::1]/PREFIX.",
                               "URL");
  QCommandLineOption publishCa("publish-ca", "mqtts: the CA certificate the broker's is signed by.",
                               "FILE");
  QCommandLineOption publishCert("publish-cert", "mqtts: this station's client certificate.",
                                 "FILE");
  QCommandLineOption publishKey("publish-key", "mqtts: the key of the client certificate.", "FILE");
  QCommandLineOption publishLogin("publish-credentials",
                                  "The broker login: the user on the first line of FILE, the "
                                  "password on the second; FILE readable by no other user.",
                                  "FILE");
  parser.addOptions({help, version, card, modbusMap, logBase, checkPorts, screenshots, daTrace,
                     simulatedFault, publishTo, publishCa, publishCert, publishKey, publishLogin});
  // Kept in a vector because they are used twice: registered here and read back below. Their texts
  // are passed with a length, so they need no terminating zero.
  std::vector<QCommandLineOption> limitOptions;
  for (const channels::LimitOption& option : channels::LimitOptions())
    limitOptions.emplace_back(QString::fromUtf8(option.name.data(), option.name.size()),
                              QString::fromUtf8(option.help.data(), option.help.size()),
                              QString::fromUtf8(option.valueName.data(), option.valueName.size()));
  for (const QCommandLineOption& option : limitOptions) parser.addOption(option);

  // parse only reports a failure, where process would print it and end the program itself. The
  // first argument is taken as the program's name.
  if (!parser.parse(arguments))
    return Failure(parser.errorText().toStdString() + "\nTry 'tavlor --help'.");
  ParsedOptions result;
  // Answered before any value is checked, so --help with a wrong --card still shows the help; an
  // unknown option has failed already.
  if (parser.isSet(help)) {
    result.outcome = ParsedOptions::Outcome::Exit;
    result.message = HelpText(parser);
    return result;
  }
  if (parser.isSet(version)) {
    result.outcome = ParsedOptions::Outcome::Exit;
    result.message = "tavlor " TAVLOR_VERSION;
    return result;
  }
  if (!parser.positionalArguments().isEmpty())
    return Failure("Unexpected argument '" + parser.positionalArguments().first().toStdString() +
                   "'.\nTry 'tavlor --help'.");

  const std::string backend = parser.value(card).toStdString();
  result.options.cardChoice = acquisition::ChooseCard(backend);
  // `backend` is empty when the text was refused, so it has to be tested before `kind` is read
  // from it.
  if (!result.options.cardChoice.backend) return Failure(result.options.cardChoice.error);
  result.options.card = result.options.cardChoice.backend->kind;
  // Only the path is kept; the map is neither opened nor checked here.
  if (parser.isSet(modbusMap)) {
    if (result.options.card != Options::Card::Modbus)
      return Failure("--modbus-map needs --card modbus:URL.");
    result.options.cardChoice.modbusMap = parser.value(modbusMap).toStdString();
  }
  if (result.options.card == Options::Card::Simulated)
    result.options.simulatedType = result.options.cardChoice.argument;

  result.options.checkPorts = parser.isSet(checkPorts);
  // Only a --card that was typed can clash. Without one `card` holds the simulated default, and
  // refusing that would make a bare --check-ports impossible.
  if (result.options.checkPorts && parser.isSet(card) &&
      result.options.card != Options::Card::Ports)
    return Failure("--check-ports checks the real card's ports; it takes no --card " + backend +
                   ".");
  if (parser.isSet(logBase)) {
    result.options.logBase = parser.value(logBase).toStdString();
    // The parser accepts an empty value, as in --log-base "", so it is caught here; the same goes
    // for --screenshots and --trace-da.
    if (result.options.logBase.empty()) return Failure("--log-base needs a directory.");
  }
  if (parser.isSet(screenshots)) {
    result.options.screenshotDirectory = parser.value(screenshots).toStdString();
    if (result.options.screenshotDirectory.empty())
      return Failure("--screenshots needs a directory.");
  }
  if (parser.isSet(daTrace)) {
    result.options.daTrace = parser.value(daTrace).toStdString();
    if (result.options.daTrace.empty()) return Failure("--trace-da needs a file.");
  }
  // Options not given are skipped, so their limits keep the values they started with. The rest are
  // applied in the order of the list, not of the command line, and of a repeated option the last
  // value counts.
  for (const QCommandLineOption& option : limitOptions) {
    if (!parser.isSet(option)) continue;
    const std::string name = option.names().first().toStdString();
    if (std::string error = channels::ApplyLimitOption(name, parser.value(option).toStdString(),
                                                       result.options.limits);
        !error.empty())
      return Failure(error);
  }
  // values, unlike value, gives each occurrence in the order typed. One malformed fault refuses
  // the whole command line.
  for (const QString& text : parser.values(simulatedFault)) {
    std::string error;
    std::optional<portio::TimedFault> fault = portio::ParseTimedFault(text.toStdString(), error);
    if (!fault) return Failure("--sim-fault " + text.toStdString() + ": " + error + ".");
    result.options.simulatedFaults.push_back(*fault);
  }
  // With a bare --check-ports `card` is still the simulated default, so the card's kind alone
  // would let the faults through; that option has to be tested as well.
  if (!result.options.simulatedFaults.empty() &&
      (result.options.card != Options::Card::Simulated || result.options.checkPorts))
    return Failure("--sim-fault needs the simulated card, --card sim[:TYPE].");
  // The certificate and login options mean nothing without a broker, so one given without
  // --publish is refused, not ignored. With none of them the options are complete here and
  // `publish` is left unset.
  if (!parser.isSet(publishTo)) {
    for (const QCommandLineOption* option : {&publishCa, &publishCert, &publishKey, &publishLogin})
      if (parser.isSet(*option))
        return Failure("--" + option->names().first().toStdString() + " needs --publish.");
    return result;
  }
  std::string error;
  // The braces hold CA, certificate, key and login in that order. Options not given arrive as
  // empty texts, and no combination of them is checked here.
  result.options.publish = publish::MakeTarget(
      parser.value(publishTo).toStdString(),
      {parser.value(publishCa).toStdString(), parser.value(publishCert).toStdString(),
       parser.value(publishKey).toStdString(), parser.value(publishLogin).toStdString()},
      error);
  if (!result.options.publish) return Failure("--publish: " + error + ".");
  return result;
}

}  // namespace app
