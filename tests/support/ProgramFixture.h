#pragma once
// A headless program on a simulated card with fixed counts, a virtual clock, scripted dialogs
// and a temporary log base, for the window tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/Clock.h"
#include "core/TimeText.h"
#include "portio/RecordingPortIo.h"
#include "portio/SimulatedCard.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/ScriptDialogs.h"
#include "windows/Program.h"

namespace testsupport {

// One program with all it runs on; a test may start a second one beside its fixture's.
class ProgramWorld {
 public:
  explicit ProgramWorld(const std::string& cardType = "S14")
      : card(cardType, [this] { return clock.Micros(); }),
        recorder(card),
        program(clock, recorder, dialogs, logBase.Path()) {
    card.SetFixedCountAll(0);
  }

  // The accesses since the last call, one text a line.
  std::vector<std::string> Traffic() {
    std::vector<std::string> lines;
    for (const auto& access : recorder.Accesses())
      lines.push_back(portio::RecordingPortIo::Describe(access));
    recorder.Clear();
    return lines;
  }
  // An operator's confirmed entry into a field of the main window, then leaving it.
  void Enter(const char* field, const std::string& text) {
    forms::TextBox& box = program.MainForm().Get<forms::TextBox>(field);
    box.SetText(text);
    box.Leave();
  }
  // A Masterfile from `startTime` at `startValue`, steps of `stepSeconds`, and one ramp to
  // `nextValue` at `nextTime`, composed through the main window.
  void ComposeRamp(const std::string& startTime, const std::string& startValue,
                   const std::string& stepSeconds, const std::string& nextTime,
                   const std::string& nextValue) {
    windows::Tavlor1& w = program.MainForm();
    Enter("Text2", startTime);
    Enter("Text3", startValue);
    Enter("Text4", stepSeconds);
    w.Get<forms::Label>("Label76").Click();
    Enter("Text11", nextTime);
    w.Get<forms::TextBox>("Text12").SetText(nextValue);
    w.Get<forms::Label>("Label62").Click();
  }

  // The Masterfile started from the composer's fields as they stand: its first entry, in the
  // list, locks the step timing.
  void StartMasterfile() { program.MainForm().Get<forms::Label>("Label76").Click(); }
  // A Masterfile the logger can start on: a ramp from a minute on, in steps of the step time
  // the field holds, composed through the main window (the output waits at 0 V).
  void ComposeShortRamp() {
    const std::int64_t start = core::SecondOfDay(clock.Now()) + 60;
    ComposeRamp(core::TimeOfDayText(start), "0", program.MainForm().Text4.Text(),
                core::TimeOfDayText(start + 2 * program.Timing().stepSeconds), "1");
  }
  // The logger started as the operator starts it: a Masterfile composed, then the menu.
  void StartLogger() {
    ComposeShortRamp();
    program.MainForm().FindMenu("Start_logger")->Click();
  }
  void StopLogger() { program.MainForm().FindMenu("Stop_logger")->Click(); }

  // Ticks until the logger's first step has put its entry in the Masterfile list.
  void TickToTheFirstStep() {
    for (int tick = 0; tick < 1000 && program.MainForm().List1.Count() == 0; ++tick) Tick();
  }
  // One tick of Timer1, the clock moved on by its period first.
  void Tick(int count = 1) {
    for (int i = 0; i < count; ++i) {
      clock.Advance(std::int64_t{program.MainForm().Timer1.Interval()} * 1000);
      program.MainForm().Timer1.Fire();
    }
  }

  core::VirtualClock clock{{2027, 1, 1, 12, 0, 0}};
  TemporaryDirectory logBase;
  portio::SimulatedCard card;
  portio::RecordingPortIo recorder;
  tools::ScriptDialogs dialogs;
  windows::Program program;
};

class ProgramTest : public ::testing::Test, public ProgramWorld {
 protected:
  explicit ProgramTest(const std::string& cardType = "S14") : ProgramWorld(cardType) {}
};

}  // namespace testsupport
