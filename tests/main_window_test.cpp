// The main window's channel grid, timing fields, output settings and sampling tick, driven
// through its forms.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include "core/ChannelCount.h"
#include "core/NumberText.h"
#include "support/ProgramFixture.h"
#include "tests/support/ProgramWindows.h"

using testsupport::CardForm;
using testsupport::DigitForm;
using testsupport::ScalesForm;

namespace {

using testsupport::ProgramTest;

// Drives the started program through its forms: a test types into fields, clicks labels or fixes
// the simulated card's counts, runs ticks, and then reads the labels and the stored state.
// MainWindowTest starts the program on an S14 card, and TwelveBitTest goes on to select a 12-bit
// card, which gives round voltages to calculate with. Some settings act at the edit, some on
// leaving the field and some at the next tick, so the order of SetText, Leave and Tick is part of
// what is tested. The closed-loop test at the end builds its own program and lets a simulated
// vessel answer the output.
class MainWindowTest : public ProgramTest {
 protected:
  // The type names the card that is simulated, not the type selected in the program; TwelveBitTest
  // has to do both.
  explicit MainWindowTest(const std::string& cardType = "S14") : ProgramTest(cardType) {}
  // A derived fixture has to call this before it touches the program, as it gives every start
  // value the tests build on.
  void SetUp() override {
    program.Start();
    Traffic();
  }
  // Bound while the fixture is built, before SetUp calls Start, so the form must exist from the
  // program's construction on.
  windows::Tavlor1& w = program.MainForm();
};

// A 12-bit card selected in the card window, and one tick for its counts per volt.
class TwelveBitTest : public MainWindowTest {
 protected:
  TwelveBitTest() : MainWindowTest("12") {}
  // The first click selects S8 and the second 12, in the same round that the card change test
  // below walks through. The tick is needed because the conversion factor is not yet that of the
  // new type.
  void SetUp() override {
    MainWindowTest::SetUp();
    CardForm(program).Label2.Click();
    CardForm(program).Label2.Click();
    Tick();
  }
};

// The channel fields start with a blank in their texts, "0 " and " 2"; once a field is repaired,
// the number comes back without it.
TEST_F(MainWindowTest, StartUpValues) {
  EXPECT_EQ(w.Text63.Text(), "1");
  EXPECT_EQ(w.Text4.Text(), "2");
  EXPECT_EQ(w.Text64.Text(), "2");
  EXPECT_EQ(w.Label44.Text(), "seconds");
  EXPECT_EQ(w.Text5.Text(), "5");
  // The gain label shows 100 divided by the hysteresis: 100 / 5 = 20.
  EXPECT_EQ(w.Label151.Text(), "20");
  EXPECT_EQ(w.Text6.Text(), "6");
  EXPECT_EQ(w.offsetField[0]->Text(), "0 ");
  EXPECT_EQ(w.reductionField[0]->Text(), " 2");
  EXPECT_EQ(w.Timer1.Interval(), 1000);
  EXPECT_EQ(program.Channels().channels[0].rangeReduction, 2);
  EXPECT_EQ(program.Channels().channels[0].scaleMultiplicator, 81.25);
  EXPECT_EQ(ScalesForm(program).Text2.Text(), "2");
  // The units at 10 volts: (10 - 2) * 81.25 + 0 = 650, from channel 0's reduction, multiplicator
  // and offset.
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
  // The values are compared as text, so the format counts as well: a whole number has no decimal
  // point and a flag reads "false" or "0" depending on its name.
  for (auto [name, value] : states) EXPECT_EQ(program.StateValue(name), value) << name;
  // The composer's fields from the clock (1/1/2027 12:00:00), the next value 0.
  const std::pair<const char*, const char*> fields[] = {
      {"Text1", "1/1/27"},  {"Text2", "12:00:00 PM"},  {"Text3", "0"},
      {"Text10", "1/1/27"}, {"Text11", "12:00:00 PM"}, {"Text12", "0"},
      {"Label77", ""},      {"Text45", "81.25"},       {"Text29", " 2"}};
  for (auto [name, text] : fields) EXPECT_EQ(w.Get<forms::Control>(name).Text(), text) << name;
  // With the logger stopped at the start, all four lists are disabled.
  for (const forms::ListBox* list : {&w.List1, &w.List2, &w.List3, &w.List4})
    EXPECT_FALSE(list->Enabled()) << list->Name();
  EXPECT_TRUE(w.Timer1.Enabled());
  EXPECT_TRUE(w.Visible());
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
  // Stands in for the real dialogs and answers at once: a box returns immediately, a prompt gives
  // no text and a question gives no. No test can hang waiting for an operator.
  struct Recorder : forms::Dialogs {
    void MessageBox(const std::string& text) override {
      seen.push_back("box " + text.substr(0, 16) + (busy ? " busy" : ""));
      // Called after the entry is written, so whatever the callback records comes after its box.
      if (whileOpen) whileOpen();
    }
    std::optional<std::string> Prompt(const std::string&, const std::string&,
                                      const std::string&) override {
      return std::nullopt;
    }
    bool Ask(const std::string&) override { return false; }
    void SetBusyPointer(bool on) override {
      busy = on;
      // The main window's visibility is read at the moment of the pointer change, which is how the
      // list can show that the window came first.
      seen.push_back(std::string(on ? "busy" : "normal") +
                     (main && main->Visible() ? " shown" : ""));
    }
    std::vector<std::string> seen;
    bool busy = false;
    const forms::Form* main = nullptr;
    // What happens while a box waits for its answer.
    std::function<void()> whileOpen;
  };
  core::VirtualClock clock{{2027, 1, 1, 12, 0, 0}};
  testsupport::TemporaryDirectory logBase;
  // The card takes its time from the same virtual clock as the program, so both move together when
  // a test advances it.
  portio::SimulatedCard card{"S14", [this] { return clock.Micros(); }};
  Recorder dialogs;
  // Member order is needed here: members are built from top to bottom, and the program takes the
  // four objects above it.
  windows::Program program{clock, card, dialogs, logBase.Path()};
};

TEST_F(StartUpOrderTest, NoticeBusyValuesShownNormal) {
  dialogs.main = &program.MainForm();
  program.Start();
  // One comparison covers both rules, since the list has the box before "busy" and the window
  // visible at "normal".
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
        if (step == acquisition::TickStep::MasterCaption) dialogs.seen.push_back("tick");
      });
  // Imitates a timer that comes due while the operator has not yet closed the notice.
  dialogs.whileOpen = [&] {
    // In microseconds, so this is 5 seconds.
    clock.Advance(5'000'000);  // the timer's period as built
    w.Timer1.Fire();
  };
  program.Start();
  EXPECT_EQ(dialogs.seen,
            (std::vector<std::string>{"box MORLUND SERVICE.", "busy", "normal shown"}));
  EXPECT_EQ(w.Get<forms::Label>("Label132").Text(), "Current Time");  // no tick has shown a time
  // Start-up leaves the timer running at its start period.
  EXPECT_TRUE(w.Timer1.Enabled());
  EXPECT_EQ(w.Timer1.Interval(), 1000);
  // Empties the list so that the last check sees the entry of the next tick alone.
  dialogs.seen.clear();
  w.Timer1.Fire();
  EXPECT_EQ(dialogs.seen, std::vector<std::string>{"tick"});
}

