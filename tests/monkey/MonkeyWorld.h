#pragma once
// The whole program headless on a PC of its own (a virtual clock, the simulated card with its
// vessel, a log base, a file system that fails on cue, dialogs that answer what an event says),
// the events carried out on its forms, and the invariants checked after every event.

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Clock.h"
#include "forms/Dialogs.h"
#include "logging/PosixFileSystem.h"
#include "portio/SimulatedCard.h"
#include "tests/monkey/MonkeyEvent.h"
#include "tests/support/FaultyFileSystem.h"
#include "windows/Program.h"

namespace monkey {

inline constexpr core::LocalDateTime kStartTime{2027, 1, 1, 12, 0, 0};

// The CPU time the calling thread has used: what an event's handling costs, however busy the
// machine is with other work.
std::chrono::nanoseconds ThreadCpuTime();

struct Failure {
  std::string invariant;  // the same words for every event that breaks the same rule
  std::string detail;
};

// What the events have done so far, to show that the run reached the parts that matter.
struct Tally {
  std::int64_t events = 0;   // carried out
  std::int64_t skipped = 0;  // their target could not be reached
  std::int64_t programs = 1;
  std::int64_t loggerStarts = 0;
  std::int64_t masterSteps = 0;
  std::int64_t fileLines = 0;  // whole lines that appeared in the log files
  std::int64_t faults = 0;
  std::int64_t trips = 0;  // alarms that switched the output off
  int longestList = 0;
  std::chrono::nanoseconds slowest{0};  // the most CPU time an event took to handle
};

// Answers each dialog from the event's list in turn.
class AnsweringDialogs : public forms::Dialogs {
 public:
  void MessageBox(const std::string&) override {}
  std::optional<std::string> Prompt(const std::string&, const std::string&,
                                    const std::string&) override {
    return Next();
  }
  bool Ask(const std::string&) override { return Next() == "Yes"; }
  void SetBusyPointer(bool) override {}

  void Answer(const std::vector<std::optional<std::string>>* answers) {
    answers_ = answers;
    used_ = 0;
  }
  std::size_t Used() const { return used_; }

 private:
  std::optional<std::string> Next() {
    if (!answers_ || used_ >= answers_->size()) return std::nullopt;
    return (*answers_)[used_++];
  }
  const std::vector<std::optional<std::string>>* answers_ = nullptr;
  std::size_t used_ = 0;
};

class MonkeyWorld {
 public:
  // `base` is an empty directory that the log base lives in; no event takes more than `bound`
  // of CPU time to handle.
  MonkeyWorld(std::string base, std::chrono::milliseconds bound,
              core::LocalDateTime start = kStartTime);
  MonkeyWorld(const MonkeyWorld&) = delete;
  MonkeyWorld& operator=(const MonkeyWorld&) = delete;

  struct StepResult {
    bool reached = false;
    std::optional<Failure> failure;
  };
  // Carries out one event and checks every invariant after it. An event whose target no
  // operator could reach now (a hidden window, a disabled control) is skipped. The event keeps
  // only the answers its dialogs used. A program that ended is checked and replaced.
  StepResult Step(Event& event);

  windows::Program& Program() { return *program_; }
  core::VirtualClock& Clock() { return clock_; }
  const Tally& Counts() const { return tally_; }
  // Grows by one with every program started, so that what points into a program can be
  // looked up again.
  std::int64_t ProgramNumber() const { return tally_.programs; }
  const std::string& LogDirectory() const { return logDirectory_; }

  // Whether a control could take the operator's input now.
  bool Reachable(const forms::Form& window, const forms::Control& control) const;

 private:
  struct SeenFile {
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modified = 0;
  };

  void StartProgram();
  // False when the target is out of reach.
  bool Carry(Event& event);
  std::optional<Failure> SettleFailure(const Event& event);
  std::optional<Failure> CheckOutputs() const;
  std::optional<Failure> CheckLogFiles(bool full);
  std::optional<Failure> CheckFile(int directory, const std::string& name, const struct stat& st,
                                   off_t from);
  std::optional<Failure> CheckLists();
  std::optional<Failure> CheckStepNumber(const Event& event);
  std::optional<Failure> CheckChangeNesting();
  std::optional<Failure> CheckEnd();
  std::optional<Failure> CheckAlarmHold(const Event& event);

  std::string base_;
  std::string logDirectory_;
  std::chrono::milliseconds bound_;
  core::VirtualClock clock_;
  portio::SimulatedCard card_;
  logging::PosixFileSystem systemFiles_;
  testsupport::FaultyFileSystem files_{systemFiles_};
  AnsweringDialogs dialogs_;
  std::unique_ptr<windows::Program> program_;
  Tally tally_;
  bool entryChangedText_ = false;  // the last entry's text differed from what the field showed
  std::int64_t stepNumber_ = 1;
  bool loggerRunning_ = false;
  // A trip switched the output off: it stays at 0 V until the alarm is acknowledged and the
  // operator drives the output again (the link switched on, or a manual entry).
  bool outputHeldOff_ = false;
  std::map<std::string, SeenFile> seen_;
};

}  // namespace monkey
