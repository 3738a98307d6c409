/*
 * Exercises port I/O against a simulated converter card, mostly through helpers that follow the
 * 14-bit card's protocol: select, clear, wait, read the high byte, read the low byte. The card
 * gets its clock as a callback, so a test moves time by changing the variable the callback
 * returns. Fixed counts give an input a known value where exact bytes matter, while an attached
 * vessel closes the loop from the DA output back to the inputs. The vessel model, its random
 * numbers, the parser for timed faults and the wording of a refused port access are also tested on
 * their own.
 */
#include "portio/PortIo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string_view>

#include "portio/CardFault.h"
#include "portio/DirectPortIo.h"
#include "portio/Mt19937.h"
#include "portio/NormalDraws.h"
#include "portio/RecordingPortIo.h"
#include "portio/SimulatedCard.h"
#include "portio/VesselPlant.h"

namespace {

using portio::PortAccess;

// The recorder wraps another port and logs a read together with the byte it returned, so the log
// can be compared with what the caller saw.
TEST(RecordingPortIo, KeepsEveryAccessInOrderAndPassesItOn) {
  portio::SimulatedCard card("S8", [] { return std::int64_t{0}; });
  card.SetFixedCount(2, 77);
  portio::RecordingPortIo recorder(card);
  recorder.agOutp(368, 2);
  recorder.agOutp(368, 0);
  int high = recorder.Aginp(368);
  int low = recorder.Aginp(369);
  EXPECT_EQ(low, 77);
  // The expected list reuses high instead of a literal: the test asks only that the logged byte
  // equals the one handed back, whatever port 368 answers.
  EXPECT_EQ(recorder.Accesses(), (std::vector<PortAccess>{{PortAccess::Kind::Out, 368, 2},
                                                          {PortAccess::Kind::Out, 368, 0},
                                                          {PortAccess::Kind::In, 368, high},
                                                          {PortAccess::Kind::In, 369, 77}}));
  // The text of a write carries its value, that of a read only its port, although the entry for
  // the read also holds 77.
  EXPECT_EQ(portio::RecordingPortIo::Describe(recorder.Accesses()[0]), "out 368 2");
  EXPECT_EQ(portio::RecordingPortIo::Describe(recorder.Accesses()[3]), "in 369");
}

// Values are clamped, not masked: keeping just the low eight bits would turn 256 into 0 and -1
// into 255.
TEST(PortByte, AValueAbove255IsWrittenAs255) {
  EXPECT_EQ(portio::PortByte(256), 255);
  EXPECT_EQ(portio::PortByte(255), 255);
  EXPECT_EQ(portio::PortByte(0), 0);
  EXPECT_EQ(portio::PortByte(-1), 0);
}

// One conversion of channel 5 by the 14-bit card's own protocol.
struct Reading {
  int high;
  int low;
};
// The order matters: select the channel on 368, clear on 369, then poll 380 and 376 often enough
// before the data ports are read. The wait counts are parameters so that a test can cut the
// polling short and see an unfinished conversion.
Reading ConvertS14(portio::PortIo& card, int lowWaits = 8, int highWaits = 8) {
  card.agOutp(368, 5);
  card.agOutp(369, 0);
  for (int i = 0; i < lowWaits; ++i) card.Aginp(380);
  for (int i = 0; i < highWaits; ++i) card.Aginp(376);
  int high = card.Aginp(371);
  return {high, card.Aginp(370)};
}

TEST(SimulatedCard, HighByteCarriesOnesAboveTheResolution) {
  portio::SimulatedCard card("S14", [] { return std::int64_t{0}; });
  card.SetFixedCount(5, 0x1234);
  Reading reading = ConvertS14(card);
  // 14 bits leave six data bits in the high byte; the two unused bits read as ones. So 0x1234
  // gives 0x12 with 0xC0 on top, that is 0xD2, and a low byte of 0x34.
  EXPECT_EQ(reading.high, 0xC0 | 0x12);
  EXPECT_EQ(reading.low, 0x34);
  card.SetFixedCount(5, 1 << 20);  // beyond the converter: its top count
  reading = ConvertS14(card);
  // The mask drops the two unused bits before the count is put together: 63 * 256 + 255 = 16383,
  // the highest 14-bit count.
  EXPECT_EQ((reading.high & 0x3F) * 256 + reading.low, 16383);
}

TEST(SimulatedCard, AConversionNotWaitedForReadsAsAnEmptyBus) {
  portio::SimulatedCard card("S14", [] { return std::int64_t{0}; });
  card.SetFixedCount(5, 100);
  // Two reads of 376 short of the eight needed, the conversion is not done, so the fixed count of
  // 100 must not show through in either byte.
  Reading reading = ConvertS14(card, 8, 6);  // the 12-bit card's shorter wait
  EXPECT_EQ(reading.high, 0xFF);
  EXPECT_EQ(reading.low, 0xFF);
  EXPECT_EQ(card.Aginp(632), 0xFF);  // not this card's port at all
}

// The "12" card sits at 632 to 639 and the 14-bit sweep uses 368 to 380, so no access meets it and
// the fixed count of 1000 stays unseen.
TEST(SimulatedCard, AnotherCardTypesSweepGetsAllOnes) {
  portio::SimulatedCard card("12", [] { return std::int64_t{0}; });
  card.SetFixedCountAll(1000);
  Reading reading = ConvertS14(card);
  EXPECT_EQ(reading.high, 0xFF);
  EXPECT_EQ(reading.low, 0xFF);
}

// The low byte alone must not move the output, or the voltage would pass through a mix of old and
// new bytes. Writing the high byte puts both in force: 15 * 256 + 255 = 4095 of 4096 steps over 10
// V.
TEST(SimulatedCard, LatchesTheDaPairWhenTheHighByteArrives) {
  portio::SimulatedCard card("12", [] { return std::int64_t{0}; });
  card.agOutp(638, 256);  // written as 255
  EXPECT_EQ(card.DaVolts(), 0);
  card.agOutp(639, 15);
  EXPECT_EQ(card.DaLowByte(), 255);
  EXPECT_EQ(card.DaHighByte(), 15);
  EXPECT_DOUBLE_EQ(card.DaVolts(), 4095 * 10.0 / 4096);
}

// Once a conversion of count 0 is done, only the data and status ports answer; every other port,
// however near the card's own, reads as an empty bus and takes writes without effect.
TEST(SimulatedCard, OnlyItsOwnPortsAnswer) {
  struct Registers {
    std::int16_t select, clear, lowWait, highWait, daLow, daHigh;
  };
  // Each row gives a card's registers, the polls its conversion needs and the bytes expected at
  // count 0. The high data byte shows the resolution: 0xF0 for the 12-bit cards with four unused
  // bits, 0xC0 for 14 bits with two. The S8 row needs no polling and has a single data port.
  const struct {
    const char* type;
    Registers r;
    int lowWaits, highWaits;
    std::map<int, int> answers;  // port -> byte
  } cases[] = {
      {"S8", {368, 368, 369, 368, 372, 373}, 0, 0, {{369, 0x00}}},
      {"12", {632, 635, 636, 637, 638, 639}, 5, 9, {{633, 0}, {634, 0xF0}, {636, 0}, {637, 0}}},
      {"S12", {368, 369, 378, 380, 372, 373}, 8, 6, {{370, 0}, {371, 0xF0}, {378, 0}, {380, 0}}},
      {"S14", {368, 369, 380, 376, 372, 373}, 8, 8, {{370, 0}, {371, 0xC0}, {380, 0}, {376, 0}}},
  };
  for (const auto& c : cases) {
    portio::SimulatedCard card(c.type, [] { return std::int64_t{0}; });
    card.SetFixedCountAll(0);
    card.agOutp(c.r.select, 3);
    card.agOutp(c.r.clear, 0);
    for (int i = 0; i < c.lowWaits; ++i) card.Aginp(c.r.lowWait);
    for (int i = 0; i < c.highWaits; ++i) card.Aginp(c.r.highWait);
    // Ports whose writes may have an effect. They are left out of the stray writes below, since
    // writing to them could start another conversion or change the DA output.
    const std::set<int> own = {c.r.select,   c.r.clear, c.r.lowWait,
                               c.r.highWait, c.r.daLow, c.r.daHigh};
    // The counter is an int on purpose: a 16-bit one could never exceed INT16_MAX, so the loop
    // would not end. The cast in the body gives the card the 16-bit port.
    for (int port = INT16_MIN; port <= INT16_MAX; ++port) {
      const auto answer = c.answers.find(port);
      const int expected = answer == c.answers.end() ? 0xFF : answer->second;
      ASSERT_EQ(card.Aginp(static_cast<std::int16_t>(port)), expected) << c.type << " " << port;
      if (!own.count(port) && answer == c.answers.end())
        card.agOutp(static_cast<std::int16_t>(port), 7);
    }
    // The sweep has written 7 to the ports outside the card's own. DA bytes still at 0 and, below,
    // unchanged answers show that none of those writes was decoded as a register.
    EXPECT_EQ(card.DaLowByte(), 0) << c.type;
    EXPECT_EQ(card.DaHighByte(), 0) << c.type;
    for (const auto& [port, byte] : c.answers)
      EXPECT_EQ(card.Aginp(static_cast<std::int16_t>(port)), byte) << c.type << " " << port;
  }
}

// Clock ticks in one second; the simulated clock counts microseconds.
constexpr std::int64_t kSecond = 1000000;

// The count of one channel by the 14-bit card's protocol.
int CountS14(portio::PortIo& card, int channel) {
  card.agOutp(368, channel);
  card.agOutp(369, 0);
  for (int i = 0; i < 8; ++i) card.Aginp(380);
  for (int i = 0; i < 8; ++i) card.Aginp(376);
  int high = card.Aginp(371) & 0x3F;
  return high * 256 + card.Aginp(370);
}

// The full-scale DA output on the 14-bit card.
void WriteTopOutput(portio::PortIo& card) {
  card.agOutp(372, 0xFF);
  card.agOutp(373, 0x3F);
}

TEST(SimulatedCard, NoiseStaysInItsBandAndTheRangeAndRepeats) {
  using Kind = portio::SensorFault::Kind;
  // The band is the noise voltage in counts, 16384 to 10 V, rounded to the nearest: 0.5 V is 819.2
  // and gives 819, 0.25 V is 409.6 and gives 410. Counts 16380 and 3 lie so near the ends that the
  // range cuts the band, and 0 V must leave the count as it is.
  const struct {
    int count;
    double volts;
    int least, most;  // the counts it may read: the band, cut at the range
  } cases[] = {
      {8000, 0.5, 8000 - 819, 8000 + 819},
      {16380, 1.0, 16380 - 1638, 16383},
      {3, 0.25, 0, 3 + 410},
      {8000, 0, 8000, 8000},
  };
  for (const auto& c : cases) {
    // Builds a new card for each run, so that two equal runs prove the noise starts from the same
    // state and does not depend on what was drawn before.
    auto run = [&c] {
      portio::SimulatedCard card("S14", [] { return std::int64_t{0}; });
      card.SetFixedCount(5, c.count);
      card.SetSensorFault(5, {Kind::Noise, c.volts});
      std::vector<int> counts;
      for (int i = 0; i < 400; ++i) counts.push_back(CountS14(card, 5));
      return counts;
    };
    const std::vector<int> counts = run();
    EXPECT_EQ(counts, run()) << c.count;
    const auto [least, most] = std::minmax_element(counts.begin(), counts.end());
    EXPECT_GE(*least, c.least) << c.count;
    EXPECT_LE(*most, c.most) << c.count;
    // Spread over the band, not a few steps of it.
    EXPECT_LT(*least, c.least + (c.count - c.least) / 4 + 1) << c.count;
    // The highest read must lie in the outer quarter of its half of the band: for 8000 at 0.5 V
    // above 8819 - 204 - 1 = 8614. The extra 1 lets the strict comparison hold when the band has
    // no width, as at 0 V.
    EXPECT_GT(*most, c.most - (c.most - c.count) / 4 - 1) << c.count;
  }
}

// Reads the same inputs at the same times with and without faults. If a fault changed how many
// values are drawn from the vessel's noise, the healthy channels read afterwards would differ.
TEST(SimulatedCard, AFaultOnOneInputLeavesTheVesselsOthersAsTheyWere) {
  auto run = [](bool faults) {
    std::int64_t now = 0;
    portio::SimulatedCard card("S14", [&now] { return now; });
    card.AttachVessel();
    WriteTopOutput(card);
    if (faults) {
      card.SetSensorFault(3, {portio::SensorFault::Kind::Open});
      card.SetSensorFault(4, {portio::SensorFault::Kind::Noise, 2});
    }
    std::vector<int> counts;
    for (; now < 60 * kSecond; now += kSecond)
      for (int channel = 0; channel < 16; ++channel) {
        // The faulty channels are read in both runs too, which keeps the sequence of conversions
        // identical; just their counts are left out of the comparison.
        const int count = CountS14(card, channel);
        if (channel != 3 && channel != 4) counts.push_back(count);
      }
    return counts;
  };
  EXPECT_EQ(run(true), run(false));
}

// Full output all along; the probe's count on AD 0 tells the vessel's temperature.
TEST(SimulatedCard, ABurntOutHeaterHeatsNothingUntilMended) {
  std::int64_t now = 0;
  portio::SimulatedCard card("S14", [&now] { return now; });
  card.AttachVessel();
  WriteTopOutput(card);
  // Moves the clock and then converts channel 0. The calls below go forward in time, because the
  // vessel does not cool or heat backwards.
  auto countAt = [&](int seconds) {
    now = seconds * kSecond;
    return CountS14(card, 0);
  };
  const int cold = countAt(0);
  const int warm = countAt(300);
  // The probe gives 8 V over 650 degrees, about 20 counts a degree, so 2000 counts stand for
  // roughly 100 degrees.
  EXPECT_GT(warm, cold + 2000);
  card.SetHeaterBurntOut(true);
  EXPECT_TRUE(card.HeaterBurntOut());
  EXPECT_DOUBLE_EQ(card.DaVolts(), 16383 * 10.0 / 16384);  // written and read back as ever
  // Writes the output again while the heater is burnt out: the bytes are still latched, yet the
  // vessel must go on cooling.
  WriteTopOutput(card);
  EXPECT_EQ(card.DaHighByte(), 0x3F);
  // It cools towards the room, whatever the output.
  const int cooled = countAt(900);
  EXPECT_LT(cooled, warm - 1000);
  EXPECT_LT(countAt(3 * 3600), cold + 50);
  // No output is written after the mending. The heating that follows comes from the full output
  // still latched on the card.
  card.SetHeaterBurntOut(false);
  EXPECT_GT(countAt(3 * 3600 + 300), cold + 2000);
}

TEST(SimulatedCard, ScheduledFaultsComeAtTheirMinuteFromTheSchedule) {
  using Kind = portio::SensorFault::Kind;
  std::int64_t now = 1000 * kSecond;  // any origin: the minutes count from the schedule
  portio::SimulatedCard card("S14", [&now] { return now; });
  card.SetFixedCount(0, 500);
  card.SetFixedCount(1, 700);
  // Given out of time order, with the mending at 180 s first, so the card must not rely on the
  // order of the list. The two faults at 60 s do depend on it.
  card.ScheduleFaults({{3 * 60 * kSecond, portio::ChannelFault{0, {Kind::Ok}}},
                       {60 * kSecond, portio::ChannelFault{0, {Kind::High}}},
                       {60 * kSecond, portio::ChannelFault{0, {Kind::Open}}},
                       {90 * kSecond, portio::HeaterFault{true}},
                       {120 * kSecond, portio::ChannelFault{1, {Kind::Stuck}}}});
  // The seconds lie on both sides of a change, 59 and 60, 119 and 120, 179 and 180, to pin each
  // fault to its exact time.
  const struct {
    int second;
    int channel0;
    bool burntOut;
  } reads[] = {
      {59, 500, false}, {60, 0, false},  // of two faults at one time the later given stays
      {119, 0, true},   {120, 0, true}, {179, 0, true}, {180, 500, true},
  };
  for (const auto& read : reads) {
    now = (1000 + read.second) * kSecond;
    // Gives channel 1 a new count before each read. With a constant input, a stuck channel could
    // not be told from a live one.
    card.SetFixedCount(1, 700 + read.second);
    const int first = CountS14(card, 0);
    EXPECT_EQ(first, read.channel0) << read.second;
    EXPECT_EQ(card.HeaterBurntOut(), read.burntOut) << read.second;
    // Stuck from 120 s on: the count of channel 1's last read, at 119 s.
    EXPECT_EQ(CountS14(card, 1), read.second < 120 ? 700 + read.second : 819) << read.second;
  }
}

TEST(ParseTimedFault, TheFaultsAndTheirMinutes) {
  using Kind = portio::SensorFault::Kind;
  using portio::ChannelFault;
  using portio::HeaterFault;
  constexpr std::int64_t kMinute = 60 * kSecond;
  // Minutes may be fractions: 0.1 is 6 s and 1.25 is 75 s. For the heater, "off" means burnt out,
  // hence HeaterFault{true}, and "on" mends it.
  const struct {
    std::string_view text;
    portio::TimedFault fault;
  } good[] = {
      {"0:open@10", {10 * kMinute, ChannelFault{0, {Kind::Open}}}},
      {"15:high@5", {5 * kMinute, ChannelFault{15, {Kind::High}}}},
      {"0:stuck@2", {2 * kMinute, ChannelFault{0, {Kind::Stuck}}}},
      {"3:noise=0.5@3", {3 * kMinute, ChannelFault{3, {Kind::Noise, 0.5}}}},
      {"0:noise=0@0", {0, ChannelFault{0, {Kind::Noise, 0}}}},
      {"0:ok@20", {20 * kMinute, ChannelFault{0, {Kind::Ok}}}},
      {"heater:off@10", {10 * kMinute, HeaterFault{true}}},
      {"heater:on@0.1", {6 * kSecond, HeaterFault{false}}},
      {"7:open@1.25", {75 * kSecond, ChannelFault{7, {Kind::Open}}}},
  };
  for (const auto& c : good) {
    std::string error;
    std::optional<portio::TimedFault> fault = portio::ParseTimedFault(c.text, error);
    ASSERT_TRUE(fault) << c.text << ": " << error;
    EXPECT_EQ(*fault, c.fault) << c.text;
  }
  // The message must name the part that is wrong. "0:open@1@2" is blamed on the kind, not the
  // minutes: the last @ splits the text, leaving "open@1" as the kind. "1e12" is a valid number,
  // but that many minutes in microseconds, 6e19, do not fit in 64 bits.
  const struct {
    std::string_view text;
    std::string_view error;  // a part of it
  } bad[] = {
      {"", "not CH:KIND@MINUTES"},
      {"0:open", "not CH:KIND@MINUTES"},
      {"open@10", "not CH:KIND@MINUTES"},
      {"0@1:open", "not CH:KIND@MINUTES"},
      {"0:open@", "MINUTES"},
      {"0:open@-1", "MINUTES"},
      {"0:open@ten", "MINUTES"},
      {"0:open@inf", "MINUTES"},
      {"0:open@1e12", "MINUTES"},
      {"16:open@1", "0..15 or heater"},
      {"-1:open@1", "0..15 or heater"},
      {"+1:open@1", "0..15 or heater"},
      {"x:open@1", "0..15 or heater"},
      {":open@1", "0..15 or heater"},
      {"0:shut@1", "open, high, stuck, noise=VOLTS or ok"},
      {"0:open=1@1", "open, high, stuck, noise=VOLTS or ok"},
      {"0:@1", "open, high, stuck, noise=VOLTS or ok"},
      {"0:open@1@2", "open, high, stuck, noise=VOLTS or ok"},
      {"0:noise@1", "noise=VOLTS"},
      {"0:noise=@1", "volts from 0 on"},
      {"0:noise=-0.5@1", "volts from 0 on"},
      {"0:noise=1V@1", "volts from 0 on"},
      {"heater:broken@1", "off or on"},
      {"heater:@1", "off or on"},
  };
  for (const auto& c : bad) {
    std::string error;
    EXPECT_FALSE(portio::ParseTimedFault(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
  }
}

TEST(SimulatedCard, RejectsUnknownTypes) {
  // An unknown type stops the construction with an exception, while IsKnownType lets a caller ask
  // first without one.
  EXPECT_THROW(portio::SimulatedCard("S16", [] { return std::int64_t{0}; }), std::invalid_argument);
  EXPECT_TRUE(portio::SimulatedCard::IsKnownType("S12"));
  EXPECT_FALSE(portio::SimulatedCard::IsKnownType(""));
}

TEST(VesselPlant, HeatsAfterItsDeadTimeWithTheLagOfItsTimeConstant) {
  portio::VesselPlant::Parameters parameters;
  // Without probe noise the model is exact and can be compared with the formula.
  parameters.probeNoiseVolts = 0;
  portio::VesselPlant vessel(0, parameters);
  EXPECT_DOUBLE_EQ(vessel.TemperatureAt(10 * kSecond), 20);
  // The output changes at 10 s and the dead time is 4 s, so the temperature starts to move at 14
  // s.
  vessel.SetHeaterVolts(10, 10 * kSecond);
  // Nothing happens within the dead time.
  EXPECT_DOUBLE_EQ(vessel.TemperatureAt(13 * kSecond), 20);
  // One time constant after the dead time: 63 % of the way to 700.
  double expected = 700 - 680 * std::exp(-1.0);
  // From 20 towards 700 degrees, one time constant of 120 s leaves 680 / e, about 250 degrees, to
  // go: the vessel is at about 450.
  EXPECT_NEAR(vessel.TemperatureAt((14 + 120) * kSecond), expected, 1e-6);
  // Hours later it has settled.
  EXPECT_NEAR(vessel.TemperatureAt(10 * 3600 * kSecond), 700, 1e-6);
  // The probe shows 0..650 degrees as 2..10 V, clamped to the converter's range.
  EXPECT_LT(vessel.InputVolts(0, 10 * 3600 * kSecond), 10);
  // The two ends of the probe's straight line. Carried on to 700 degrees it would give about 10.6
  // V, which is why the settled vessel above shows the clamp at work.
  EXPECT_DOUBLE_EQ(portio::VesselPlant::ProbeVolts(650), 10);
  EXPECT_DOUBLE_EQ(portio::VesselPlant::ProbeVolts(0), 2);
}

TEST(VesselPlant, SameSeedSameRun) {
  // Returns 50 rounds of the 16 channels, one round a second. Because the noise is drawn as the
  // inputs are read, runs compare only if they read in the same order.
  auto run = [](std::uint32_t seed) {
    portio::VesselPlant::Parameters parameters;
    parameters.seed = seed;
    portio::VesselPlant vessel(0, parameters);
    vessel.SetHeaterVolts(5, 0);
    std::vector<double> readings;
    for (int t = 0; t < 50; ++t)
      for (int channel = 0; channel < 16; ++channel)
        readings.push_back(vessel.InputVolts(channel, t * kSecond));
    return readings;
  };
  EXPECT_EQ(run(7), run(7));
  EXPECT_NE(run(7), run(8));
  for (double volts : run(7)) {
    // 0 V is allowed but 10 V is not: the top count stands for one step less than the full 10 V.
    EXPECT_GE(volts, 0);
    EXPECT_LT(volts, 10);
  }
}

TEST(VesselPlant, AClockThatGoesBackDoesNotUndoTheHeating) {
  portio::VesselPlant::Parameters parameters;
  parameters.probeNoiseVolts = 0;
  portio::VesselPlant vessel(0, parameters);
  vessel.SetHeaterVolts(10, 0);
  double hot = vessel.TemperatureAt(600 * kSecond);
  // Asking for 100 s after 600 s must give exactly the later temperature, so a clock set back
  // holds the vessel still instead of recomputing its past.
  EXPECT_DOUBLE_EQ(vessel.TemperatureAt(100 * kSecond), hot);
}

// The vessel's noise must stay what the standard engine gives, through every twist of the state.
TEST(Mt19937, GivesTheStandardEnginesSequence) {
  // 5489 is the standard engine's default seed; 0 and 0xFFFFFFFF are the ends of the seed's range.
  for (std::uint32_t seed : {5489u, 0u, 1997u, 0xFFFFFFFFu}) {
    std::mt19937 standard(seed);
    portio::Mt19937 own(seed);
    // The engine renews its state of 624 words at a time. 1877 draws go past three full blocks, so
    // an error in the renewal shows even if the first block is right.
    for (int i = 0; i < 3 * 624 + 5; ++i) ASSERT_EQ(own(), standard()) << seed << " at " << i;
    // Two distribution objects, since a distribution may keep state between calls and sharing one
    // would mix the two engines. This also proves that the own engine can drive a standard
    // distribution.
    std::normal_distribution<double> standardNormal, ownNormal;
    for (int i = 0; i < 2000; ++i)
      ASSERT_EQ(ownNormal(own), standardNormal(standard)) << seed << " at " << i;
  }
  portio::Mt19937 byDefault(5489);
  // Throws away 9999 values, so the next one is the 10000th, for which the standard gives the
  // number below.
  for (int i = 1; i < 10000; ++i) byDefault();
  EXPECT_EQ(byDefault(), 4123659995u);  // the value the standard itself names
}

// The vessel's noise, so its runs stay what they were when the standard library drew it.
TEST(NormalDraws, GivesTheStandardDistributionsValues) {
  for (std::uint32_t seed : {1997u, 7u, 0u}) {
    std::mt19937 engine(seed);
    std::normal_distribution<double> standard;
    portio::NormalDraws own(seed);
    // Compares for exact equality, not within a tolerance, because a difference in the last bit
    // could already change a simulated run. ASSERT stops at the first mismatch and names its
    // index.
    for (int i = 0; i < 100000; ++i) ASSERT_EQ(own.Next(), standard(engine)) << seed << " at " << i;
  }
}

TEST(DirectPortIo, RefusalGivesSetcapAdviceOnlyWhenPermissionIsMissing) {
  using Refusal = portio::DirectPortIo::Refusal;
  // Just EPERM and EACCES count as a missing permission. For the other errors granting a
  // capability would not help, so the message must not suggest it.
  const struct {
    int error;
    Refusal refusal;
  } cases[] = {{EPERM, Refusal::NoPermission}, {EACCES, Refusal::NoPermission},
               {ENOSYS, Refusal::NoPortIo},    {EINVAL, Refusal::NoPortIo},
               {EIO, Refusal::NoPortIo},       {ENODEV, Refusal::NoPortIo}};
  // The advice must carry the path passed in, so that the user can paste the command as it stands.
  const std::string setcap = "sudo setcap cap_sys_rawio+ep /usr/bin/tavlor";
  for (const auto& c : cases) {
    EXPECT_EQ(portio::DirectPortIo::ClassifyRefusal(c.error), c.refusal) << c.error;
    const std::string message = portio::DirectPortIo::RefusalMessage(c.error, "/usr/bin/tavlor");
    const bool advised = message.find(setcap) != std::string::npos;
    EXPECT_EQ(advised, c.refusal == Refusal::NoPermission) << message;
    // The capability's name and the "offers no port I/O" wording exclude each other: a message has
    // exactly one of them. The system's own error text is in both kinds.
    EXPECT_EQ(message.find("CAP_SYS_RAWIO") != std::string::npos, advised) << message;
    EXPECT_EQ(message.find("offers no port I/O") != std::string::npos, !advised) << message;
    EXPECT_NE(message.find(std::strerror(c.error)), std::string::npos) << message;
  }
}

}  // namespace