TEST_F(MainWindowTest, TickRunsItsStepsInTheFixedOrder) {
  using acquisition::TickStep;
  // Filled from inside the tick, one entry for each step reported.
  std::vector<TickStep> ran;
  const core::Connection recorded =
      program.SamplingTick().onStep.Connect([&](TickStep step) { ran.push_back(step); });
  Tick();
  const std::vector<TickStep> named = {
      TickStep::MasterCaption,    TickStep::StepSeconds,       TickStep::LogTimeSeconds,
      TickStep::FieldColours,     TickStep::StartReached,      TickStep::ExitCaption,
      TickStep::ScanInputs,       TickStep::ComputeUnitValues, TickStep::RefreshChannelDisplay,
      TickStep::UpdateHysteresis, TickStep::UpdateDaOffset,    TickStep::LoggerTick,
      TickStep::ApplyControlLaw,  TickStep::WriteDaOutput};
  // The inputs are scanned and converted before the control law runs, so the law works with this
  // tick's reading and not with the last one.
  EXPECT_EQ(ran, named);
  EXPECT_EQ(w.Label19.Text(), "Last Unit Value");
  EXPECT_EQ(w.Command3D1.Text(), "Exit");
  // Label52 shows the step time in seconds and Label147 the log time, here 2 steps of 2 seconds.
  EXPECT_EQ(w.Label52.Text(), "2");
  EXPECT_EQ(w.Label147.Text(), "4");
}

// A 12-bit card has 409.6 counts per volt. Count 2048 is 5 volts, and channel 0 shows (5 - 2) *
// 81.25 = 243.75.
TEST_F(TwelveBitTest, ChannelZeroShowsDegreesFromItsCount) {
  card.SetFixedCount(0, 2048);
  card.SetFixedCount(1, 4095);
  Tick();
  EXPECT_EQ(w.voltsLabel[0]->Text(), "5");
  EXPECT_EQ(w.unitLabel[0]->Text(), "243.75");
  // 4095 / 409.6 = 9.997558...: the volts are cut after seven characters and the unit value after
  // six, not rounded, or they would end in 6.
  EXPECT_EQ(w.voltsLabel[1]->Text(), "9.99755");
  EXPECT_EQ(w.unitLabel[1]->Text(), "9.9975");
  // 819 / 409.6 is 1.9995 volts, just under channel 0's reduction of 2, so the value shows as 0
  // and not as a small negative number.
  card.SetFixedCount(0, 819);
  Tick();
  EXPECT_EQ(w.unitLabel[0]->Text(), "0");
  EXPECT_TRUE(program.Channels().channels[0].unitText.IsZeroNumber());
}

TEST_F(MainWindowTest, FirstTickAfterACardChangeConvertsWithTheNewType) {
  CardForm(program).Label2.Click();  // S8: the 14-bit card answers it with all ones
  // Read before any tick: the click itself has already brought a new count in.
  EXPECT_EQ(program.Channels().channels[0].rawCount, 255);
  Tick();
  // 255 / 25.6, not 255 / 1638.4 from the last 14-bit output write.
  EXPECT_EQ(w.voltsLabel[0]->Text(), "9.96093");
  // 256 counts over 10 volts.
  EXPECT_EQ(program.StateValue("CountsPerVolt"), "25.6");

  for (int click = 0; click < 2; ++click) CardForm(program).Label2.Click();  // 12, then S12
  Tick();
  // Fixed only now, after a tick with 12-bit conversion, so that a factor left over from it would
  // show in the label.
  card.SetFixedCountAll(16383);
  CardForm(program).Label2.Click();  // back to the card's own S14
  Tick();
  EXPECT_EQ(w.voltsLabel[0]->Text(), "9.99938");  // not 16383 / 409.6 = 39.99755
}

// One row of the period test. The first group of members sets the scene and the typed text
// follows; the rest is expected, with the interval in milliseconds. The name becomes part of the
// test's name, so it has to be unique and without blanks.
struct SampleRateCase {
  const char* name;
  bool loggerRunning;
  bool listHasEntries;
  const char* stepTime;
  const char* typed;
  const char* shown;
  int interval;
  double stepTimeNumber;
};

// Joins the started program with a table row, so each row gets a fresh program and cannot lean on
// another.
class SampleRateTest : public MainWindowTest,
                       public ::testing::WithParamInterface<SampleRateCase> {};

TEST_P(SampleRateTest, FieldRepairsAndSetsThePeriod) {
  const SampleRateCase& c = GetParam();
  // The step time goes in first, because a list entry would lock its field. The period is typed
  // last, when everything that can limit it is in place.
  w.Text4.SetText(c.stepTime);
  if (c.listHasEntries) program.AddMasterListEntry("10");
  program.SetLoggerRunning(c.loggerRunning);
  w.Text63.SetText(c.typed);
  EXPECT_EQ(w.Text63.Text(), c.shown);
  EXPECT_EQ(w.Timer1.Interval(), c.interval);
  // The step time follows what was typed: "20" raises it to 40 although the period itself ends at
  // 11. While logging it is the other way round: with a step time of 10, a typed 8 is cut to 5.
  EXPECT_EQ(program.Timing().stepTimeNumber, c.stepTimeNumber);
}

