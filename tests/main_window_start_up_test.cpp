// The main window's start-up: every start value, the order of the notice, the pointer and the
// first tick, and the tick's fixed order of steps.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/MainWindowFixture.h"

namespace {

using testsupport::MainWindowTest;
using testsupport::ScalesForm;

// Starts the program against a virtual clock and a simulated card and checks the state it comes up
// in. The first two tests read fields and named state after the fixture's start. StartUpOrderTest
// calls Start itself, with dialogs that write down each box and pointer change, so the sequence
// can be compared as one list. The last test listens to the tick's step signal and compares one
// whole tick with the expected sequence.
TEST_F(MainWindowTest, StartUpValues) {
  EXPECT_EQ(w.Text63.Text(), "1");
  EXPECT_EQ(w.Text4.Text(), "2");
  EXPECT_EQ(w.Text64.Text(), "2");
  EXPECT_EQ(w.Label44.Text(), "seconds");
  EXPECT_EQ(w.Text5.Text(), "5");
  EXPECT_EQ(w.Label151.Text(), "20");
  // This digit count is what the channel labels and the digit window cut their texts to.
  EXPECT_EQ(w.Text6.Text(), "6");
  EXPECT_EQ(w.offsetField[0]->Text(), "0 ");
  EXPECT_EQ(w.reductionField[0]->Text(), " 2");
  EXPECT_EQ(w.Timer1.Interval(), 1000);
  EXPECT_EQ(program.Channels().channels[0].rangeReduction, 2);
  // 81.25 follows from the scale window's values below: 650 units over the 10 - 2 = 8 volts left
  // after the reduction.
  EXPECT_EQ(program.Channels().channels[0].scaleMultiplicator, 81.25);
  EXPECT_EQ(ScalesForm(program).Text2.Text(), "2");
  EXPECT_EQ(ScalesForm(program).Text3.Text(), "650");
  EXPECT_EQ(ScalesForm(program).Text4.Text(), "0");
  EXPECT_FALSE(w.List1.Enabled());
  EXPECT_EQ(program.Timing().stepTimeNumber, 2);
}

TEST_F(MainWindowTest, StartUpGivesEveryStartValue) {
  const std::pair<const char*, const char*> states[] = {{"LoggerRunning", "false"},
                                                        {"CardType", "S14"},
                                                        {"MasterStepCount", "0"},
                                                        {"GraphSource", "false"},
                                                        {"StepUnit", "seconds"},
                                                        {"StepSeconds", "2"},
                                                        {"StepsPerLogtime", "2"},
                                                        {"LogTimeSeconds", "4"},
                                                        {"SampleRate", "1"},
                                                        {"StepTimeNumber", "2"},
                                                        {"LogFlag(0)", "0"},
                                                        {"LogFlag(15)", "0"},
                                                        {"LinkOn", "0"},
                                                        {"MasterSetpoint", "1"},
                                                        {"DaChannel", "0"},
                                                        {"GainManual", "1"},
                                                        {"Hysteresis", "5"},
                                                        {"DaOffset", "0"},
                                                        {"Correction", "0"},
                                                        {"ControlOutput", "0"},
                                                        {"InvertMode", "1"},
                                                        {"AutoOffset", "false"},
                                                        {"Digits", "6"},
                                                        {"DaVolts(0)", "0"},
                                                        {"StepNumber", "1"},
                                                        {"StartReached", "false"},
                                                        {"UnitOffset(0)", "0"},
                                                        {"RangeReduction(3)", "0"},
                                                        {"ScaleMultiplicator(3)", "1"}};
  // Log time 4 is 2 steps of 2 seconds. Channel 3 stands for a plain channel, with reduction 0 and
  // multiplicator 1, where channel 0 starts with 2 and 81.25.
  for (auto [name, value] : states) EXPECT_EQ(program.StateValue(name), value) << name;
  // The composer's fields from the clock (1/1/2027 12:00:00), the next value 0.
  const std::pair<const char*, const char*> fields[] = {
      {"Text1", "1/1/27"},  {"Text2", "12:00:00 PM"},  {"Text3", "0"},
      {"Text10", "1/1/27"}, {"Text11", "12:00:00 PM"}, {"Text12", "0"},
      {"Label77", ""},      {"Text45", "81.25"},       {"Text29", " 2"}};
  // The names mix text boxes with a label, so the lookup asks for their common base type.
  for (auto [name, text] : fields) EXPECT_EQ(w.Get<forms::Control>(name).Text(), text) << name;
  for (const forms::ListBox* list : {&w.List1, &w.List2, &w.List3, &w.List4})
    EXPECT_FALSE(list->Enabled()) << list->Name();
  EXPECT_TRUE(w.Timer1.Enabled());
  EXPECT_TRUE(w.Visible());
  // The other windows exist from the start but must stay hidden until they are opened.
  for (forms::Form* form : program.Windows()) {
    if (form != &w) {
      EXPECT_FALSE(form->Visible()) << form->Name();
    }
  }
}

// The notice comes first, under the normal pointer; the main window is shown before the
// pointer returns to normal.
class StartUpOrderTest : public ::testing::Test {
 protected:
  // Turns the dialog calls into one list of short entries, so that boxes, pointer changes and, in
  // one test, ticks can be compared in the order they happened.
  struct Recorder : forms::Dialogs {
    void MessageBox(const std::string& text) override {
      // The first 16 characters are enough to recognise the notice. A box opened under the busy
      // pointer would get " busy" added and fail the comparison.
      seen.push_back("box " + text.substr(0, 16) + (busy ? " busy" : ""));
      if (whileOpen) whileOpen();
    }
    std::optional<std::string> Prompt(const std::string&, const std::string&,
                                      const std::string&) override {
      return std::nullopt;
    }
    bool Ask(const std::string&) override { return false; }
    void SetBusyPointer(bool on) override {
      busy = on;
      // "shown" is added when the main window is already visible at the change. An entry of plain
      // "busy" therefore also proves that the window was still hidden then.
      seen.push_back(std::string(on ? "busy" : "normal") +
                     (main && main->Visible() ? " shown" : ""));
    }
    std::vector<std::string> seen;
    bool busy = false;
    // Null until a test sets it, since the program that owns the window is built after the
    // recorder. Without it no entry can say "shown".
    const forms::Form* main = nullptr;
    // What happens while a box waits for its answer.
    std::function<void()> whileOpen;
  };
  core::VirtualClock clock{{2027, 1, 1, 12, 0, 0}};
  testsupport::TemporaryDirectory logBase;
  portio::SimulatedCard card{"S14", [this] { return clock.Micros(); }};
  Recorder dialogs;
  // Declared last because it is built from the clock, card, dialogs and directory above; it is
  // also destroyed before them.
  windows::Program program{clock, card, dialogs, logBase.Path()};
};

TEST_F(StartUpOrderTest, NoticeBusyValuesShownNormal) {
  // Must be set before Start, or the last entry would read "normal" without "shown".
  dialogs.main = &program.MainForm();
  program.Start();
  EXPECT_EQ(dialogs.seen,
            (std::vector<std::string>{"box MORLUND SERVICE.", "busy", "normal shown"}));
}

// Timer1 comes due while the notice is open, but no tick runs before start-up has finished: the
// first tick sees every start value.
TEST_F(StartUpOrderTest, NoTickRunsUntilStartUpHasFinished) {
  windows::Tavlor1& w = program.MainForm();
  dialogs.main = &w;
  const core::Connection ticks =
      program.SamplingTick().onStep.Connect([this](acquisition::TickStep step) {
        // MasterCaption is the first step of a tick and comes once in it, so each tick leaves one
        // entry.
        if (step == acquisition::TickStep::MasterCaption) dialogs.seen.push_back("tick");
      });
  dialogs.whileOpen = [&] {
    clock.Advance(5'000'000);  // the timer's period as built
    // Runs inside the message box call, and so in the middle of Start.
    w.Timer1.Fire();
  };
  program.Start();
  // A tick let through would stand between the box and "busy".
  EXPECT_EQ(dialogs.seen,
            (std::vector<std::string>{"box MORLUND SERVICE.", "busy", "normal shown"}));
  EXPECT_EQ(w.Get<forms::Label>("Label132").Text(), "Current Time");  // no tick has shown a time
  // Start-up leaves the timer running at its start period.
  EXPECT_TRUE(w.Timer1.Enabled());
  EXPECT_EQ(w.Timer1.Interval(), 1000);
  dialogs.seen.clear();
  // The same call that did nothing during the notice now runs exactly one tick.
  w.Timer1.Fire();
  EXPECT_EQ(dialogs.seen, std::vector<std::string>{"tick"});
}

TEST_F(MainWindowTest, TickRunsItsStepsInTheFixedOrder) {
  using acquisition::TickStep;
  std::vector<TickStep> ran;
  // Connected after the fixture has started the program, so the list holds the steps of the one
  // tick below.
  const core::Connection recorded =
      program.SamplingTick().onStep.Connect([&](TickStep step) { ran.push_back(step); });
  Tick();
  const std::vector<TickStep> named = {
      TickStep::MasterCaption,    TickStep::StepSeconds,       TickStep::LogTimeSeconds,
      TickStep::FieldColours,     TickStep::StartReached,      TickStep::ExitCaption,
      TickStep::ScanInputs,       TickStep::ComputeUnitValues, TickStep::RefreshChannelDisplay,
      TickStep::UpdateHysteresis, TickStep::UpdateDaOffset,    TickStep::LoggerTick,
      TickStep::ApplyControlLaw,  TickStep::WriteDaOutput};
  // Comparing whole lists also catches a step that is missing, added or run twice. WriteDaOutput
  // must follow ApplyControlLaw for a new output to reach the card in the same tick.
  EXPECT_EQ(ran, named);
  EXPECT_EQ(w.Label19.Text(), "Last Unit Value");
  EXPECT_EQ(w.Command3D1.Text(), "Exit");
  EXPECT_EQ(w.Label52.Text(), "2");
  EXPECT_EQ(w.Label147.Text(), "4");
}

}  // namespace
