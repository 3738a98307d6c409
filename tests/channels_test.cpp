#include <gtest/gtest.h>

#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/Timing.h"
#include "channels/UnitText.h"
#include "core/ChannelCount.h"

namespace channels {
void PrintTo(const UnitText& text, std::ostream* out) {
  *out << (text.IsZeroNumber() ? "(number 0)" : '"' + text.Display() + '"');
}
}  // namespace channels

namespace {

using channels::ChannelTable;
using channels::UnitText;

constexpr double k12Bit = 409.6;  // counts per volt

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
  table.channels[3].rawCount = 1229;  // 3.00049 V
  table.ComputeUnitValues(k12Bit, 6);
  EXPECT_EQ(table.channels[3].unitText.Display(), "10.002");
  table.channels[3].rawCount = 100;
  table.ComputeUnitValues(k12Bit, 6);
  EXPECT_TRUE(table.channels[3].unitText.IsZeroNumber());
  EXPECT_NEAR(table.channels[3].unitValue, 10.0024, 1e-3);

  table.channels[5].rangeReduction = -1;
  table.channels[5].scaleMultiplicator = 3;
  table.channels[5].unitOffset = 7;
  table.channels[5].rawCount = 0;
  table.ComputeUnitValues(k12Bit, 6);
  EXPECT_EQ(table.channels[5].unitText.Display(), "7");
  // Channels 1..15 start at reduction 0: a zero count is at the range, the number 0.
  EXPECT_TRUE(table.channels[1].unitText.IsZeroNumber());
}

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
    EXPECT_EQ(table.logFlag[16], 0);
  }
}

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
  EXPECT_NEAR(channels::AutoDaOffset(5, kMax12), 0.249939, 1e-6);
}

TEST(ControlLaw, NoDeviationKeepsThePreviousCorrection) {
  channels::ControlState state;
  state.masterSetpoint = 200;
  channels::ComputeControlOutput(state, 190, 81.25, 9.99);
  double kept = state.correction;
  channels::ComputeControlOutput(state, 200, 81.25, 9.99);
  EXPECT_EQ(state.correction, kept);
}

TEST(ControlLaw, GainDisplayOneDecimal) {
  EXPECT_EQ(channels::GainDisplay(5), 20);
  EXPECT_EQ(channels::GainDisplay(100), 1);
  EXPECT_EQ(channels::GainDisplay(0.01), 10000);
  EXPECT_DOUBLE_EQ(channels::GainDisplay(3), 33.3);
}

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
  channels::ClickLink(state, true);
  links.push_back(state.linkOn);
  EXPECT_EQ(links, (std::vector<int>{1, 0, 1, 1}));
}

TEST(Timing, StepUnitCycleAndMinimumStepTime) {
  channels::TimingState timing;
  std::vector<std::string> captions{timing.Unit().caption};
  for (int i = 0; i < 4; ++i) {
    timing.NextStepUnit();
    captions.push_back(timing.Unit().caption);
  }
  EXPECT_EQ(captions, (std::vector<std::string>{"seconds", "min", "hours", "sec", "min"}));
  EXPECT_EQ(channels::MinimumStepTime(200), 1);
  EXPECT_EQ(channels::MinimumStepTime(1000), 2);
  EXPECT_EQ(channels::MinimumStepTime(700), 2);
  EXPECT_EQ(channels::MinimumStepTime(11000), 22);
}

}  // namespace