// The lambda at the end uses the row's name instead of a number, so a failure names its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, SampleRateTest,
    ::testing::Values(SampleRateCase{"TooSmall", false, false, "2", "0.1", "0.2", 200, 2},
                      SampleRateCase{"TooLarge", false, false, "2", "20", "11", 11000, 40},
                      SampleRateCase{"NotANumber", false, false, "2", "x", "1", 1000, 2},
                      SampleRateCase{"RaisesStepTime", false, false, "2", "5", "5", 5000, 10},
                      SampleRateCase{"ListKeepsStepTime", false, true, "2", "5", "5", 5000, 2},
                      SampleRateCase{"LoggingHalfStep", true, false, "10", "8", "5", 5000, 10},
                      SampleRateCase{"LoggingWithin", true, false, "10", "3", "3", 3000, 10},
                      SampleRateCase{"Decimals", false, false, "2", "0.7", "0.7", 700, 2},
                      // Twice 1.3 is 2.6: the step time goes to the whole 3, not down to 2.
                      SampleRateCase{"StepTimeStaysWhole", false, false, "2", "1.3", "1.3", 1300,
                                     3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, StepUnitComparisonsUseTheBareStepTime) {
  w.Label44.Click();
  EXPECT_EQ(w.Label44.Text(), "min");
  // The click changes the unit alone; the step seconds keep the old 2 until a tick calculates 2 *
  // 60 = 120.
  EXPECT_EQ(program.Timing().stepSeconds, 2);  // from the next tick on
  Tick();
  EXPECT_EQ(program.Timing().stepSeconds, 120);
  EXPECT_EQ(w.Label52.Text(), "120");
  EXPECT_EQ(w.Label147.Text(), "240");
  program.SetLoggerRunning(true);
  w.Text63.SetText("1.5");
  EXPECT_EQ(w.Text63.Text(), "1");  // half of 2, not of 120
  // Two clicks go from minutes over hours to seconds, which now reads "sec" where the start text
  // was "seconds". Code that compares the label's text has to know both.
  w.Label44.Click();
  w.Label44.Click();
  EXPECT_EQ(w.Label44.Text(), "sec");
  w.Label44.Click();
  EXPECT_EQ(w.Label44.Text(), "min");
  EXPECT_EQ(w.Label44.BackColor(), 0x00C0FFFF);
  // One entry in the master list locks the unit: the next click leaves "min" and turns the label
  // grey.
  program.AddMasterListEntry("1");
  w.Label44.Click();
  EXPECT_EQ(w.Label44.Text(), "min");
  EXPECT_EQ(w.Label44.BackColor(), 0x00C0C0C0);
}

TEST_F(MainWindowTest, ANewStepUnitCountsInTheLogTimeAtOnceAndInTheStepSecondsFromTheTick) {
  w.Label44.Click();  // min
  w.Text64.SetText("3");
  // 2 minutes times 3 steps is 2 * 60 * 3 = 360 seconds, calculated at the edit with the new unit.
  EXPECT_EQ(w.Label147.Text(), "360");
  EXPECT_EQ(program.Timing().logTimeSeconds, 360);
  // So until the next tick the log time is not the product of the stored step seconds and the step
  // count.
  EXPECT_EQ(program.Timing().stepSeconds, 2);
  Tick();
  EXPECT_EQ(w.Label52.Text(), "120");
  EXPECT_EQ(w.Label147.Text(), "360");
}

TEST_F(MainWindowTest, StepTimeSettlesOnAWholeNumberAtLeastTwiceThePeriod) {
  // A period of 0.2 puts the lower limit at 0.4, so the smallest whole step time is 1. That leaves
  // room for small entries to be tested.
  w.Text63.SetText("0.2");
  struct Case {
    const char* typed;
    const char* shown;
    double number;
  } cases[] = {{"0.5", "1", 1}, {"0.3", "1", 1},   {"7.9", "7", 7},
               {"-3", "1", 1},  {"abc", "abc", 1}, {"12", "12", 12}};
  // "0.5" is above the limit of 0.4 but has no whole part, so it goes up to 1, while "7.9" is cut
  // to 7. "abc" stays in the field with the number at 1: the text alone does not tell the stored
  // step time.
  for (const Case& c : cases) {
    // Without this the depth would be the deepest of all rows so far.
    w.Text4.ResetChangeNesting();
    w.Text4.SetText(c.typed);
    EXPECT_EQ(w.Text4.Text(), c.shown) << c.typed;
    EXPECT_EQ(program.Timing().stepTimeNumber, c.number) << c.typed;
    EXPECT_LE(w.Text4.DeepestChangeNesting(), 4) << c.typed;
  }
  EXPECT_EQ(w.Label52.Text(), "12");
  w.Text63.SetText("1");
  // With a period of 1 the lower limit is 2, so "1" is raised.
  w.Text4.SetText("1");
  EXPECT_EQ(w.Text4.Text(), "2");
  // From here on the step time is locked: "30" is replaced by the stored 2 and the field turns
  // grey.
  program.AddMasterListEntry("1");
  w.Text4.SetText("30");
  EXPECT_EQ(w.Text4.Text(), "2");
  EXPECT_EQ(w.Text4.BackColor(), 0x00C0C0C0);
}

TEST_F(MainWindowTest, StepsInALogTimeAreWholeAndAtLeastTwo) {
  // The rules run on each text they show ("1", "2 ", "2": four change events deep); the mirror
  // is told the entry and then, once, the text they settle on.
  std::vector<std::string> seen;
  // Other properties, such as the colour, are reported through the same observer, so they are
  // filtered out.
  w.Text64.SetObserver([&](forms::Control& field, forms::Property property) {
    if (property == forms::Property::Text) seen.push_back(field.Text());
  });
  w.Text64.ResetChangeNesting();
  w.Text64.SetText("1.7");
  // The texts in between never reach the observer, although the nesting depth below proves that
  // the field went through them.
  EXPECT_EQ(seen, (std::vector<std::string>{"1.7", "2"}));
  EXPECT_EQ(w.Text64.DeepestChangeNesting(), 4);
  EXPECT_EQ(program.Timing().stepsPerLogtime, 2);
  EXPECT_EQ(program.Timing().logTimeSeconds, 2 * program.Timing().stepSeconds);
  w.Text64.SetText("5.9");
  // Above the minimum the fraction is simply cut, and the log time follows at once: 5 * 2 = 10.
  EXPECT_EQ(w.Text64.Text(), "5");
  EXPECT_EQ(w.Label147.Text(), "10");
  program.AddMasterListEntry("1");
  w.Text64.SetText("9");
  // A list entry locks the count as it does the step time: 9 is not taken and 5 stays.
  EXPECT_EQ(program.Timing().stepsPerLogtime, 5);
  EXPECT_EQ(w.Text64.BackColor(), 0x00C0C0C0);
}

TEST_F(MainWindowTest, StepsInALogTimeThatAreNoNumberGetTheStoredCountBack) {
  w.Text64.SetText("3");
  // The second pass adds a list entry, so the same text is also tried against a locked field.
  for (bool locked : {false, true}) {
    if (locked) program.AddMasterListEntry("1");
    w.Text64.SetText("abc");
    EXPECT_EQ(w.Text64.Text(), "3") << locked;
    Tick();
    // 3 steps of 2 seconds.
    EXPECT_EQ(program.Timing().logTimeSeconds, 6) << locked;  // never 0, which logs every step
  }
}

TEST_F(MainWindowTest, DigitsField) {
  struct Case {
    const char* typed;
    const char* shown;
    int digits;
  } cases[] = {{"1", "2", 2},   {"12.7", "11", 11}, {"4.9", "4.9", 4},
               {"abc", "4", 4}, {"-3", "2", 2},     {"", "2", 2}};
  // The rows run on one field, so the value put back for "abc" is the 4 stored by "4.9".
  for (const Case& c : cases) {
    w.Text6.SetText(c.typed);
    EXPECT_EQ(w.Text6.Text(), c.shown) << c.typed;
    EXPECT_EQ(program.Global().digits, c.digits) << c.typed;
  }
  w.Text6.SetText("4.9");
  // The fraction that an edit lets stand goes away on leaving.
  w.Text6.Leave();
  EXPECT_EQ(w.Text6.Text(), "4");
}

TEST_F(MainWindowTest, HysteresisOnLeavingAndEveryTick) {
  struct Case {
    const char* typed;
    const char* shown;
    double hysteresis;
    const char* gain;
  } cases[] = {{"250", "100", 100, "1"},
               {"0.001", "0.01", 0.01, "10000"},
               {"3", "3", 3, "33.3"},
               {"abc", "3", 3, "33.3"}};
  // The limits are 0.01 and 100, and the gain is 100 divided by the result: 0.01 gives 10000 and 3
  // gives 33.3. "abc" falls back to the 3 of the row before.
  for (const Case& c : cases) {
    w.Text5.SetText(c.typed);
    // The repair belongs to leaving, so the text is only checked after this call.
    w.Text5.Leave();
    EXPECT_EQ(w.Text5.Text(), c.shown) << c.typed;
    EXPECT_EQ(program.Control().hysteresis, c.hysteresis) << c.typed;
    EXPECT_EQ(w.Label151.Text(), c.gain) << c.typed;
  }
  w.Text5.SetText("50");
  Tick();  // taken within a tick, before the field is left
  EXPECT_EQ(program.Control().hysteresis, 50);
}

// A number that reads well but makes a value derived from it infinite, or no time at all, is
// refused like a text that is no number.
TEST_F(MainWindowTest, NumbersWhoseConsequencesAreNoNumbersAreRefused) {
  // Each row names a field and the state that depends on it. The two need not be the same
  // quantity: a step time is checked through the log time, since the product is what overflows.
  struct Case {
    const char* field;
    const char* typed;
    std::string shown;
    const char* state;
    std::string value;
  } cases[] = {
      {"Text4", "1e308", "2", "LogTimeSeconds", "4"},
      {"Text4", "1e12", "2", "StepSeconds", "2"},  // 3.6e15 s in hours: beyond any time
      {"Text4", "1000000", "1000000", "LogTimeSeconds", "2000000"},
      {"Text4", "2", "2", "StepSeconds", "2"},
      {"Text64", "1e308", "2", "LogTimeSeconds", "4"},
      {"Text64", "5", "5", "LogTimeSeconds", "10"},
      {"Text8", "1e308", "1", "MasterSetpoint", "1"},
      {"Text8", "1e300", "1e300", "MasterSetpoint", core::NumberText(1e300)},
      // Beyond a double a number reads as infinity, which these fields refuse as well.
      {"Text4", "1e999", "2", "StepSeconds", "2"},
      {"Text64", "-1e999", "5", "StepsPerLogtime", "5"},
      {"Text63", "1e999", "1", "SampleRate", "1"},
      {"Text3", "1e999", "0", "MasterStepCount", "0"},
      {"Text8", "1e999", core::NumberText(1e300), "MasterSetpoint", core::NumberText(1e300)},
      {"Text9", "1e999", "9.9993896", "DaOffset", "9.9993896"},  // the top of the output
  };
  // Rows depend on earlier ones. Text8 takes 1e300, so the later 1e999 gets that number back and
  // not the 1 of the start.
  for (const Case& c : cases) {
    Enter(c.field, c.typed);
    EXPECT_EQ(w.Get<forms::TextBox>(c.field).Text(), c.shown) << c.field << " " << c.typed;
    // Checks that the stored state was spared too; a repaired text alone would not show that
    // infinity had been kept out of it.
    EXPECT_EQ(program.StateValue(c.state), c.value) << c.field << " " << c.typed;
  }
  // 5 steps of 2 seconds, the last accepted pair.
  EXPECT_EQ(w.Get<forms::Label>("Label147").Text(), "10");
}

TEST_F(MainWindowTest, SetpointAndManualOffset) {
  w.Text8.SetText("-5");
  EXPECT_EQ(w.Text8.Text(), "0");
  EXPECT_EQ(program.Control().masterSetpoint, 0);
  w.Text8.SetText("245");
  // A negative setpoint is raised to 0, but a text that is no number brings back the last one,
  // here 245.
  w.Text8.SetText("x");
  EXPECT_EQ(w.Text8.Text(), "245");
  EXPECT_EQ(program.Control().masterSetpoint, 245);
  // The offset field reads the number at the front and ignores what follows. Emptying it means 0,
  // not the old value.
  w.Text9.SetText("0.5V");
  EXPECT_EQ(program.Control().daOffset, 0.5);
  w.Text9.SetText("");
  EXPECT_EQ(program.Control().daOffset, 0);
  // The first click names the mode that is already on, and the second one changes to the automatic
  // offset.
  w.Label142.Click();
  EXPECT_EQ(w.Label142.Text(), "Manual");
  w.Label142.Click();
  EXPECT_EQ(w.Label142.Text(), "Auto Offset");
  Tick();
  // Grey marks a field the operator cannot set: the program calculates the offset itself now.
  EXPECT_EQ(w.Text9.BackColor(), 0x00C0C0C0);
  EXPECT_EQ(w.Text9.Text(), "0.24998474");  // 5 % of the 9.9993896 V shown as the maximum, halved
}

TEST_F(TwelveBitTest, ControlLawDrivesTheOutputWhileLinked) {
  // 5 volts on channel 0, or 243.75 units, which is 1.25 below the setpoint typed below.
  card.SetFixedCount(0, 2048);
  w.Label142.Click();
  w.Label142.Click();
  w.Text8.SetText("245");
  Tick();
  EXPECT_EQ(program.Control().linkOn, 0);
  EXPECT_EQ(program.Output().daVolts[0], 0);  // link off: the output is left as it is
  // Only now may the control law touch the output; the tick before has shown that it stays at 0
  // without the link.
  w.Label54.Click();
  EXPECT_EQ(w.Label54.Text(), "ON");
  Tick();
  EXPECT_NEAR(program.Control().daOffset, 0.249939, 1e-6);
  // The error of 1.25 units is 1.25 / 81.25 = 0.0153846 volts at the input, and times the gain of
  // 20 that is 0.307692.
  EXPECT_NEAR(program.Control().correction, 0.307692, 1e-6);
  // The offset plus the correction: 0.249939 + 0.307692. The offset is half of 5 % of 9.9975585,
  // the 12-bit card's top voltage.
  EXPECT_NEAR(program.Output().daVolts[0], 0.557631, 1e-6);
  EXPECT_EQ(w.Text7.Text(), "0.5576");  // locked, it shows the real output as Label46 does
  EXPECT_EQ(w.Text7.BackColor(), 0x00C0C0C0);
  EXPECT_EQ(w.Label46.Text(), "0.5576");
  // The label reads "Normal" after two clicks, and the same reading and setpoint then give an
  // output of 0.
  w.Label137.Click();
  w.Label137.Click();
  EXPECT_EQ(w.Label137.Text(), "Normal");
  Tick();
  EXPECT_EQ(program.Output().daVolts[0], 0);
  w.Label137.Click();
  w.Text8.SetText("300");
  Tick();
  // The error is now 56.25 units: 56.25 / 81.25 * 20 = 13.846154. The correction is stored uncut,
  // and the output stops at the card's top voltage.
  EXPECT_NEAR(program.Control().correction, 13.846154, 1e-6);
  EXPECT_EQ(program.Output().daVolts[0], 9.9975585);
  // Unlinking does not bring the output back to 0; the field becomes free, and the last voltage
  // stays until something changes it.
  w.Label54.Click();
  EXPECT_EQ(w.Label54.Text(), "OFF");
  Tick();
  EXPECT_EQ(w.Text7.BackColor(), 0x00FFFFFF);
  EXPECT_EQ(program.Output().daVolts[0], 9.9975585);  // kept, and written every tick
  EXPECT_EQ(Traffic().back(), "out 639 15");
}

TEST_F(MainWindowTest, LinkIsForcedOnWhileLogging) {
  program.SetLoggerRunning(true);
  // Neither click can take the link off while the logger runs. The label reads "On" here, against
  // "ON" after a click without logging, and the grey marks the lock.
  w.Label54.Click();
  w.Label54.Click();
  EXPECT_EQ(w.Label54.Text(), "On");
  EXPECT_EQ(w.Label54.BackColor(), 0x00C0C0C0);
  EXPECT_EQ(program.Control().linkOn, 1);
}

TEST_F(MainWindowTest, GainModeAndFunctionLabels) {
  w.Label64.Click();
  EXPECT_EQ(w.Label64.Text(), "Manual");
  // Compares the first 20 characters of the help text exactly as the program spells them.
  EXPECT_EQ(w.Label48.Text().substr(0, 20), "Input silnal in %  t");
  w.Label135.Click();
  EXPECT_EQ(w.Label135.Text(), "Linear");
  w.Get<forms::Label>("Label151").Click();
  EXPECT_EQ(w.Label48.Text(), "Gain inside the hysteresis. ");
}

TEST_F(MainWindowTest, ChannelFieldsTakeNumbersAndPutBackTheRest) {
  // Each row points to the channel member its field should set, so one loop can check three kinds
  // of setting.
  struct Case {
    forms::TextBox* field;
    const char* typed;
    bool leave;  // checked on leaving, else on every edit
    const char* shown;
    double channels::Channel::*setting;
    int channel;
    double stored;
  } cases[] = {
      {w.offsetField[0], "10", true, "10", &channels::Channel::unitOffset, 0, 10},
      {w.reductionField[0], "abc", true, "2", &channels::Channel::rangeReduction, 0, 2},
      {w.multiplicatorField[0], "0", true, "81.25", &channels::Channel::scaleMultiplicator, 0,
       81.25},
      {w.multiplicatorField[3], "0", true, "0", &channels::Channel::scaleMultiplicator, 3, 0},
      {w.multiplicatorField[4], "-2", true, "-2", &channels::Channel::scaleMultiplicator, 4, -2},
      {w.reductionField[7], " 12 ", true, " 12 ", &channels::Channel::rangeReduction, 7, 12},
      {w.reductionField[11], "-", false, "0", &channels::Channel::rangeReduction, 11, 0},
      {w.multiplicatorField[10], ".", false, "1", &channels::Channel::scaleMultiplicator, 10, 1},
      {w.multiplicatorField[15], "2.5", false, "2.5", &channels::Channel::scaleMultiplicator, 15,
       2.5},
  };
  // What counts as valid depends on the channel: a multiplicator of 0 is refused on channel 0 and
  // taken on channel 3. Accepted text is left as typed, so " 12 " keeps its blanks while 12 is
  // stored.
  for (const Case& c : cases) {
    c.field->SetText(c.typed);
    // Rows without Leave prove that the edit alone was enough to store or repair.
    if (c.leave) c.field->Leave();
    EXPECT_EQ(c.field->Text(), c.shown) << c.field->Name();
    EXPECT_EQ(program.Channels().channels[c.channel].*c.setting, c.stored) << c.field->Name();
  }
  // Channel 0's changes reach the scale window.
  EXPECT_EQ(ScalesForm(program).Text4.Text(), "10");
  // The offset of 10 moves the units at 10 volts from 650 to 660.
  EXPECT_EQ(ScalesForm(program).Text3.Text(), "660");
  w.reductionField[0]->SetText("1");
  w.reductionField[0]->Leave();
  EXPECT_EQ(ScalesForm(program).Text2.Text(), "1");
  // A smaller reduction leaves 9 volts: 9 * 81.25 + 10 = 741.25.
  EXPECT_EQ(ScalesForm(program).Text3.Text(), "741.25");
  // A field checked on leaving does nothing while typed into.
  w.offsetField[5]->SetText("x");
  EXPECT_EQ(w.offsetField[5]->Text(), "x");
}

TEST_F(MainWindowTest, OnlyChannelElevensReductionAndFourMultiplicatorsAreTakenOnEveryEdit) {
  using channels::Channel;
  // No field is left here, so a setting that changes has been taken by the edit itself.
  for (int i = 0; i < core::kChannelCount; ++i) {
    const struct {
      forms::TextBox* field;
      double Channel::*setting;
      bool everyEdit;
    } fields[] = {
        {w.offsetField[i], &Channel::unitOffset, false},
        {w.reductionField[i], &Channel::rangeReduction, i == 11},
        {w.multiplicatorField[i], &Channel::scaleMultiplicator,
         i == 10 || i == 12 || i == 14 || i == 15},
    };
    for (const auto& f : fields) {
      // The start values are 0, 1, 2 or 81.25, so a stored 7 can only come from the edit.
      const double before = program.Channels().channels[i].*f.setting;
      f.field->SetText("7");
      EXPECT_EQ(program.Channels().channels[i].*f.setting, f.everyEdit ? 7 : before)
          << f.field->Name();
    }
  }
}

TEST_F(MainWindowTest, ScaleEntriesThatOverflowAreRefused) {
  // Each setting alone is a double; together they give no finite unit value at 10 V.
  w.multiplicatorField[2]->SetText("1e307");
  w.multiplicatorField[2]->Leave();
  // ASSERT, because the refusals below need this large multiplicator. On its own it is valid: 10
  // volts give 1e308.
  ASSERT_EQ(program.Channels().channels[2].scaleMultiplicator, 1e307);
  w.reductionField[2]->SetText("-1e308");
  w.reductionField[2]->Leave();
  // (10 + 1e308) * 1e307 is beyond a double, so the reduction goes back to 0.
  EXPECT_EQ(w.reductionField[2]->Text(), "0");
  EXPECT_EQ(program.Channels().channels[2].rangeReduction, 0);
  w.offsetField[2]->SetText("1.7e308");
  w.offsetField[2]->Leave();
  // 1e308 from the multiplicator plus 1.7e308 is 2.7e308, past the limit of about 1.8e308.
  EXPECT_EQ(program.Channels().channels[2].unitOffset, 0);

  w.reductionField[0]->SetText("-1e307");
  w.reductionField[0]->Leave();
  // On channel 0 the multiplicator of 81.25 is enough: 1e307 * 81.25 is about 8e308. The scale
  // window keeps its 650.
  EXPECT_EQ(w.reductionField[0]->Text(), "2");
  EXPECT_EQ(ScalesForm(program).Text3.Text(), "650");
  card.SetFixedCountAll(16383);
  Tick();
  EXPECT_TRUE(std::isfinite(program.Channels().channels[2].unitValue));
  EXPECT_EQ(w.unitLabel[2]->Text(), "999938");  // 9.99938e307, cut to six characters
}

TEST_F(MainWindowTest, ChannelZeroIsLockedWhileLogging) {
  program.SetLoggerRunning(true);
  w.reductionField[0]->SetText("4");
  w.reductionField[0]->Leave();
  // The stored 2 comes back and the field turns grey, while channel 1 below still takes its 4 with
  // the logger running.
  EXPECT_EQ(w.reductionField[0]->Text(), "2");
  EXPECT_EQ(w.reductionField[0]->BackColor(), 0x00C0C0C0);
  EXPECT_EQ(program.Channels().channels[0].rangeReduction, 2);
  w.reductionField[1]->SetText("4");
  w.reductionField[1]->Leave();
  EXPECT_EQ(program.Channels().channels[1].rangeReduction, 4);
  program.SetLoggerRunning(false);
  // The grey goes away with the first edit that is accepted again after logging has stopped.
  w.reductionField[0]->SetText("3");
  w.reductionField[0]->Leave();
  EXPECT_EQ(w.reductionField[0]->BackColor(), 0x00FFFFFF);
  EXPECT_EQ(program.Channels().channels[0].rangeReduction, 3);
}

TEST_F(MainWindowTest, LogChannelChoiceColoursTheLabels) {
  w.numberLabel[5]->Click();
  // A click on channel 5 chooses every channel from 0 up to it, not channel 5 alone, and both
  // labels of each channel show it by colour.
  for (int i = 0; i < core::kChannelCount; ++i) {
    EXPECT_EQ(w.numberLabel[i]->BackColor(), i <= 5 ? 0x0080FF80u : 0x0080FFFFu) << i;
    EXPECT_EQ(w.unitLabel[i]->BackColor(), i <= 5 ? 0x0080FFFFu : 0x00C0C0C0u) << i;
  }
  // A click on channel 0 while it is chosen takes it out again.
  w.numberLabel[0]->Click();
  EXPECT_EQ(program.Channels().logFlag[0], 0);
  EXPECT_EQ(w.numberLabel[0]->BackColor(), 0x0080FFFFu);
  EXPECT_EQ(w.unitLabel[0]->BackColor(), 0x00C0C0C0u);
  program.SetLoggerRunning(true);
  w.numberLabel[3]->Click();
  // With the logger running, the click has not marked channel 3.
  EXPECT_EQ(program.Channels().logFlag[3], 0);
}

TEST_F(TwelveBitTest, DigitWindowFollowsTheChosenChannel) {
  // Channel 3 now shows (volts - 1) * 5. The fields are left after typing, since these two
  // settings are taken on leaving.
  for (auto [field, text] : {std::pair{w.multiplicatorField[3], "5"}, {w.reductionField[3], "1"}}) {
    field->SetText(text);
    field->Leave();
  }
  card.SetFixedCount(3, 1229);  // 3.00048828125 V: 10.0024...
  // The click opens the window with the channel's name in it; the value comes with the next tick.
  w.unitLabel[3]->Click();
  EXPECT_TRUE(DigitForm(program).Visible());
  EXPECT_EQ(DigitForm(program).Caption(), "   A / D  Input ADchannel  3");
  EXPECT_EQ(DigitForm(program).Text1.Text(), "ad. ch 3");
  Tick();
  EXPECT_EQ(DigitForm(program).Text1.Text(), "10.002");
  // 100 / 409.6 is about 0.24 volts, below the reduction of 1, so the label falls to 0 while the
  // window keeps the last value.
  card.SetFixedCount(3, 100);
  Tick();
  EXPECT_EQ(w.unitLabel[3]->Text(), "0");
  EXPECT_EQ(DigitForm(program).Text1.Text(), "10.002");  // the value, not the label
  // Channel 0 shows its unit text.
  w.unitLabel[0]->Click();
  card.SetFixedCount(0, 2048);
  Tick();
  EXPECT_EQ(DigitForm(program).Text1.Text(), "243.75");
  card.SetFixedCount(0, 100);
  Tick();
  EXPECT_EQ(DigitForm(program).Text1.Text(), "0");
  // The DA value.
  w.Label46.Click();
  EXPECT_EQ(DigitForm(program).Caption(), "   D / A  Output DAchannel( 0 ).");
  EXPECT_EQ(DigitForm(program).Text1.Text(), "da. ch 0");
  w.Text6.SetText("3");
  w.Text7.SetText("5.5555");
  // Shown without a tick, and cut to the 3 characters just set, the point included.
  EXPECT_EQ(DigitForm(program).Text1.Text(), "5.5");
}

TEST_F(TwelveBitTest, DigitWindowShowsTheUnitTextOfChannelsZeroAndNineToTwelveOnly) {
  // Below its range a channel's label shows 0 and keeps its last value: the window shows one of
  // the two.
  for (int i = 0; i < core::kChannelCount; ++i) {
    card.SetFixedCountAll(2048);
    // Clicked on each pass, because the window follows one source at a time.
    w.unitLabel[i]->Click();
    Tick();
    const std::string value = DigitForm(program).Text1.Text();
    card.SetFixedCountAll(0);
    Tick();
    // These channels pass the text of their label to the window; the others pass the kept value. A
    // change to how channels are displayed has to keep this split.
    const bool showsUnitText = i == 0 || (i >= 9 && i <= 12);
    EXPECT_EQ(DigitForm(program).Text1.Text(), showsUnitText ? "0" : value) << i;
    // If the value were 0 itself, the two sources could not be told apart.
    EXPECT_NE(value, "0") << i;
  }
}

TEST_F(MainWindowTest, HelpLineTexts) {
  struct Case {
    forms::Control* control;
    const char* text;
  } cases[] = {
      {w.offsetField[0], "Unit Offset channel 0."},
      {w.reductionField[0],
       "Channel 0. Reduse input voltage range by this value ( 0 to 10.0 ) .\n A value outside this "
       "range normally has no meaning."},
      {w.reductionField[2],
       "Channel 2. Reduse input voltage range by this value ( 0 to 10.0 ).\n A value outside this "
       "range normally has no meaning."},
      {w.reductionField[3],
       "Channel 3 input voltage range reduse by this value ( 0 to 10.0 ).\n A value outside this "
       "range has no meaning."},
      {w.reductionField[4],
       "Channel 4. Reduse input voltage range  by this value ( 0 to 10.0 ).\n A value outside this "
       "range normally has no meaning."},
      {w.voltsLabel[15], "AD_Input channel ( 15 ). Range 0 - 10 Volt."},
      {w.unitLabel[2],
       "Unit Value Channel 2.   Range 0 - Up. Click mousebutton to activate digitwindow. "},
      {w.multiplicatorField[1], "Channel 1. Scale multiplicator.\nRange >0"},
      {&w.Text63,
       "16Mb Ram or more.  386 > 5 seconds, 486 > 1 second, Pentium >120Mz from 0.2 second.\nRange "
       "from 0.2 to 11 .\nIllegal value is corrected."},
      {&w.Get<forms::Label>("Label103"),
       "16Mb Ram or more.  386 > 5 seconds, 486 > 1 second, Pentium >120Mz from 0.2 second.\nRange "
       "from 0.2 to 11 ."},
      {&w.Text4, "Value has to be > 0.\nMinimum Value = 2 * Sample Rate. "},
      {&w.Label44, "Click to choose between seconds, minutes or hours."},
      {&w.Text64, "Integer only, the program removes decimals."},
      {&w.Get<forms::Label>("Label130"),
       " To make accurate timing the PC realtime_clock is used in this routine."},
      {&w.Get<forms::Label>("Label67"),
       " To make accurate timing the PC realtime_clock is used in this routine."},
  };
  // Hovering alone has to set the help line; nothing is clicked or left before the text is read.
  for (const Case& c : cases) {
    c.control->MouseMove(1, 1);
    EXPECT_EQ(w.Label48.Text(), c.text) << c.control->Name();
  }
  // Channel 15's multiplicator shows its text on leaving, not on hovering.
  w.Label48.SetText("");
  w.multiplicatorField[15]->MouseMove(1, 1);
  EXPECT_EQ(w.Label48.Text(), "");
  // The text appears here, on leaving, in the same wording as for channel 1 apart from the number.
  w.multiplicatorField[15]->Leave();
  EXPECT_EQ(w.Label48.Text(), "Channel 15. Scale multiplicator.\nRange >0");
}

// Random operator texts into every self-repairing field: each edit settles after a few
// re-entries and leaves the documented limits true.
TEST_F(MainWindowTest, EveryFieldSettlesOnAnyText) {
  std::mt19937 random(2027);
  // The pieces are chosen to join into numbers at and past the limits as well as into texts that
  // are none, such as "1e999", or "-" before "0.2".
  const std::vector<std::string> pieces = {"",    " ",     "-",      "+",     ".",   "e",   "E",
                                           "0",   "1",     "2",      "5",     "9",   "11",  "0.2",
                                           "0.1", "1e300", "1e-300", "1e999", "abc", "x",   "  7 ",
                                           "-0",  "12.7",  "100",    "0.001", "250", "4.9", "-1e5"};
  auto randomText = [&] {
    std::string text;
    int parts = std::uniform_int_distribution<int>(0, 4)(random);
    // With no parts the text stays empty, which is a case of its own for these fields.
    for (int i = 0; i < parts; ++i) text += pieces[random() % pieces.size()];
    if (random() % 20 == 0) text = std::string(200, "9.-e"[random() % 4]);
    return text;
  };
  std::vector<forms::TextBox*> fields = {&w.Text63, &w.Text4, &w.Text64, &w.Text5,
                                         &w.Text6,  &w.Text7, &w.Text8,  &w.Text9};
  // Adds three fields for each channel to the eight single ones, so most rounds hit a channel
  // field.
  for (int i = 0; i < core::kChannelCount; ++i) {
    fields.push_back(w.offsetField[i]);
    fields.push_back(w.reductionField[i]);
    fields.push_back(w.multiplicatorField[i]);
  }
  for (int round = 0; round < 3000; ++round) {
    forms::TextBox* field = fields[random() % fields.size()];
    // The remainders spread the switches, so that units, logging and offset mode overlap in
    // changing combinations. The logger goes on in round 350 and off in round 1050.
    if (round % 500 == 250) w.Label44.Click();
    if (round % 700 == 350) program.SetLoggerRunning(!program.Global().loggerRunning);
    if (round % 400 == 200) w.Label142.Click();
    field->ResetChangeNesting();
    const std::string text = randomText();
    // Half of the rounds replace the whole text at once and half type it key by key, where a
    // repair can step in after each key.
    if (random() % 2) {
      field->SetText(text);
    } else {
      for (char key : text) field->SetText(field->Text() + key);
    }
    field->Leave();
    if (round % 10 == 0) Tick();
    // A repair changes the text and so sets off the change event again; the limit catches two
    // repairs that keep undoing each other.
    ASSERT_LE(field->DeepestChangeNesting(), 6) << field->Name() << " \"" << text << '"';
    const double sampleRate = w.Timer1.Interval() / 1000.0;
    ASSERT_GE(sampleRate, 0.2) << text;
    ASSERT_LE(sampleRate, 11) << text;
    ASSERT_GE(program.Control().hysteresis, 0.01) << text;
    ASSERT_LE(program.Control().hysteresis, 100) << text;
    // Holds in every mode, whether the output was typed, calculated by the control law or left as
    // it was.
    ASSERT_GE(program.Output().daVolts[0], 0) << text;
    ASSERT_LE(program.Output().daVolts[0], 9.9993896) << text;
    ASSERT_GE(program.Global().digits, 2) << text;
    ASSERT_LE(program.Global().digits, 11) << text;
    ASSERT_GE(program.Timing().stepsPerLogtime, 2) << text;
    // Asked of channel 0 alone, since the other channels may store 0.
    ASSERT_NE(program.Channels().channels[0].scaleMultiplicator, 0) << text;
  }
}

}  // namespace

