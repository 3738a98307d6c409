/*
 * Checks the card code against fake buses: a card type picks a register profile, input sweeps and
 * output writes turn that profile into port accesses, and the counts, bytes and voltages that
 * result are compared with worked values. The sweep and the output code both take their type and
 * profile from a CardModel, so a test sets cardType first and then runs the code that reads it.
 * Where the order of accesses matters, a recorder sits in front of the bus and its list is
 * compared as text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "acquisition/CardModel.h"
#include "acquisition/DaOutput.h"
#include "acquisition/InputSweep.h"
#include "acquisition/PortCard.h"
#include "acquisition/SamplingTick.h"
#include "core/ChannelCount.h"
#include "core/Event.h"
#include "core/NumberText.h"
#include "portio/RecordingPortIo.h"
#include "portio/SimulatedCard.h"

namespace {

using namespace acquisition;

TEST(CardProfiles, FourTypesWithTheirRegisterTables) {
  // The numbers of a row hang together. With 12 bits the full scale is 2^12 = 4096 and the modulus
  // 4096 / 256 = 16; the step is 10 V / 4096 = 0.00244140625 and the top 4095 steps,
  // 9.99755859375. Both voltages are cut after seven decimals, not rounded, to 0.0024414 and
  // 9.9975585.
  struct Case {
    const char* type;
    std::array<const char*, 15> values;
    CardTitles titles;
    int fullScale;
    int modulus;
  } cases[] = {
      {"S8",
       {"368", "8", "368", "369", "368", "369", "368", "0", "0", "372", "373", "64", "2",
        "9.9609375", "0.0390625"},
       {"S8", "Super 8 Bit.", "&H170", " "},
       256,
       1},
      {"12",
       {"632", "12", "635", "633", "634", "636", "637", "5", "9", "638", "639", "16", "1",
        "9.9975585", "0.0024414"},
       {"12", "12 Bit.", "&H278", "&H2F8"},
       4096,
       16},
      {"S12",
       {"368", "12", "369", "370", "371", "378", "380", "8", "6", "372", "373", "16", "2",
        "9.9975585", "0.0024414"},
       {"S12", "Super 12 Bit.", "&H170", "&H160"},
       4096,
       16},
      {"S14",
       {"368", "14", "369", "370", "371", "380", "376", "8", "8", "372", "373", "16", "2",
        "9.9993896", "0.0006103"},
       {"S14", "Super 14 Bit.", "&H170", "&H160"},
       16384,
       64},
  };
  const char* names[15] = {"Init_Adress",
                           "Resolution",
                           "Clear_AD_Register",
                           "Input_AD_Low_Byte_Data",
                           "Input_AD_High_Byte_Data",
                           "Low_Byte_AD_Conversion",
                           "High_Byte_AD_Conversion",
                           "Low_Byte_Conversion_Count",
                           "High_Byte_Conversion_Count",
                           "Output_DA_Low_Byte_Data",
                           "Output_DA_High_Byte_Data",
                           "Number_Of_ADChannels",
                           "Number_Of_DAChannels",
                           "Max I/O Voltage",
                           "AD/DA Voltage accuracy"};
  for (const Case& c : cases) {
    CardModel card;
    card.cardType = c.type;
    card.LoadCardProfile();
    auto rows = RegisterRows(card.profile);
    for (int row = 0; row < 15; ++row) {
      EXPECT_STREQ(rows[row].name, names[row]);
      EXPECT_EQ(rows[row].value, c.values[row]) << c.type << " row " << names[row];
    }
    EXPECT_EQ(card.fullScale, c.fullScale);
    EXPECT_EQ(card.highByteModulus, c.modulus);
    const CardTitles* titles = FindCardTitles(c.type);
    ASSERT_NE(titles, nullptr);
    EXPECT_STREQ(titles->title, c.titles.title);
    EXPECT_STREQ(titles->firstBaseAddress, c.titles.firstBaseAddress);
    EXPECT_STREQ(titles->secondBaseAddress, c.titles.secondBaseAddress);
  }
}

TEST(CardProfiles, AnUnknownTypeKeepsThePreviousProfile) {
  CardModel card;
  card.LoadCardProfile();
  card.cardType = "S16";
  int loads = 0;
  // Connected after the first load, so the one call counted belongs to the unknown type: listeners
  // are told even when the profile stays as it was.
  const core::Connection loaded = card.onProfileLoaded.Connect([&] { ++loads; });
  card.LoadCardProfile();
  EXPECT_EQ(card.profile.resolution, 14);
  EXPECT_EQ(loads, 1);
}

// The card keeps its profile: sweeps of one type rebuild nothing, a new type rebuilds it once.
TEST(ScanInputs, TheProfileIsRebuiltOnlyWhenTheCardTypeChanged) {
  portio::NullPortIo bus;
  CardModel card;
  int loads = 0;
  const core::Connection loaded = card.onProfileLoaded.Connect([&] { ++loads; });
  for (int sweep = 0; sweep < 3; ++sweep) ScanInputs(bus, card);
  EXPECT_EQ(loads, 1);
  card.cardType = "12";
  ScanInputs(bus, card);
  ScanInputs(bus, card);
  EXPECT_EQ(loads, 2);
  EXPECT_EQ(card.profile.initAdress, 632);
  // S14 was the first type swept, yet going back to it loads again: the model holds one profile at
  // a time, not one per type seen.
  card.cardType = "S14";
  ScanInputs(bus, card);
  EXPECT_EQ(loads, 3);
  EXPECT_EQ(card.fullScale, 16384);
}

TEST(NextCardType, CyclesThroughFourTypesAndAFifthStepThatChangesNothing) {
  CardModel card;
  // The caller keeps the step counter between clicks. Seven clicks go once round the five steps
  // and two into the next round: the fifth leaves S14 and returns false, the sixth starts again at
  // S8.
  int counter = 0;
  std::vector<std::string> seen;
  std::vector<bool> changed;
  for (int click = 0; click < 7; ++click) {
    changed.push_back(NextCardType(counter, card));
    seen.push_back(card.cardType);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"S8", "12", "S12", "S14", "S14", "S8", "12"}));
  EXPECT_EQ(changed, (std::vector<bool>{true, true, true, true, false, true, true}));
}

// One sweep of each type on a card of that type: the order and the count of accesses.
TEST(ScanInputs, PortTrafficOfOneSweepPerCardType) {
  struct Case {
    const char* type;
    std::vector<std::string> channel3;  // the accesses of channel 3
    // Accesses of the whole sweep, which are those of one channel times 16 channels. For S14 that
    // is 1 + 1 + 8 + 8 + 1 + 1 = 20 per channel, 320 in all.
    std::size_t total;
  } cases[] = {
      {"S8", {"out 368 3", "out 368 0", "in 368", "in 369"}, 64},
      {"12", {"out 632 3", "out 635 0", "in 636 x5", "in 637 x9", "in 634", "in 633"}, 288},
      {"S12", {"out 368 3", "out 369 0", "in 378 x8", "in 380 x6", "in 371", "in 370"}, 288},
      {"S14", {"out 368 3", "out 369 0", "in 380 x8", "in 376 x8", "in 371", "in 370"}, 320},
  };
  for (const Case& c : cases) {
    portio::SimulatedCard simulated(c.type, [] { return std::int64_t{0}; });
    // Channel 0 gets 1, channel 1 gets 11, up to 151 for channel 15: different on every channel,
    // so a mix-up shows, and below 256, so they fit in 8 bits.
    for (int channel = 0; channel < core::kChannelCount; ++channel)
      simulated.SetFixedCount(channel, channel * 10 + 1);
    portio::RecordingPortIo recorder(simulated);
    CardModel card;
    card.cardType = c.type;
    RawCounts counts = ScanInputs(recorder, card);
    const auto& accesses = recorder.Accesses();
    ASSERT_EQ(accesses.size(), c.total) << c.type;
    // Expand "x5" into repeated lines and compare channel 3's slice.
    std::vector<std::string> expected;
    for (const std::string& line : c.channel3) {
      // A line such as "in 378 x8" is cut at " x" and pushed eight times; without a count, find
      // gives npos, which makes substr take the whole line, pushed once.
      auto times = line.find(" x");
      int repeat = times == std::string::npos ? 1 : std::stoi(line.substr(times + 2));
      for (int i = 0; i < repeat; ++i) expected.push_back(line.substr(0, times));
    }
    // All channels make equally many accesses, one channel after the other, so for S14 channel 3
    // owns entries 60 to 79.
    const std::size_t perChannel = c.total / core::kChannelCount;
    std::vector<std::string> actual;
    for (std::size_t i = 3 * perChannel; i < 4 * perChannel; ++i)
      actual.push_back(portio::RecordingPortIo::Describe(accesses[i]));
    EXPECT_EQ(actual, expected) << c.type;
    for (int channel = 0; channel < core::kChannelCount; ++channel)
      EXPECT_EQ(counts[channel], channel * 10 + 1) << c.type;
  }
}

// The simulated card's sensor faults as each type's sweep reads them: the top count must come
// through the high byte's junk bits, a stuck input holds what it last showed.
TEST(ScanInputs, SensorFaultsOfTheSimulatedCardPerType) {
  using Kind = portio::SensorFault::Kind;
  const struct {
    const char* type;
    int top;
  } cases[] = {{"S8", 255}, {"12", 4095}, {"S12", 4095}, {"S14", 16383}};
  for (const auto& c : cases) {
    portio::SimulatedCard simulated(c.type, [] { return std::int64_t{0}; });
    for (int channel = 0; channel < core::kChannelCount; ++channel)
      simulated.SetFixedCount(channel, channel * 10 + 1);
    simulated.SetSensorFault(1, {Kind::Open});
    simulated.SetSensorFault(2, {Kind::High});
    simulated.SetSensorFault(3, {Kind::Stuck});  // never read yet: holds its next reading
    simulated.SetSensorFault(4, {Kind::Open});
    CardModel card;
    card.cardType = c.type;
    RawCounts first = ScanInputs(simulated, card);
    // Channels 0 and 5 have no fault and read 1 and 51, the Open inputs read 0, High reads the
    // type's top count, and Stuck reads its set 31 and holds it from here on.
    EXPECT_EQ((std::vector<int>{first[0], first[1], first[2], first[3], first[4], first[5]}),
              (std::vector<int>{1, 0, c.top, 31, 0, 51}))
        << c.type;
    for (int channel = 0; channel < core::kChannelCount; ++channel)
      simulated.SetFixedCount(channel, channel * 10 + 5);
    // The counts change before the faults do. Channel 5 must therefore hold 51, which it read
    // last, and not the 55 just set; channel 2 likewise keeps the top count its High fault
    // produced, while channel 4 recovers to its new 45.
    simulated.SetSensorFault(4, {Kind::Ok});
    simulated.SetSensorFault(5, {Kind::Stuck});  // holds what it read last
    simulated.SetSensorFault(2, {Kind::Stuck});
    RawCounts second = ScanInputs(simulated, card);
    EXPECT_EQ((std::vector<int>{second[0], second[1], second[2], second[3], second[4], second[5],
                                second[6]}),
              (std::vector<int>{5, 0, c.top, 31, 45, 51, 65}))
        << c.type;
  }
}

// A bus that answers every read of a port with a fixed byte.
class FixedBytes : public portio::PortIo {
 public:
  // Port number to the byte it answers. A port not filled in answers 0, and looking it up with
  // count() first adds no entry.
  std::map<int, int> bytes;
  int Aginp(std::int16_t port) override { return bytes.count(port) ? bytes[port] : 0; }
  // Writes are dropped, the channel selection included, so all channels of a sweep see the same
  // bytes.
  void agOutp(std::int16_t, int) override {}
};

TEST(ScanInputs, HighByteBitsAboveTheResolutionAreDropped) {
  // Only the high byte's remainder by the type's modulus counts. For 12, 0xF5 % 16 = 5 gives 5 *
  // 256 + 16 = 1296; for S14, 0xFF % 64 = 63 gives 63 * 256 + 255 = 16383; for S8 the modulus 1
  // leaves nothing of the high byte, so 0x80 remains.
  struct Case {
    const char* type;
    int highPort, lowPort, high, low, count;
  } cases[] = {
      {"12", 634, 633, 0xF5, 0x10, 5 * 256 + 16},
      {"S14", 371, 370, 0xFF, 0xFF, 16383},
      {"S8", 368, 369, 0xFF, 0x80, 0x80},
  };
  for (const Case& c : cases) {
    FixedBytes bus;
    bus.bytes = {{c.highPort, c.high}, {c.lowPort, c.low}};
    CardModel card;
    card.cardType = c.type;
    EXPECT_EQ(ScanInputs(bus, card)[0], c.count) << c.type;
  }
}

TEST(ScanInputs, ReadsWhoseBytesAreNotWantedCountAsMadeOnTheSimulatedCard) {
  // Through the recorder every read is made one by one; the card counts them at once.
  for (const char* physical : kCardTypes)
    for (const char* swept : kCardTypes) {
      std::int64_t now = 0;
      portio::SimulatedCard direct(physical, [&now] { return now; });
      portio::SimulatedCard readOneByOne(physical, [&now] { return now; });
      direct.AttachVessel();
      readOneByOne.AttachVessel();
      portio::RecordingPortIo recorder(readOneByOne);
      CardModel card;
      card.cardType = swept;
      // Both cards read the same clock, so only the way of reading differs between them. A wrong
      // number of counted reads may show only in a later sweep, hence three rounds on the same two
      // cards.
      for (int sweep = 0; sweep < 3; ++sweep, now += 1000000)
        ASSERT_EQ(ScanInputs(direct, card), ScanInputs(recorder, card)) << physical << swept;
    }
}

TEST(InputVolts, TruncatedToFiveDecimals) {
  struct Case {
    int count;
    int resolution;
    double volts;
  } cases[] = {{16383, 14, 9.99938}, {4095, 12, 9.99755}, {2048, 12, 5}, {1, 12, 0.00244},
               {819, 12, 1.99951},   {255, 8, 9.96093},   {0, 14, 0}};
  // Counts per volt are 2^bits / 10, which is 409.6 for 12 bits. 4095 counts are then
  // 9.99755859375 V, shown as 9.99755 where rounding would give 9.99756.
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(ShownInputVolts(c.count, std::ldexp(1.0, c.resolution) / 10), c.volts)
        << c.count;
}

TEST(InputVolts, TextsFromTheTableAreThoseOfTheVoltsOfEveryCount) {
  for (const char* type : kCardTypes) {
    const CardProfile& profile = *FindCardProfile(type);
    const double countsPerVolt = profile.numbers.countsPerVolt;
    const int top = profile.numbers.topCount;
    InputVoltsTexts texts(countsPerVolt, top);
    // Each count twice: worked out, then read from the table; beyond the range on the spot.
    for (int round = 0; round < 2; ++round)
      for (int count = -2; count <= top + 2; ++count)
        ASSERT_EQ(texts.Text(count), core::NumberText(ShownInputVolts(count, countsPerVolt)))
            << type << " " << count;
  }
  // With zero counts per volt and a top of -1 there is no range and nothing to divide by; the text
  // is then a plain 0.
  InputVoltsTexts noCard(0, -1);
  EXPECT_EQ(noCard.Text(5), "0");
}

TEST(DaBytes, PairsForTheVoltage) {
  // The count is volts * 2^bits / 10, split at 256: 5 V at 12 bits is 2048 = 8 * 256 + 0, so low 0
  // and high 8. The high part is cut off before the low part is rounded: 0.6238 V gives 255.508,
  // hence high 0 and low 256.
  struct Case {
    double volts;
    int resolution;
    DaBytes bytes;
  } cases[] = {
      {0, 12, {0, 0}},
      {5, 12, {0, 8}},
      {0.625, 12, {0, 1}},
      {9.99755859375, 12, {255, 15}},
      {0.6238, 12, {256, 0}},
      {0.156, 14, {256, 0}},
      {9.9993896484375, 14, {255, 63}},
      {1.6598510742187498, 14, {160, 10}},  // 159.4999...: taken as the 159.5 it stands for
      {5, 8, {128, 0}},
      {9.9609375, 8, {255, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(ComputeDaBytes(c.volts, c.resolution), c.bytes) << c.volts;
}

TEST(WriteDaOutput, WritesLowThenHighToTheTypesPortsAndRefreshesCountsPerVolt) {
  struct Case {
    const char* type;
    double volts;
    std::vector<std::string> traffic;
    double countsPerVolt;
  } cases[] = {
      {"12", 5, {"out 638 0", "out 639 8"}, 409.6},
      {"S12", 0.6238, {"out 372 256", "out 373 0"}, 409.6},
      {"S14", 0.156, {"out 372 256", "out 373 0"}, 1638.4},
      {"S8", 5, {"out 372 128", "out 373 0"}, 25.6},
  };
  for (const Case& c : cases) {
    portio::NullPortIo bus;
    portio::RecordingPortIo recorder(bus);
    CardModel card;
    // The test sets the type but does not load its profile, so the ports used and the profile text
    // checked at the end must come from the output code's own loading.
    card.cardType = c.type;
    DaOutput da(recorder, card);
    // A voltage that no case writes, so a signal that was not sent fails the check below.
    double shown = -1;
    const core::Connection written = da.onWritten.Connect([&](double volts) { shown = volts; });
    da.daVolts[0] = c.volts;
    da.WriteDaOutput(0);
    std::vector<std::string> traffic;
    for (const auto& access : recorder.Accesses())
      traffic.push_back(portio::RecordingPortIo::Describe(access));
    EXPECT_EQ(traffic, c.traffic) << c.type;
    EXPECT_DOUBLE_EQ(da.countsPerVolt, c.countsPerVolt);
    EXPECT_EQ(shown, c.volts);
    EXPECT_FALSE(card.profile.maxIoVoltage.empty());
  }
}

// An output set on a card of a wider range leaves for a narrower card as that card's top.
TEST(WriteDaOutput, AVoltageBeyondTheCardsRangeGoesOutAsItsTop) {
  portio::NullPortIo bus;
  portio::RecordingPortIo recorder(bus);
  CardModel card;
  card.cardType = "S14";
  DaOutput da(recorder, card);
  // The S14 top is 16383 / 1638.4 = 9.9993896484375 V and the S8 top 255 / 25.6 = 9.9609375 V, so
  // this value no longer fits after the change of type.
  da.SetOutput(0, 9.9993896484375);
  card.cardType = "S8";
  // SetOutput wrote to the ports as well; clearing the record makes front() the low byte of the
  // write under test.
  recorder.Clear();
  da.WriteDaOutput(0);
  EXPECT_EQ(da.daVolts[0], 9.9609375);
  EXPECT_EQ(portio::RecordingPortIo::Describe(recorder.Accesses().front()), "out 372 255");
}

// A NaN in the outputs goes out as 0 V, whichever way it was put there, and stays 0 V.
TEST(WriteDaOutput, ANaNGoesOutAsZeroVolts) {
  const double nan = std::nan("");
  using Put = void (*)(DaOutput&, double);
  struct Case {
    const char* name;
    Put put;
  } cases[] = {
      {"set", [](DaOutput& da, double volts) { da.SetOutput(0, volts); }},
      {"written",
       [](DaOutput& da, double volts) {
         da.daVolts[0] = volts;
         da.WriteDaOutput(0);
       }},
      {"fitted, then written",
       [](DaOutput& da, double volts) {
         da.daVolts[0] = volts;
         da.FitToCard();
         da.WriteDaOutput(0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    portio::NullPortIo bus;
    portio::RecordingPortIo recorder(bus);
    CardModel card;
    card.cardType = "12";
    DaOutput da(recorder, card);
    // Starts from 5 V so that zero is a real change: an output merely left alone would keep 5 and
    // record no traffic.
    da.SetOutput(0, 5);
    recorder.Clear();
    double shown = -1;
    const core::Connection written = da.onWritten.Connect([&](double volts) { shown = volts; });
    c.put(da, nan);
    std::vector<std::string> traffic;
    for (const auto& access : recorder.Accesses())
      traffic.push_back(portio::RecordingPortIo::Describe(access));
    EXPECT_EQ(traffic, (std::vector<std::string>{"out 638 0", "out 639 0"}));
    // A NaN left in place would fail here, since it compares unequal to any number.
    EXPECT_EQ(da.daVolts[0], 0);
    EXPECT_EQ(shown, 0);
  }
}

TEST(DaDisplayText, TruncatesThenCutsToDigits) {
  // The limit counts characters, the point among them: 6 leaves 5.1234, where rounding would end
  // in 5, and 2 leaves a 9 with its point. A text within the limit comes back whole.
  EXPECT_EQ(DaDisplayText(5.123456789, 6), "5.1234");
  EXPECT_EQ(DaDisplayText(0, 6), "0");
  EXPECT_EQ(DaDisplayText(9.9975585, 2), "9.");
  EXPECT_EQ(DaDisplayText(9.9975585, 11), "9.9975585");
}

TEST(SamplingTick, RunsTheFilledStepsInTheirFixedOrder) {
  SamplingTick tick;
  // Indices 2, 5, 8 and so on are left unset below, so Run must also pass over steps that have no
  // function.
  std::vector<TickStep> ran;
  // Filled in reverse: the order is the tick's, not the caller's.
  for (int i = kTickStepCount - 1; i >= 0; --i)
    if (i % 3 != 2)
      tick.Set(static_cast<TickStep>(i), [&ran, i] { ran.push_back(static_cast<TickStep>(i)); });
  tick.Run();
  ASSERT_FALSE(ran.empty());
  // Strictly less, so a step that ran twice fails as well as one out of order.
  for (std::size_t i = 1; i < ran.size(); ++i) EXPECT_LT(ran[i - 1], ran[i]);
  // Both named steps must be among those filled. A step inserted before WriteDaOutput can move it
  // to an index with i % 3 == 2, where it is left unset, and the last check then fails with the
  // tick itself unchanged.
  EXPECT_EQ(ran.front(), TickStep::MasterCaption);
  EXPECT_EQ(ran.back(), TickStep::WriteDaOutput);
}

}  // namespace
