// tavlor-script: runs scenario files against a fresh headless program each.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/CardBackends.h"
#include "channels/Limits.h"
#include "publish/MqttAdapter.h"
#include "publish/Publisher.h"
#include "tools/ScriptRunner.h"

namespace {

// The caller picks the stream: standard output with exit code 0 for --help, standard error with
// exit code 2 for a bad command line. The list of backends is spliced in from CardBackendHelp, so
// it needs no copy here.
void Usage(std::ostream& out) {
  out << "Usage: tavlor-script [--log-base DIR] [--card BACKEND [--modbus-map FILE]]\n"
         "                     [--high-limit VALUE] [--loop-break SECONDS] [--max-output VOLTS]\n"
         "                     [--sensor-check on|off]\n"
         "                     [--publish URL\n"
         "                     [--publish-ca FILE] [--publish-cert FILE --publish-key FILE]\n"
         "                     [--publish-credentials FILE]] SCENARIO...\n"
         "       tavlor-script --help | --version\n"
         "Runs each scenario file against a fresh headless program (simulated card with fixed\n"
         "counts, virtual clock from 1/1/2027 12:00:00, scripted dialogs). Log files go under\n"
         "DIR/tavlor1/logg, or under a fresh temporary directory. --publish sends the log\n"
         "events and live values to an MQTT broker, as tavlor does: mqtt://HOST[:PORT]/PREFIX\n"
         "or mqtts:// for TLS, an IPv6 address in brackets (mqtt://[::1]/PREFIX).\n"
         "--card BACKEND runs them on another card, opened afresh for each: "
      << acquisition::CardBackendHelp()
      << ".\n"
         "--high-limit, --loop-break, --max-output and --sensor-check set the plant's limits for\n"
         "every scenario, as in tavlor; the sensor check is off unless a scenario or the option\n"
         "switches it on.\n";
}

// Status texts from the publishing thread, taken by the runner's thread.
class StatusMailbox {
 public:
  // Called from the publisher's report handler. The text is moved in, so the lock is held just for
  // the append.
  void Post(std::string text) {
    std::lock_guard lock(mutex_);
    texts_.push_back(std::move(text));
  }
  // Hands out the oldest text first and returns nothing at once when none is waiting, so the
  // runner's thread can poll without being held up by a quiet link.
  std::optional<std::string> Take() {
    std::lock_guard lock(mutex_);
    if (texts_.empty()) return std::nullopt;
    std::string text = std::move(texts_.front());
    texts_.erase(texts_.begin());
    return text;
  }

 private:
  // Guards texts_, which both threads change.
  std::mutex mutex_;
  std::vector<std::string> texts_;
};

// The options that take a value, and where each goes; the names given, since an empty value
// is still one (--publish "" is refused, not taken for no --publish).
struct ValueOptions {
  std::string logBase;
  std::string publish;
  std::string modbusMap;
  publish::TargetFiles files;
  std::set<std::string> given;
  // The pointers lead into this very object, so the table is good only while the object lives and
  // stays where it is; main keeps both side by side. Card and limit options are absent because
  // they are parsed into other types as soon as they are read.
  std::map<std::string, std::string*> Table() {
    return {{"--log-base", &logBase},      {"--publish", &publish},
            {"--publish-ca", &files.ca},   {"--publish-cert", &files.cert},
            {"--publish-key", &files.key}, {"--publish-credentials", &files.credentials},
            {"--modbus-map", &modbusMap}};
  }
};

// LimitOptions holds the names without dashes, so "high-limit" there matches "--high-limit" here.
bool IsLimitOption(const std::string& argument) {
  for (const channels::LimitOption& option : channels::LimitOptions())
    if (argument == "--" + std::string(option.name)) return true;
  return false;
}

// Returns an empty string on failure, which main counts as an error of that one scenario.
std::string FreshTemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavlor-script-XXXXXX").string();
  // mkdtemp replaces the six X in place, so it needs a writable, null-terminated copy of the
  // pattern rather than the string's own constant text.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return {};
  return buffer.data();
}

}  // namespace

