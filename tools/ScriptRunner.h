#pragma once
// Runs a scenario against a fresh headless program: a simulated card with fixed counts, a
// virtual clock, scripted dialogs and log files under a base directory. One command a line;
// the results of `print` and failed `expect`s go to the output stream.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "portio/RecordingPortIo.h"
#include "portio/SimulatedCard.h"
#include "tools/ScriptDialogs.h"
#include "windows/Program.h"

namespace tools {

// Splits a command line into arguments: blanks separate them; a double-quoted argument may
// hold blanks and the escapes \" \\ \n \b. Returns false on an unterminated quote.
bool SplitArguments(const std::string& line, std::vector<std::string>& arguments);

struct ScriptResult {
  int passed = 0;
  int failed = 0;
  int errors = 0;  // lines that could not be understood
};

class ScriptRunner {
 public:
  ScriptRunner(std::string logBase, std::ostream& out);
  ~ScriptRunner();

  ScriptResult Run(const std::string& scenarioText);
  // Port accesses held for a later `ports`: none once no line can ask for them.
  std::size_t KeptPortAccesses() const { return recorder_ ? recorder_->Accesses().size() : 0; }

 private:
  bool Execute(const std::vector<std::string>& args, const std::vector<std::string>& block,
               int lineNumber);
  windows::Program& EnsureProgram();
  bool Value(const std::vector<std::string>& x, std::string& value);
  bool ControlValue(const std::string& path, std::string& value);
  // A file of the log directory; the directory itself for an empty name.
  std::string LogPath(const std::string& name) const;
  void Expect(const std::string& actual, const std::string& expected, int lineNumber);
  void Fail(int lineNumber, const std::string& why);

  std::string logBase_;
  std::ostream& out_;
  core::VirtualClock clock_;
  std::string cardType_ = "S14";
  std::vector<std::pair<int, int>> pendingCounts_;  // channel (-1: all), count
  std::unique_ptr<portio::SimulatedCard> card_;
  std::unique_ptr<portio::RecordingPortIo> recorder_;
  bool recordPorts_ = true;
  ScriptDialogs dialogs_;
  std::unique_ptr<windows::Program> program_;
  std::size_t portsSeen_ = 0;
  ScriptResult result_;
};

}  // namespace tools
