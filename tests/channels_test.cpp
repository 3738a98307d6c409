/*
 * Checks the channel scaling, the choice of logged channels, the control law, the timing units and
 * the entry field rules against worked numbers. Many tests are tables walked by one loop, with the
 * input streamed into the failure message so that a failing row can be found. A field rule takes a
 * text and the present state and returns what to show, what to store and whether the field is
 * locked; ExpectRule compares the first two and the tests check the rest. Where one object is used
 * for several calls it carries its state along, so the order of those calls matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/FieldRules.h"
#include "channels/Timing.h"
#include "channels/UnitText.h"
#include "core/ChannelCount.h"
#include "core/NumberText.h"

namespace channels {
// Googletest finds PrintTo through the namespace of its argument, so it has to stand beside
// UnitText and not in the unnamed namespace below. The number 0 is printed differently from a
// text, because Display gives "0" for it and for the text "0" alike, and a failed comparison of
// the two would show equal sides.
void PrintTo(const UnitText& text, std::ostream* out) {
  *out << (text.IsZeroNumber() ? "(number 0)" : '"' + text.Display() + '"');
}
}  // namespace channels

namespace {

using channels::ChannelTable;
using channels::UnitText;

// This is 4096 counts over 10 V: 2048 counts are 5 V, and the top count 4095 is 9.99755859375 V.
constexpr double k12Bit = 409.6;  // counts per volt

// The number 0 displays like the text "0" but is unequal to it, and LogForm puts a blank on both
// sides of it, while a text is logged as it stands. Number also reads a text that ends in its
// point, such as "1234.", a form that cutting a value to a few characters can leave.
TEST(UnitText, TextOrTheNumberZero) {
  EXPECT_EQ(UnitText::ZeroNumber().Display(), "0");
  EXPECT_EQ(UnitText::ZeroNumber().LogForm(), " 0 ");
  EXPECT_EQ(UnitText::ZeroNumber().Number(), 0);
  EXPECT_EQ(UnitText::Text("243.75").LogForm(), "243.75");
  EXPECT_EQ(UnitText::Text("-12.5").Number(), -12.5);
  EXPECT_EQ(UnitText::Text("1234.").Number(), 1234);
  EXPECT_TRUE(UnitText().IsEmpty());
  EXPECT_NE(UnitText::Text("0"), UnitText::ZeroNumber());
}

// The expected values follow (volts - 2) * 81.25, the scaling channel 0 starts with: 2048 counts
// are 5 V, and 3 * 81.25 = 243.75. The text is that value cut, not rounded, to the given number of
// characters with the point counted: 649.80163 becomes "649.80" at 6, and 243.75 becomes "24" at
// 2. The value itself keeps its precision.
TEST(ComputeUnitValues, ChannelZeroWithItsStartScaling) {
  struct Case {
    int count;
    int digits;
    const char* text;  // null: the number 0
    double value;
  } cases[] = {
      {2048, 6, "243.75", 243.75},
      {4095, 6, "649.80", 649.80163574218750},
      {2048, 2, "24", 243.75},
      {819, 6, nullptr, 0},  // 1.99951 V: below the reduced range, the value stays unset
      {820, 11, "0.158691406", 0.15869140625},
  };
  for (const Case& c : cases) {
    ChannelTable table;
    table.channels[0].rawCount = c.count;
    table.ComputeUnitValues(k12Bit, c.digits);
    const channels::Channel& channel = table.channels[0];
    if (c.text) {
      EXPECT_EQ(channel.unitText, UnitText::Text(c.text)) << c.count;
    } else {
      EXPECT_TRUE(channel.unitText.IsZeroNumber()) << c.count;
    }
    EXPECT_DOUBLE_EQ(channel.unitValue, c.value) << c.count;
  }
}

TEST(ComputeUnitValues, BelowRangeKeepsTheLastValueAndZeroCountGivesTheOffset) {
  ChannelTable table;
  table.channels[3].rangeReduction = 1;
  table.channels[3].scaleMultiplicator = 5;
  // (3.00049 - 1) * 5 = 10.00244, which is "10.002" when cut to 6 characters.
  table.channels[3].rawCount = 1229;  // 3.00049 V
  table.ComputeUnitValues(k12Bit, 6);
  EXPECT_EQ(table.channels[3].unitText.Display(), "10.002");
  // 100 counts are about 0.244 V, below the reduction of 1 V. The text turns into the number 0
  // while unitValue keeps 10.0024 from the call before, so the two disagree from here on.
  table.channels[3].rawCount = 100;
  table.ComputeUnitValues(k12Bit, 6);
  EXPECT_TRUE(table.channels[3].unitText.IsZeroNumber());
  EXPECT_NEAR(table.channels[3].unitValue, 10.0024, 1e-3);

  table.channels[5].rangeReduction = -1;
  table.channels[5].scaleMultiplicator = 3;
  table.channels[5].unitOffset = 7;
  // A zero count is a case of its own: the usual formula would give (0 + 1) * 3 + 7 = 10, but the
  // offset 7 alone is expected.
  table.channels[5].rawCount = 0;
  table.ComputeUnitValues(k12Bit, 6);
  EXPECT_EQ(table.channels[5].unitText.Display(), "7");
  // Channels 1..15 start at reduction 0: a zero count is at the range, the number 0.
  EXPECT_TRUE(table.channels[1].unitText.IsZeroNumber());
}

TEST(ComputeUnitValues, AnythingChangedSinceTheLastTimeIsComputedAgain) {
  ChannelTable table;
  channels::Channel& channel = table.channels[1];
  channel.rawCount = 2048;  // 5 V
  // The channel is not reset between calls, so the steps below build on one another.
  const auto computed = [&](double countsPerVolt, int digits) {
    table.ComputeUnitValues(countsPerVolt, digits);
    return channel.unitText.Display();
  };
  EXPECT_EQ(computed(k12Bit, 6), "5");
  channel.scaleMultiplicator = 2.5;
  EXPECT_EQ(computed(k12Bit, 6), "12.5");
  EXPECT_EQ(computed(k12Bit, 2), "12");
  // Twice the counts per volt halves the voltage: 2048 / 819.2 = 2.5 V, times 2.5 is 6.25, cut to
  // "6.".
  EXPECT_EQ(computed(k12Bit * 2, 2), "6.");
  // No input changes here, just the result. A shortcut that compared the inputs alone would leave
  // the foreign text standing.
  channel.unitText = UnitText::Text("written elsewhere");
  EXPECT_EQ(computed(k12Bit * 2, 2), "6.");
  // 4096 / 819.2 is 5 V again, so the value is 5 * 2.5 = 12.5.
  channel.rawCount = 4096;
  EXPECT_EQ(computed(k12Bit * 2, 6), "12.5");
  channel.rangeReduction = 6;
  EXPECT_EQ(computed(k12Bit * 2, 6), "0");  // the number 0
  EXPECT_EQ(channel.unitValue, 12.5);       // kept below the range
}

// A click on a channel n above 0 chooses 0 to n whatever was chosen before, so 5 and then 2 leaves
// 0 to 2. A click on channel 0 chooses it alone, or clears the choice if one stands. That is why
// 3, 0, 0 ends with channel 0: the first 0 clears, the second starts anew.
TEST(SelectLogChannel, ChannelZeroAloneOrChannelsZeroToN) {
  struct Case {
    std::vector<int> clicks;
    std::vector<int> chosen;
    int flag0;
  } cases[] = {
      {{0}, {0}, 1},
      {{0, 0}, {}, 0},
      {{5}, {0, 1, 2, 3, 4, 5}, 1},
      {{5, 0}, {}, 0},  // the counter went from 1 to 2 and was reset
      {{5, 2}, {0, 1, 2}, 1},
      {{15}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 1},
      {{3, 0, 0}, {0}, 1},
  };
  for (const Case& c : cases) {
    ChannelTable table;
    for (int click : c.clicks) table.SelectLogChannel(click);
    std::vector<int> chosen;
    for (int i = 0; i < core::kChannelCount; ++i)
      if (table.IsChosen(i)) chosen.push_back(i);
    EXPECT_EQ(chosen, c.chosen) << c.clicks.size();
    EXPECT_EQ(table.logFlag[0], c.flag0);
    // Index 16 lies one past channel 15, and even the click on 15 must leave it unset.
    EXPECT_EQ(table.logFlag[16], 0);
  }
}

// The correction is deviation / multiplicator * gain: 1.25 / 81.25 * 20 = 0.307692. Invert mode 1
// adds it to the offset 0.249939 and gives 0.557631; mode 0 subtracts it and gives -0.057753. The
// output is then kept between 0 and the maximum, while the correction stays unlimited, as
// 13.846154 shows.
TEST(ControlLaw, OutputFromTheDeviation) {
  constexpr double kMax12 = 9.9975585;
  struct Case {
    double setpoint;
    double processValue;
    int invertMode;
    double correction;
    double output;
  } cases[] = {
      {245, 243.75, 1, 0.307692, 0.557631},
      {245, 243.75, 0, 0.307692, 0},  // -0.057753 limited to 0
      {300, 243.75, 1, 13.846154, kMax12},
      {100, 0, 1, 24.615385, kMax12},  // below range: the output goes to its top
  };
  for (const Case& c : cases) {
    channels::ControlState state;
    state.autoOffset = true;
    state.daOffset = channels::AutoDaOffset(5, kMax12);
    state.masterSetpoint = c.setpoint;
    state.invertMode = c.invertMode;
    double output = channels::ComputeControlOutput(state, c.processValue, 81.25, kMax12);
    EXPECT_NEAR(state.correction, c.correction, 1e-6) << c.setpoint;
    EXPECT_NEAR(output, c.output, 1e-6) << c.setpoint;
    EXPECT_EQ(state.controlOutput, output);
  }
  // 9.9975585 * 5 / 200 = 0.249939, the offset used in the cases above.
  EXPECT_NEAR(channels::AutoDaOffset(5, kMax12), 0.249939, 1e-6);
}

// The second call has setpoint and process value both at 200. The correction from the first call,
// with its deviation of 10, stays in the state and is not replaced by 0, so the state has to live
// on between calls.
TEST(ControlLaw, NoDeviationKeepsThePreviousCorrection) {
  channels::ControlState state;
  state.masterSetpoint = 200;
  channels::ComputeControlOutput(state, 190, 81.25, 9.99);
  double kept = state.correction;
  channels::ComputeControlOutput(state, 200, 81.25, 9.99);
  EXPECT_EQ(state.correction, kept);
}

// A NaN anywhere in the law, in either direction, leaves the output at 0 V, never at NaN.
TEST(ControlLaw, ANaNInputGivesZeroVolts) {
  // A NaN fails every ordered comparison, so a limit made of comparisons can let it through. The
  // checks against 0 below catch that, since NaN == 0 is false.
  const double nan = std::nan("");
  struct Case {
    const char* name;
    double processValue;
    double setpoint;
    double daOffset;
    double multiplicator0;
  } cases[] = {
      {"process value", nan, 245, 0.25, 81.25},
      {"setpoint", 243.75, nan, 0.25, 81.25},
      {"offset", 243.75, 245, nan, 81.25},
      {"multiplicator", 243.75, 245, 0.25, nan},
  };
  for (const Case& c : cases) {
    for (int invertMode : {1, 0}) {
      SCOPED_TRACE(testing::Message() << c.name << ", invert mode " << invertMode);
      channels::ControlState state;
      state.invertMode = invertMode;
      state.masterSetpoint = 245;
      // A sane output above 0 V first.
      channels::ComputeControlOutput(state, invertMode == 1 ? 240 : 250, 81.25, 9.99);
      // With a positive output in the state first, the 0 expected later has to come from the NaN
      // call and not from a fresh state. The first process value lies on the side that drives the
      // output up: 240 is below 245 for mode 1, 250 is above it for mode 0.
      ASSERT_GT(state.controlOutput, 0);
      state.masterSetpoint = c.setpoint;
      state.daOffset = c.daOffset;
      const double output =
          channels::ComputeControlOutput(state, c.processValue, c.multiplicator0, 9.99);
      EXPECT_EQ(output, 0);
      EXPECT_EQ(state.controlOutput, 0);
    }
  }
}

// The gain is 100 divided by the argument, kept to one decimal: 100 / 3 gives 33.3.
TEST(ControlLaw, GainDisplayOneDecimal) {
  EXPECT_EQ(channels::GainDisplay(5), 20);
  EXPECT_EQ(channels::GainDisplay(100), 1);
  EXPECT_EQ(channels::GainDisplay(0.01), 10000);
  EXPECT_DOUBLE_EQ(channels::GainDisplay(3), 33.3);
}

// The state is noted after each click, so the first entry is what a single click leaves. Offset
// mode is still false then and turns true on the second click, whereas the link is on after the
// first.
TEST(ControlLaw, ClickCountersKeepTheShownStateOnTheFirstClick) {
  channels::ControlState state;
  std::vector<int> directions;
  for (int i = 0; i < 4; ++i) {
    channels::ClickDirection(state);
    directions.push_back(state.invertMode);
  }
  EXPECT_EQ(directions, (std::vector<int>{1, 0, 1, 0}));
  std::vector<bool> offsets;
  for (int i = 0; i < 3; ++i) {
    channels::ClickOffsetMode(state);
    offsets.push_back(state.autoOffset);
  }
  EXPECT_EQ(offsets, (std::vector<bool>{false, true, false}));
  std::vector<int> links;
  for (int i = 0; i < 3; ++i) {
    channels::ClickLink(state, false);
    links.push_back(state.linkOn);
  }
  // The link stands at 1 after three clicks, so a plain fourth click would turn it off. With true
  // as the second argument it stays on.
  channels::ClickLink(state, true);
  links.push_back(state.linkOn);
  EXPECT_EQ(links, (std::vector<int>{1, 0, 1, 1}));
}

// The first caption is read before any click. "seconds" belongs to the start state: the cycle goes
// on from "hours" to "sec" and from there to "min", without coming back to the start.
TEST(Timing, StepUnitCycleAndMinimumStepTime) {
  channels::TimingState timing;
  std::vector<std::string> captions{timing.Unit().caption};
  for (int i = 0; i < 4; ++i) {
    timing.NextStepUnit();
    captions.push_back(timing.Unit().caption);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"seconds", "min", "hours", "sec", "min"}));
  // The minimum is twice the sample period in milliseconds, rounded up to whole seconds: 2 * 700
  // ms is 1.4 s and gives 2, 2 * 200 ms is 0.4 s and gives 1.
  EXPECT_EQ(channels::MinimumStepTime(200), 1);
  EXPECT_EQ(channels::MinimumStepTime(1000), 2);
  EXPECT_EQ(channels::MinimumStepTime(700), 2);
  EXPECT_EQ(channels::MinimumStepTime(11000), 22);
}

// A field rule's answer for one text: what the field shows (null: nothing new) and what is stored.
struct RuleCase {
  const char* text;
  const char* shown;
  // Empty means that nothing is stored, which is not the same as storing 0.
  std::optional<double> stored;
};

// A missing text becomes "(none)" on both sides, so a null pointer does not reach the string
// comparison. Stored values are compared exactly. The lock, the timing and a raised step time are
// left to the calling test.
void ExpectRule(const RuleCase& c, const channels::FieldResult& result) {
  EXPECT_EQ(result.show.value_or("(none)"), c.shown ? c.shown : "(none)") << c.text;
  EXPECT_EQ(result.store, c.stored) << c.text;
}

TEST(FieldRules, ClampedPutsBackClampsOrStores) {
  // A limit carries its own text, which is shown as written: -1 shows "0.00" and not "0". Both
  // limits belong to the range, so 0 and 10 are stored, while a value outside is not.
  const channels::FieldLimit low{0, "0.00"}, high{10, "10"};
  const struct {
    std::optional<double> value;
    RuleCase expected;
  } cases[] = {
      {std::nullopt, {"(no number)", "7.5", std::nullopt}},
      {-1, {"-1", "0.00", std::nullopt}},
      {11, {"11", "10", std::nullopt}},
      {0, {"0", nullptr, 0}},
      {10, {"10", nullptr, 10}},
      {3.25, {"3.25", nullptr, 3.25}},
  };
  // Clamped gets the number, so the text in the row serves just as the label of a failure.
  for (const auto& c : cases) ExpectRule(c.expected, channels::Clamped(c.value, 7.5, low, high));
}

// Whole numbers from 2 to 11 are taken, and 4 is the present value that is put back when there is
// no number. 1e400 counts as too large and shows "11". A fraction is dropped in the stored value
// while the field keeps what was typed: "7.8" stores 7.
TEST(FieldRules, DigitsEntry) {
  const RuleCase cases[] = {
      {"abc", "4", std::nullopt}, {"", "4", std::nullopt},       {"1.9", "2", std::nullopt},
      {"12", "11", std::nullopt}, {"1e400", "11", std::nullopt}, {"2", nullptr, 2},
      {"11", nullptr, 11},        {"7.8", nullptr, 7},           {" 9 ", nullptr, 9},
  };
  for (const RuleCase& c : cases) ExpectRule(c, channels::DigitsEntry(c.text, 4));
}

// Leaving the field brings its text in line with the stored number, "7.8" becoming "7", and stores
// nothing itself. A text without a number is left as it is.
TEST(FieldRules, DigitsLeave) {
  const RuleCase cases[] = {
      {"7.8", "7", std::nullopt}, {"7", "7", std::nullopt}, {"x", nullptr, std::nullopt}};
  for (const RuleCase& c : cases) ExpectRule(c, channels::DigitsLeave(c.text));
}

TEST(FieldRules, HysteresisEntry) {
  channels::ControlState control;
  control.hysteresis = 5;
  // Taken on leaving, so a limit shown is stored at once.
  const RuleCase cases[] = {
      {"x", "5", std::nullopt}, {"250", "100", 100},     {"0.001", "0.01", 0.01},
      {"-3", "0.01", 0.01},     {"12.5", nullptr, 12.5}, {"100", nullptr, 100},
  };
  for (const RuleCase& c : cases) {
    channels::FieldResult result = channels::HysteresisEntry(c.text, control);
    ExpectRule(c, result);
    EXPECT_EQ(result.locked, false) << c.text;
  }
  // A gainManual of 0 locks the field: the valid entry 12.5 is answered with the present 5 and not
  // stored.
  control.gainManual = 0;
  channels::FieldResult locked = channels::HysteresisEntry("12.5", control);
  ExpectRule({"12.5", "5", std::nullopt}, locked);
  EXPECT_EQ(locked.locked, true);
}

TEST(FieldRules, DaOffsetEntry) {
  channels::ControlState control;
  // 0 to the maximum output, as the other volt fields; what is shown is what is used.
  const RuleCase manual[] = {
      {"1.5", nullptr, 1.5},   {"2.5V", nullptr, 2.5},  {"x", "0", 0},
      {"1e400", "9.99", 9.99}, {"1e308", "9.99", 9.99}, {"9.991", "9.99", 9.99},
      {"9.99", nullptr, 9.99}, {"0", nullptr, 0},       {"0V", nullptr, 0},
      {"-0.5", "0", 0},        {"-1e999", "0", 0},      {"V2", "0", 0},
      {"", nullptr, 0},        {"  ", nullptr, 0},
  };
  // The number at the front of the text counts, so "2.5V" gives 2.5, while "V2" starts with none
  // and gives 0. A blank field stores 0 without showing it, so a cleared field stays empty.
  for (const RuleCase& c : manual) {
    channels::FieldResult result = channels::DaOffsetEntry(c.text, control, 9.99);
    ExpectRule(c, result);
    EXPECT_EQ(result.locked, false) << c.text;
    // The text shown runs the rule again: it settles there, on the value already taken.
    if (!result.show) continue;
    // For "x" the first run shows "0" and stores 0; the second run, on "0", must show nothing and
    // store 0 again. A rule that kept showing texts would keep running.
    channels::FieldResult again = channels::DaOffsetEntry(*result.show, control, 9.99);
    EXPECT_EQ(again.show, std::nullopt) << c.text;
    EXPECT_EQ(again.store, result.store) << c.text;
  }
  // The top as the card's maximum reads back, all of its digits.
  ExpectRule({"20", "9.9993896", 9.9993896}, channels::DaOffsetEntry("20", control, 9.9993896));
  control.autoOffset = true;
  const double offset = channels::AutoDaOffset(control.hysteresis, 9.99);
  // RuleCase holds a bare pointer, so this string has to outlive the check below.
  const std::string shown = core::NumberText(offset);
  channels::FieldResult automatic = channels::DaOffsetEntry("1.5", control, 9.99);
  ExpectRule({"1.5", shown.c_str(), offset}, automatic);
  EXPECT_EQ(automatic.locked, true);
}

TEST(FieldRules, SetpointEntry) {
  channels::ControlState control;
  control.masterSetpoint = 40;
  const RuleCase cases[] = {
      {"x", "40", std::nullopt}, {"1e305", "40", std::nullopt}, {"-2", "0", std::nullopt},
      {"0", nullptr, 0},         {"125.5", nullptr, 125.5},
  };
  // 1e305 fits a double and is still refused like a text without a number, with the present 40 put
  // back. -2 shows the limit "0" but stores nothing.
  for (const RuleCase& c : cases) ExpectRule(c, channels::SetpointEntry(c.text, control, 20, 1));
}

TEST(FieldRules, ManualOutputEntry) {
  channels::ControlState control;
  // 12 bits: the top is 10 - 10 / 4096 = 9.99755859375, shown cut to 8 characters; a limit shown
  // is written at once and again by its own entry.
  const RuleCase cases[] = {
      {"x", "1.25", std::nullopt}, {"12", "9.997558", 9.997558},
      {"-1", "0.00", 0},           {"9.9975", nullptr, 9.9975},
      {"0", nullptr, 0},           {"3.3", nullptr, 3.3},
  };
  // 1.25 is the present output, put back for "x". At a limit the stored value is the one the shown
  // text reads as, 9.997558, and not the longer 9.99755859375.
  for (const RuleCase& c : cases) {
    channels::FieldResult result = channels::ManualOutputEntry(c.text, control, 1.25, 6, 12);
    ExpectRule(c, result);
    EXPECT_EQ(result.locked, false) << c.text;
  }
  control.linkOn = 1;
  // With the link on, the entry gives way to the present output, cut to 4 characters: 1.2345678
  // shows as "1.23".
  channels::FieldResult locked = channels::ManualOutputEntry("3.3", control, 1.2345678, 4, 12);
  ExpectRule({"3.3", "1.23", std::nullopt}, locked);
  EXPECT_EQ(locked.locked, true);
}

TEST(FieldRules, StepsPerLogtimeEntry) {
  channels::TimingState timing;
  timing.stepsPerLogtime = 3;
  const RuleCase putBack[] = {{"x", "3", std::nullopt}, {"1e400", "3", std::nullopt}};
  for (const RuleCase& c : putBack) {
    channels::FieldResult result = channels::StepsPerLogtimeEntry(c.text, timing, false);
    ExpectRule(c, result);
    // No value differs from false here: the rule says nothing about the lock when it puts the old
    // number back.
    EXPECT_EQ(result.locked, std::nullopt) << c.text;
  }
  // "2 " is not its number's text, so the rule settles on "2" when it runs again.
  const RuleCase open[] = {
      {"4.5", "4", std::nullopt},
      {"1", "2 ", std::nullopt},
      {"2 ", "2", std::nullopt},
      {"5", nullptr, 5},
  };
  // A number is stored once the text is exactly that of a whole number in range. An entry of 1
  // therefore goes over "2 " to "2" before it is taken.
  for (const RuleCase& c : open) {
    channels::FieldResult result = channels::StepsPerLogtimeEntry(c.text, timing, false);
    ExpectRule(c, result);
    EXPECT_EQ(result.locked, false) << c.text;
  }
  channels::FieldResult locked = channels::StepsPerLogtimeEntry("5", timing, true);
  ExpectRule({"5", "3", std::nullopt}, locked);
  EXPECT_EQ(locked.locked, true);
  // A step of 0 seconds locks the field even though the last argument is false.
  timing.stepSeconds = 0;
  EXPECT_EQ(channels::StepsPerLogtimeEntry("5", timing, false).locked, true);
}

TEST(FieldRules, SampleRateEntry) {
  channels::TimingState timing;
  timing.sampleRateMilliseconds = 1500;
  timing.stepTimeNumber = 5;
  // The logger stopped: a step time below twice the period is raised first, whatever the period
  // then shows or stores.
  const struct {
    const char* stepTime;
    RuleCase expected;
    const char* stepTimeFirst;
  } stopped[] = {
      {"5", {"x", "1.5", std::nullopt}, nullptr},
      {"5", {"1e400", "1.5", std::nullopt}, nullptr},
      {"5", {"0.1", "0.2", std::nullopt}, nullptr},
      {"5", {"12", "11", std::nullopt}, "24"},
      {"5", {"2.5", nullptr, 2500}, nullptr},
      {"5", {"0.2004", nullptr, 200}, nullptr},
      {"5", {"2.6", nullptr, 2600}, "6"},
      {"4 s", {"2.25", nullptr, 2250}, "5"},
      {"x", {"1", nullptr, 1000}, "2"},
  };
  // The step time must be at least twice the typed period, rounded up: 2 * 2.6 = 5.2 raises 5 to
  // 6, while 2 * 2.5 = 5 fits. The raise uses the period before it is limited, so 12 gives 24
  // although the field then shows "11". A step time of "4 s" counts as 4, and "x" is replaced too.
  // The period is stored in milliseconds.
  for (const auto& c : stopped) {
    channels::FieldResult result =
        channels::SampleRateEntry(c.expected.text, c.stepTime, timing, false);
    ExpectRule(c.expected, result);
    EXPECT_EQ(result.stepTimeFirst.value_or("(none)"), c.stepTimeFirst ? c.stepTimeFirst : "(none)")
        << c.expected.text;
  }
  // The logger running: at most half the step time as it stands; the step time is not touched.
  const RuleCase running[] = {
      {"x", "1.5", std::nullopt}, {"3", "2.5", std::nullopt}, {"0.1", "0.2", std::nullopt},
      {"2.5", nullptr, 2500},     {"1", nullptr, 1000},
  };
  for (const RuleCase& c : running) {
    // The step time text "1" has no effect while running. The limit comes from stepTimeNumber,
    // half of 5, so 2.5 passes and 3 shows "2.5".
    channels::FieldResult result = channels::SampleRateEntry(c.text, "1", timing, true);
    ExpectRule(c, result);
    EXPECT_EQ(result.stepTimeFirst, std::nullopt) << c.text;
  }
}

TEST(FieldRules, StepTimeEntry) {
  channels::TimingState timing;
  timing.sampleRateMilliseconds = 1500;
  timing.stepTimeNumber = 7;
  timing.stepsPerLogtime = 3;
  // Twice 1.5 s is 3; 2.5 is below it and shows the whole minimum.
  const RuleCase cases[] = {
      {"x", nullptr, std::nullopt},
      {"", nullptr, std::nullopt},
      {"1e400", "7", std::nullopt},
      {"2.5", "3", std::nullopt},
      {"4.5", "4", std::nullopt},
      {" 4", "4", std::nullopt},
      {"3", nullptr, 3},
      {"12", nullptr, 12},
  };
  // " 4" holds a valid number but is first shown as "4" and not stored, since the text has to
  // match the number. "x" and the empty text get no answer, while 1e400 puts back the present 7.
  for (const RuleCase& c : cases) {
    channels::FieldResult result = channels::StepTimeEntry(c.text, timing, false);
    ExpectRule(c, result);
    EXPECT_EQ(result.locked, false) << c.text;
    // The new timing comes along exactly when a number is stored, so it has to be checked before
    // it is read.
    EXPECT_EQ(result.timing.has_value(), c.stored.has_value()) << c.text;
  }
  timing.stepUnitCounter = 1;  // minutes
  channels::FieldResult taken = channels::StepTimeEntry("5", timing, false);
  ASSERT_TRUE(taken.timing);
  EXPECT_EQ(taken.timing->stepTimeNumber, 5);
  // 5 minutes are 300 seconds, and 3 steps of that make a log time of 900. The sample period and
  // the step count pass through unchanged.
  EXPECT_EQ(taken.timing->stepSeconds, 300);
  EXPECT_EQ(taken.timing->logTimeSeconds, 900);
  EXPECT_EQ(taken.timing->sampleRateMilliseconds, 1500);
  EXPECT_EQ(taken.timing->stepsPerLogtime, 3);
  channels::FieldResult locked = channels::StepTimeEntry("5", timing, true);
  ExpectRule({"5", "7", std::nullopt}, locked);
  EXPECT_EQ(locked.locked, true);
  EXPECT_FALSE(locked.timing);
}

TEST(FieldRules, StepUnitClick) {
  channels::TimingState timing;
  const struct {
    int counter;
    int nextCounter;
  } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 1}};
  for (const auto& c : cases) {
    timing.stepUnitCounter = c.counter;
    // The expected caption is taken from a copy with the next counter, so this test holds whatever
    // the captions are.
    channels::TimingState next = timing;
    next.stepUnitCounter = c.nextCounter;
    channels::FieldResult result = channels::StepUnitClick(timing, false);
    EXPECT_EQ(result.show, next.Unit().caption) << c.counter;
    EXPECT_EQ(result.locked, false) << c.counter;
    ASSERT_TRUE(result.timing) << c.counter;
    EXPECT_EQ(result.timing->stepUnitCounter, c.nextCounter) << c.counter;
    // The number stays while its unit changes, so a step of 5 seconds becomes one of 5 minutes.
    EXPECT_EQ(result.timing->stepTimeNumber, timing.stepTimeNumber) << c.counter;
  }
  timing.stepUnitCounter = 1;
  channels::FieldResult locked = channels::StepUnitClick(timing, true);
  // A click has no typed text to put back, so the locked answer shows nothing, unlike that of the
  // entry fields.
  EXPECT_EQ(locked.show, std::nullopt);
  EXPECT_EQ(locked.locked, true);
  EXPECT_FALSE(locked.timing);
}

TEST(FieldRules, ScalingEntry) {
  channels::Channel channel;  // offset 0, reduction 0, multiplicator 1
  channel.unitOffset = 2;
  // The member pointer tells the rule which field of the channel is meant. The text put back comes
  // from that field: "2" for the offset, "1" for the multiplicator.
  const auto offset = &channels::Channel::unitOffset;
  const auto multiplicator = &channels::Channel::scaleMultiplicator;
  const RuleCase offsets[] = {{"x", "2", std::nullopt},
                              {"", "2", std::nullopt},
                              {"1e308", nullptr, 1e308},
                              {"-3.5", nullptr, -3.5},
                              {"1e400", "2", std::nullopt}};
  // 1e308 passes as an offset, but as a multiplicator, further down, it would make 1e309 at 10 V,
  // more than a double can hold.
  for (const RuleCase& c : offsets) {
    channels::FieldResult result = channels::ScalingEntry(c.text, channel, offset, true, false);
    ExpectRule(c, result);
    EXPECT_EQ(result.locked, false) << c.text;
    // Another channel's colour never changes.
    EXPECT_EQ(channels::ScalingEntry(c.text, channel, offset, false, false).locked, std::nullopt);
  }
  // Readings beyond any number and the process channel's zero gain are refused.
  ExpectRule({"1e308", "1", std::nullopt},
             channels::ScalingEntry("1e308", channel, multiplicator, false, false));
  // The control law divides by the process channel's multiplicator, so 0 is put back there while
  // another channel takes it.
  ExpectRule({"0", "1", std::nullopt},
             channels::ScalingEntry("0", channel, multiplicator, true, false));
  ExpectRule({"0", nullptr, 0}, channels::ScalingEntry("0", channel, multiplicator, false, false));
  // Locked while logging: the process channel keeps its value, the others take entries.
  channels::FieldResult locked = channels::ScalingEntry("5", channel, offset, true, true);
  ExpectRule({"5", "2", std::nullopt}, locked);
  EXPECT_EQ(locked.locked, true);
  ExpectRule({"5", nullptr, 5}, channels::ScalingEntry("5", channel, offset, false, true));
}

TEST(FieldRules, MaximumEntry) {
  channels::Channel channel;
  channel.unitOffset = 10;
  channel.rangeReduction = 2;      // a span of 8 V
  channel.scaleMultiplicator = 5;  // 50 units at 10 V
  const RuleCase cases[] = {
      {"50", nullptr, std::nullopt},  // the maximum as shown is no entry
      {"90", "10", 10},
      {"12", "0.25", 0.25},
      {"x", "5", std::nullopt},
      {"1e400", "5", std::nullopt},
      {"10", "0", 0},
  };
  // The multiplicator is (maximum - offset) / span: (90 - 10) / 8 = 10 and (12 - 10) / 8 = 0.25. A
  // maximum equal to the offset gives 0. The present maximum is 10 + 8 * 5 = 50, so "50" changes
  // nothing.
  for (const RuleCase& c : cases) ExpectRule(c, channels::MaximumEntry(c.text, channel, 5, false));
  // Shown as its number text and stored as shown.
  channels::FieldResult third = channels::MaximumEntry("10.1", channel, 5, false);
  // Both have to be present before they are dereferenced. 0.1 / 8 has no exact binary form, so the
  // test asks that the shown text reads back as the stored value instead of naming a number.
  ASSERT_TRUE(third.show && third.store);
  EXPECT_EQ(core::ReadNumber(*third.show), *third.store);
  ExpectRule({"90", "5", std::nullopt}, channels::MaximumEntry("90", channel, 0, false));
  channel.rangeReduction = 10;  // no span: no multiplicator reaches any maximum
  ExpectRule({"90", "5", std::nullopt}, channels::MaximumEntry("90", channel, 5, false));
  channels::FieldResult locked = channels::MaximumEntry("90", channel, 5, true);
  EXPECT_EQ(locked.locked, true);
  EXPECT_EQ(locked.store, std::nullopt);
}

}  // namespace