// Works in stages: read all arguments, check the combinations, start the publisher, run the
// scenarios, then sum up. The exit code is 2 for a command line or publishing setup that is
// refused, 1 when a check failed or a scenario had an error, and 0 otherwise.
int main(int argc, char** argv) {
  ValueOptions values;
  std::map<std::string, std::string*> valueOptions = values.Table();
  const std::string& logBase = values.logBase;
  acquisition::CardChoice card;  // the simulated card
  std::vector<std::string> scenarios;
  channels::LimitOverrides limits;
  // Scenarios are just collected here and run after the loop, so an option also applies to the
  // files named before it.
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      Usage(std::cout);
      return 0;
    }
    if (argument == "--version") {
      std::cout << "tavlor-script " TAVLOR_VERSION "\n";
      return 0;
    }
    // The next argument is taken as the value whatever it looks like, even with leading dashes. A
    // repeated option overwrites the earlier value.
    if (auto option = valueOptions.find(argument); option != valueOptions.end()) {
      if (i + 1 >= argc) {
        std::cerr << "tavlor-script: " << argument << " needs a value\n";
        return 2;
      }
      *option->second = argv[++i];
      values.given.insert(argument);
    } else if (IsLimitOption(argument)) {
      if (i + 1 >= argc) {
        std::cerr << "tavlor-script: " << argument << " needs a value\n";
        return 2;
      }
      // substr(2) drops the dashes, giving the bare name that ApplyLimitOption is asked for. The
      // limits gather in one object over the whole command line.
      if (std::string error = channels::ApplyLimitOption(argument.substr(2), argv[++i], limits);
          !error.empty()) {
        std::cerr << "tavlor-script: " << error << "\n";
        return 2;
      }
    } else if (argument == "--card" || argument.starts_with("--card=")) {
      if (argument == "--card" && i + 1 >= argc) {
        std::cerr << "tavlor-script: --card needs a backend\n";
        return 2;
      }
      // "--card=" is seven characters long, so substr(7) leaves the backend's text. A later --card
      // replaces the whole choice.
      card = acquisition::ChooseCard(argument == "--card" ? argv[++i] : argument.substr(7));
      if (!card.backend) {
        std::cerr << "tavlor-script: " << card.error << "\n";
        return 2;
      }
    } else if (argument.starts_with("--")) {
      std::cerr << "tavlor-script: unknown option " << argument << "\n";
      Usage(std::cerr);
      return 2;
    } else {
      scenarios.push_back(argument);
    }
  }
  if (scenarios.empty()) {
    Usage(std::cerr);
    return 2;
  }
  // Checked after the loop so that --modbus-map may stand before or after --card; stored any
  // earlier, the map would be lost when a later --card replaced the choice. Without --card there
  // is no backend set, and the map is refused as well.
  if (values.given.contains("--modbus-map")) {
    if (!card.backend || card.backend->kind != acquisition::CardKind::Modbus) {
      std::cerr << "tavlor-script: --modbus-map needs --card modbus:URL\n";
      return 2;
    }
    card.modbusMap = values.modbusMap;
  }
  const bool filesGiven = !values.files.ca.empty() || !values.files.cert.empty() ||
                          !values.files.key.empty() || !values.files.credentials.empty();
  const bool publishGiven = values.given.contains("--publish");
  if (!publishGiven && filesGiven) {
    std::cerr << "tavlor-script: the --publish-... files need --publish\n";
    return 2;
  }
  // Declared before the publisher and so destroyed after it: the report handler keeps a reference
  // to this mailbox.
  StatusMailbox statuses;
  std::unique_ptr<publish::Publisher> publisher;
  if (publishGiven) {
    std::string error;
    std::optional<publish::Target> target =
        publish::MakeTarget(values.publish, values.files, error);
    if (!target) {
      std::cerr << "tavlor-script: --publish: " << error << "\n";
      return 2;
    }
    std::unique_ptr<publish::Transport> transport = publish::LoadMqttTransport(*target, error);
    if (!transport) {
      std::cerr << "tavlor-script: --publish: " << error << "\n";
      return 2;
    }
    // The publisher takes over the transport. One publisher serves all scenarios, while the runner
    // is made anew for each.
    publisher = std::make_unique<publish::Publisher>(
        std::move(transport), publish::PublisherSettings{.prefix = target->prefix});
    // The handler is set before Start so that the first report already finds it. The target's
    // description is captured by value because the target itself ends with this block.
    publisher->OnReport(
        [&statuses, where = publish::Describe(*target)](const publish::LinkReport& report) {
          statuses.Post(publish::ReportText(report, where));
        });
    publisher->Start();
  }

  tools::ScriptResult total;
  for (const std::string& path : scenarios) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened counts as an error, and the remaining scenarios still run.
    if (!file) {
      std::cout << path << ": cannot be read\n";
      ++total.errors;
      continue;
    }
    std::stringstream text;
    text << file.rdbuf();
    // With --log-base all scenarios share one base directory; without it, or with an empty value,
    // each gets a directory of its own.
    std::string base = logBase.empty() ? FreshTemporaryDirectory() : logBase;
    if (base.empty()) {
      std::cout << path << ": no temporary directory for the log files\n";
      ++total.errors;
      continue;
    }
    std::cout << "# " << path << "\n";
    tools::ScriptRunner runner(base, std::cout, card);
    runner.SetLimits(limits);
    // The runner fetches the link's status texts through this function on its own thread, so the
    // publishing thread never touches the runner's state.
    if (publisher) runner.ReportTo(publisher.get(), [&statuses] { return statuses.Take(); });
    tools::ScriptResult result = runner.Run(text.str());
    total.passed += result.passed;
    total.failed += result.failed;
    total.errors += result.errors;
  }
  if (publisher) {
    // Stopped before the totals are printed, since the final count of unpublished messages comes
    // from Stop. That count gives a warning and leaves the exit code alone.
    const publish::Publisher::Counts counts = publisher->Stop();
    if (counts.unpublished > 0)
      std::cerr << "tavlor-script: " << publish::UnpublishedText(counts.unpublished) << "\n";
  }
  std::cout << total.passed << " passed, " << total.failed << " failed\n";
  // Errors show in the exit code but not in the line above: five passed checks and one unreadable
  // file print "5 passed, 0 failed" and return 1.
  return total.failed > 0 || total.errors > 0 ? 1 : 0;
}
