// tavlor-script: runs scenario files against a fresh headless program each.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "acquisition/CardBackends.h"
#include "tools/ScriptRunner.h"

namespace {

void Usage(std::ostream& out) {
  out << "Usage: tavlor-script [--log-base DIR] [--card BACKEND] SCENARIO...\n"
         "       tavlor-script --help | --version\n"
         "Runs each scenario file against a fresh headless program (simulated card with fixed\n"
         "counts, virtual clock from 1/1/2027 12:00:00, scripted dialogs). Log files go under\n"
         "DIR/tavlor1/logg, or under a fresh temporary directory.\n"
         "--card BACKEND runs them on another card, opened afresh for each: "
      << acquisition::CardBackendHelp() << ".\n";
}

std::string FreshTemporaryDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tavlor-script-XXXXXX").string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) return {};
  return buffer.data();
}

}  // namespace

int main(int argc, char** argv) {
  std::string logBase;
  acquisition::CardChoice card;  // the simulated card
  std::vector<std::string> scenarios;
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
    if (argument == "--log-base") {
      if (i + 1 >= argc) {
        std::cerr << "tavlor-script: --log-base needs a directory\n";
        return 2;
      }
      logBase = argv[++i];
    } else if (argument == "--card" || argument.starts_with("--card=")) {
      if (argument == "--card" && i + 1 >= argc) {
        std::cerr << "tavlor-script: --card needs a backend\n";
        return 2;
      }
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

  tools::ScriptResult total;
  for (const std::string& path : scenarios) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
      std::cout << path << ": cannot be read\n";
      ++total.errors;
      continue;
    }
    std::stringstream text;
    text << file.rdbuf();
    std::string base = logBase.empty() ? FreshTemporaryDirectory() : logBase;
    if (base.empty()) {
      std::cout << path << ": no temporary directory for the log files\n";
      ++total.errors;
      continue;
    }
    std::cout << "# " << path << "\n";
    tools::ScriptRunner runner(base, std::cout, card);
    tools::ScriptResult result = runner.Run(text.str());
    total.passed += result.passed;
    total.failed += result.failed;
    total.errors += result.errors;
  }
  std::cout << total.passed << " passed, " << total.failed << " failed\n";
  return total.failed > 0 || total.errors > 0 ? 1 : 0;
}
