// The main window's timing fields: the sample rate, the step time and its unit, the steps in a
// log time, and their locks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/MainWindowFixture.h"

namespace {

using testsupport::MainWindowTest;

// A row sets the step time in Text4, types into the sample rate field Text63, and holds in its
// last three members what must come of it. The interval is the shown rate in milliseconds, so a
// shown "0.2" goes with 200.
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

class SampleRateTest : public MainWindowTest,
                       public ::testing::WithParamInterface<SampleRateCase> {};

TEST_P(SampleRateTest, FieldRepairsAndSetsThePeriod) {
  const SampleRateCase& c = GetParam();
  // The step time goes in before StartMasterfile, because once a master file has started, Text4
  // puts its old value back.
  w.Text4.SetText(c.stepTime);
  if (c.listHasEntries) StartMasterfile();
  if (c.loggerRunning) StartLogger();
  w.Text63.SetText(c.typed);
  EXPECT_EQ(w.Text63.Text(), c.shown);
  EXPECT_EQ(w.Timer1.Interval(), c.interval);
  // The doubles can be compared exactly because the expected step times are whole numbers.
  EXPECT_EQ(program.Timing().stepTimeNumber, c.stepTimeNumber);
}

// The step time is raised to at least twice the typed rate: "5" makes it 10, and "20" makes it 40
// although the field itself settles on 11. With list entries it stays at 2. With the logger
// running the rate gives way instead, so a step time of 10 holds a typed 8 down to 5. The lambda
// names the tests after their rows, so row names must be unique and usable as gtest names.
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
  EXPECT_EQ(program.Timing().stepSeconds, 2);  // from the next tick on
  Tick();
  EXPECT_EQ(program.Timing().stepSeconds, 120);
  EXPECT_EQ(w.Label52.Text(), "120");
  // The log time is two steps of 120 seconds.
  EXPECT_EQ(w.Label147.Text(), "240");
  StartLogger();
  w.Text63.SetText("1.5");
  EXPECT_EQ(w.Text63.Text(), "1");  // half of 2, not of 120
  // Two clicks lead from "min" back to "sec", so the unit cycles through three values. A running
  // logger alone does not stop the clicks; reaching the first step does.
  w.Label44.Click();
  w.Label44.Click();
  EXPECT_EQ(w.Label44.Text(), "sec");
  w.Label44.Click();
  EXPECT_EQ(w.Label44.Text(), "min");
  EXPECT_EQ(w.Label44.BackColor(), 0x00C0FFFF);
  TickToTheFirstStep();
  w.Label44.Click();
  EXPECT_EQ(w.Label44.Text(), "min");
  EXPECT_EQ(w.Label44.BackColor(), 0x00C0C0C0);
}

TEST_F(MainWindowTest, ANewStepUnitCountsInTheLogTimeAtOnceAndInTheStepSecondsFromTheTick) {
  w.Label44.Click();  // min
  w.Text64.SetText("3");
  EXPECT_EQ(w.Label147.Text(), "360");
  EXPECT_EQ(program.Timing().logTimeSeconds, 360);
  EXPECT_EQ(program.Timing().stepSeconds, 2);
  Tick();
  EXPECT_EQ(w.Label52.Text(), "120");
  EXPECT_EQ(w.Label147.Text(), "360");
}

TEST_F(MainWindowTest, StepTimeSettlesOnAWholeNumberAtLeastTwiceThePeriod) {
  // Twice 0.2 is 0.4, so the lower bound that shows in these rows is the whole number 1.
  w.Text63.SetText("0.2");
  struct Case {
    const char* typed;
    const char* shown;
    double number;
  } cases[] = {{"0.5", "1", 1}, {"0.3", "1", 1},   {"7.9", "7", 7},
               {"-3", "1", 1},  {"abc", "abc", 1}, {"12", "12", 12}};
  for (const Case& c : cases) {
    // A corrected text raises a change event inside the one being handled. The depth is reset per
    // row so that the bound of 4 applies to a single entry.
    w.Text4.ResetChangeNesting();
    w.Text4.SetText(c.typed);
    EXPECT_EQ(w.Text4.Text(), c.shown) << c.typed;
    EXPECT_EQ(program.Timing().stepTimeNumber, c.number) << c.typed;
    EXPECT_LE(w.Text4.DeepestChangeNesting(), 4) << c.typed;
  }
  EXPECT_EQ(w.Label52.Text(), "12");
  // Now twice the period is 2, so a typed "1" is raised to "2".
  w.Text63.SetText("1");
  w.Text4.SetText("1");
  EXPECT_EQ(w.Text4.Text(), "2");
  StartMasterfile();
  w.Text4.SetText("30");
  EXPECT_EQ(w.Text4.Text(), "2");
  EXPECT_EQ(w.Text4.BackColor(), 0x00C0C0C0);
}

TEST_F(MainWindowTest, StepsInALogTimeAreWholeAndAtLeastTwo) {
  // The rules run on each text they show ("1", "2 ", "2": four change events deep); the mirror
  // is told the entry and then, once, the text they settle on.
  std::vector<std::string> seen;
  // The observer stays connected to the end of the test, so the list has to be compared before the
  // next SetText adds to it.
  w.Text64.SetObserver([&](forms::Control& field, forms::Property property) {
    if (property == forms::Property::Text) seen.push_back(field.Text());
  });
  w.Text64.ResetChangeNesting();
  w.Text64.SetText("1.7");
  EXPECT_EQ(seen, (std::vector<std::string>{"1.7", "2"}));
  EXPECT_EQ(w.Text64.DeepestChangeNesting(), 4);
  EXPECT_EQ(program.Timing().stepsPerLogtime, 2);
  EXPECT_EQ(program.Timing().logTimeSeconds, 2 * program.Timing().stepSeconds);
  w.Text64.SetText("5.9");
  EXPECT_EQ(w.Text64.Text(), "5");
  EXPECT_EQ(w.Label147.Text(), "10");
  StartMasterfile();
  w.Text64.SetText("9");
  EXPECT_EQ(program.Timing().stepsPerLogtime, 5);
  EXPECT_EQ(w.Text64.BackColor(), 0x00C0C0C0);
}

TEST_F(MainWindowTest, StepsInALogTimeThatAreNoNumberGetTheStoredCountBack) {
  w.Text64.SetText("3");
  // The unlocked pass must come first, since nothing here undoes StartMasterfile.
  for (bool locked : {false, true}) {
    if (locked) StartMasterfile();
    w.Text64.SetText("abc");
    EXPECT_EQ(w.Text64.Text(), "3") << locked;
    // The tick lets the log time be worked out again from the restored count: 3 steps of 2 seconds
    // give 6.
    Tick();
    EXPECT_EQ(program.Timing().logTimeSeconds, 6) << locked;  // never 0, which logs every step
  }
}

}  // namespace