namespace {

// The whole loop on the simulated vessel: with the link on, channel 0 follows the setpoint
// to within the proportional band's offset.
TEST(ClosedLoop, SimulatedVesselFollowsATypedSetpoint) {
  // Built by hand because this test needs a card with a vessel attached before the program starts.
  // The clock comes first, as the card reads it.
  core::VirtualClock clock({2027, 1, 1, 12, 0, 0});
  portio::SimulatedCard card("S14", [&clock] { return clock.Micros(); });
  card.AttachVessel();
  tools::ScriptDialogs dialogs;
  testsupport::TemporaryDirectory logBase;
  windows::Program program(clock, card, dialogs, logBase.Path());
  program.Start();
  // One tick per simulated second, matching the start period of 1000 ms. The clock moves before
  // the timer fires, so each tick sees the new time.
  auto run = [&](int seconds) {
    for (int i = 0; i < seconds; ++i) {
      clock.Advance(1000000);
      program.MainForm().Timer1.Fire();
    }
  };
  // A few ticks are needed before channel 0 holds a reading; the value taken here is the vessel's
  // rest temperature.
  run(5);
  const double ambient = program.Channels().channels[0].unitValue;
  EXPECT_NEAR(ambient, 20, 2);
  program.MainForm().Text8.SetText("300");
  program.MainForm().Label54.Click();
  // 1800 ticks, time for the vessel to settle from about 20 degrees.
  run(30 * 60);
  const double reached = program.Channels().channels[0].unitText.Number();
  // A proportional law settles below the setpoint: 5 % of 10 V is a band of about 40 degrees.
  EXPECT_GT(reached, 270);
  // Reaching 300 would mean no error and so, with the offset at 0, no correction to keep the
  // vessel hot.
  EXPECT_LT(reached, 300);
  // With a gain of 20, 3 volts of output take an error of 3 / 20 * 81.25, about 12 degrees.
  EXPECT_GT(program.Output().daVolts[0], 3);
  // The card can only take whole steps of 10 / 16384 volts, about 0.0006, so the voltage it puts
  // out may differ by that much from the one calculated.
  EXPECT_NEAR(card.DaVolts(), program.Output().daVolts[0], 0.001);
}

}  // namespace
