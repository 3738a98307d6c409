// The register map of a Modbus module: its file, how registers become volts, and the card
// reading through it.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "acquisition/ModbusCard.h"
#include "acquisition/ModbusMap.h"
#include "core/Event.h"
#include "portio/FakeModbus.h"
#include "tests/support/ModbusEndpoint.h"

namespace {

using testsupport::At;

using acquisition::ModbusChannel;
using acquisition::ModbusTable;
using acquisition::ModbusValueType;

// The text mixes what a line may contain: comments, blank lines, repeated spaces, channels out of
// order, and a missing offset or word order, which default to 0 volts and high word first.
TEST(ModbusMap, EachLineSetsItsChannel) {
  const acquisition::ModbusMapRead read = acquisition::ParseModbusMap(
      "# channel table register type volts/count offset\n"
      "3 holding 10 float32:low 1\n"
      "\n"
      "0  input  4  int16  0.002  -5   # a comment\n"
      "7 input 20 uint32 1e-6 0.5\n"
      "8 input 22 int32:high 0.001\n",
      "rack.map");
  // A failed parse leaves the map empty, so the test has to stop here, before the map is
  // dereferenced, and prints the parser's error.
  ASSERT_TRUE(read.map) << read.error;
  const std::vector<ModbusChannel>& c = read.map->channels;
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(read.map->file, "rack.map");
  EXPECT_EQ(c[0].channel, 0) << "sorted by channel";
  EXPECT_EQ(c[0].table, ModbusTable::Input);
  EXPECT_EQ(c[0].address, 4);
  EXPECT_EQ(c[0].type, ModbusValueType::Int16);
  EXPECT_DOUBLE_EQ(c[0].voltsPerCount, 0.002);
  EXPECT_DOUBLE_EQ(c[0].offsetVolts, -5);
  EXPECT_EQ(c[1].channel, 3);
  EXPECT_EQ(c[1].table, ModbusTable::Holding);
  EXPECT_EQ(c[1].type, ModbusValueType::Float32);
  EXPECT_TRUE(c[1].lowWordFirst);
  EXPECT_DOUBLE_EQ(c[1].offsetVolts, 0);
  EXPECT_FALSE(c[3].lowWordFirst);
  // A span runs from the lowest to the highest register mapped in one table, gaps included. The
  // input channels use 4, 20..21 and 22..23, which makes 20 registers from 4 on; the holding float
  // takes 10 and 11.
  const std::vector<acquisition::ModbusSpan> spans = read.map->Spans();
  ASSERT_EQ(spans.size(), 2u);
  EXPECT_EQ(spans[0].table, ModbusTable::Input);
  EXPECT_EQ(spans[0].first, 4);
  EXPECT_EQ(spans[0].count, 20) << "registers 4..23: the last int32 takes two";
  EXPECT_EQ(spans[1].first, 10);
  EXPECT_EQ(spans[1].count, 2);
}

TEST(ModbusMap, ALineThatDoesNotReadIsRefusedNamingFileAndLine) {
  // The error member is a part of the expected message, so a row can check just the file and line,
  // just the reason, or both. Where the line number matters, the faulty line is the second one,
  // which shows that comment lines count too.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 input 0 uint16\n", "m.map:1: a line reads CHANNEL TABLE REGISTER"},
      {"0 input 0 uint16 1 0 9\n", "m.map:1: a line reads"},
      {"# x\n16 input 0 uint16 1\n", "m.map:2: the channel '16' is not 0..15"},
      {"-1 input 0 uint16 1\n", "the channel '-1'"},
      {"0 coil 0 uint16 1\n", "m.map:1: the table 'coil' is not input or holding"},
      {"0 input x uint16 1\n", "the register 'x' is not 0..65535"},
      {"0 input 65535 uint32 1\n", "the register '65535'"},
      {"0 input 65535 uint16 1\n1 input 0 uint16 1\n", "m.map:2: the input registers span 65536"},
      {"0 input 0 float64 1\n", "the type 'float64' is not uint16"},
      {"0 input 0 uint16:low 1\n", "a 16-bit type has no word order"},
      {"0 input 0 int32:middle 1\n", "the word order 'middle' is not high or low"},
      {"0 input 0 uint16 one\n", "the volts per count 'one' is no number"},
      {"0 input 0 uint16 1 nan\n", "the offset 'nan' is no number of volts"},
      {"0 input 0 uint16 1\n0 input 1 uint16 1\n", "m.map:2: channel 0 is mapped twice"},
      {"0 input 0 uint16 1\n1 input 125 uint16 1\n", "span 126, more than one request reads"},
      {"# nothing\n\n", "m.map: it maps no channel."},
      {"out0 input 0 uint16 1\n", "m.map:1: an output is a holding register"},
      {"out1 holding 0 uint16 0\n", "an output's volts per count is not 0"},
      {"out2 holding 0 uint16 1\n", "the channel 'out2' is not 0..15, out0 or out1"},
      {"out0 off\n", "m.map:1: a line reads CHANNEL TABLE REGISTER TYPE[:ORDER] "
                     "VOLTS_PER_COUNT [OFFSET_VOLTS], or out0|out1 none"},
      {"out1 none\nout1 holding 4 uint16 1\n", "m.map:2: out1 is mapped twice"},
  };
  // Some rows sit right at a limit. Register 65535 is valid for a uint16, but a uint32 there would
  // need 65536 as its second word. Channels at registers 0 and 125 span 126 registers, one more
  // than a Modbus read request can carry. The offset "nan" is refused although C++ number parsing
  // accepts it, and a text without any channel gets an error with no line number.
  for (const Case& c : cases) {
    const acquisition::ModbusMapRead read = acquisition::ParseModbusMap(c.text, "m.map");
    EXPECT_FALSE(read.map) << c.text;
    EXPECT_NE(read.error.find(c.error), std::string::npos) << c.text << "\n" << read.error;
  }
  // A file that cannot be opened is reported through the same error member as a line that does not
  // parse.
  EXPECT_EQ(acquisition::ReadModbusMap("/nonexistent/m.map").error,
            "The Modbus map /nonexistent/m.map cannot be read.");
}

TEST(ModbusMap, RegistersBecomeVoltsByTypeWordOrderScaleAndOffset) {
  // Despite its name, this holds the bit pattern of 3.25, a value that a float represents exactly.
  // It is split into two registers so that the rows can give them in either order.
  const std::uint32_t pi = std::bit_cast<std::uint32_t>(3.25f);
  const std::uint16_t piHigh = static_cast<std::uint16_t>(pi >> 16);
  const std::uint16_t piLow = static_cast<std::uint16_t>(pi & 0xffff);
  struct Case {
    ModbusValueType type;
    bool lowWordFirst;
    std::vector<std::uint16_t> registers;
    // The volts are the decoded number times voltsPerCount plus offsetVolts. For example, 0xfc18
    // as an int16 is -1000, and -1000 * 0.001 + 5 gives 4. The words 0xffff and 0xfff6 form the
    // int32 -10, which at 0.1 gives -1. The float row with the low word first gives 3.25 * 2 + 0.5
    // = 7.
    double voltsPerCount, offsetVolts, volts;
  } cases[] = {
      {ModbusValueType::Uint16, false, {2500}, 0.001, 0, 2.5},
      {ModbusValueType::Uint16, false, {65535}, 0.001, 0, 65.535},
      {ModbusValueType::Int16, false, {0xfc18}, 0.001, 5, 4},  // -1000
      {ModbusValueType::Int16, false, {1000}, 0.001, 5, 6},
      {ModbusValueType::Uint32, false, {0x0001, 0x0000}, 1e-5, 0, 0.65536},
      {ModbusValueType::Uint32, true, {0x0000, 0x0001}, 1e-5, 0, 0.65536},
      {ModbusValueType::Int32, false, {0xffff, 0xfff6}, 0.1, 0, -1},  // -10
      {ModbusValueType::Int32, true, {0xfff6, 0xffff}, 0.1, 0, -1},
      {ModbusValueType::Float32, false, {piHigh, piLow}, 1, 0, 3.25},
      {ModbusValueType::Float32, true, {piLow, piHigh}, 2, 0.5, 7},
  };
  for (const Case& c : cases) {
    ModbusChannel channel;
    channel.type = c.type;
    channel.lowWordFirst = c.lowWordFirst;
    channel.voltsPerCount = c.voltsPerCount;
    channel.offsetVolts = c.offsetVolts;
    // A tolerance is needed because factors such as 0.001 have no exact binary form.
    EXPECT_NEAR(acquisition::ChannelVolts(channel, c.registers), c.volts, 1e-9)
        << static_cast<int>(c.type) << (c.lowWordFirst ? " low first" : "");
  }
}

TEST(ModbusMap, OutputsAreWhereTheFileSaysOrTheDefaultHoldingRegisters) {
  const acquisition::ModbusMapRead read = acquisition::ParseModbusMap(
      "0 input 0 uint16 0.001\nout1 holding 7 int32:low 0.0001 -10\n", "m.map");
  ASSERT_TRUE(read.map) << read.error;
  // Both outputs must be present before they are dereferenced below: output 0 from the default,
  // output 1 from its own line.
  ASSERT_TRUE(read.map->outputs[0] && read.map->outputs[1]);
  EXPECT_EQ(read.map->outputs[0]->address, 0) << "not in the file: the default";
  EXPECT_DOUBLE_EQ(read.map->outputs[0]->voltsPerCount, 0.001);
  EXPECT_EQ(read.map->outputs[1]->channel, 1);
  EXPECT_EQ(read.map->outputs[1]->address, 7);
  EXPECT_EQ(read.map->outputs[1]->type, ModbusValueType::Int32);
  EXPECT_TRUE(read.map->outputs[1]->lowWordFirst);
  EXPECT_DOUBLE_EQ(read.map->outputs[1]->offsetVolts, -10);
  const acquisition::ModbusMapRead none =
      acquisition::ParseModbusMap("0 input 0 uint16 0.001\nout0 none\n", "m.map");
  ASSERT_TRUE(none.map) << none.error;
  // "none" leaves the output empty instead of falling back to the default, and it does so for the
  // named output alone: output 1 keeps its default.
  EXPECT_FALSE(none.map->outputs[0]);
  EXPECT_TRUE(none.map->outputs[1]);
}

TEST(ModbusMap, VoltsBecomeAnOutputsRegistersRoundedAndKeptWithinItsType) {
  // 2.5 is exact as a float, so the two halves of its bit pattern can be compared word for word.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(2.5f);
  const auto high = static_cast<std::uint16_t>(bits >> 16);
  const auto low = static_cast<std::uint16_t>(bits & 0xffff);
  struct Case {
    ModbusValueType type;
    bool lowWordFirst;
    double voltsPerCount, offsetVolts, volts;
    // The expected words in the order they are sent, then how many of them count. A 16-bit type
    // uses one, and its second word stays 0.
    acquisition::OutputWords words;
  } cases[] = {
      {ModbusValueType::Uint16, false, 0.001, 0, 2.5, {{2500, 0}, 1}},
      {ModbusValueType::Uint16, false, 0.001, 0, 2.49951, {{2500, 0}, 1}},
      {ModbusValueType::Uint16, false, 0.001, 0, -1, {{0, 0}, 1}},
      {ModbusValueType::Uint16, false, 0.001, 0, 70, {{65535, 0}, 1}},
      {ModbusValueType::Uint16, false, 0.001, 0, std::nan(""), {{0, 0}, 1}},
      {ModbusValueType::Int16, false, 0.001, 5, 4, {{0xfc18, 0}, 1}},  // -1000
      {ModbusValueType::Int16, false, 0.0001, 0, -10, {{0x8000, 0}, 1}},
      {ModbusValueType::Uint32, false, 1e-5, 0, 0.65536, {{0x0001, 0x0000}, 2}},
      {ModbusValueType::Uint32, true, 1e-5, 0, 0.65536, {{0x0000, 0x0001}, 2}},
      {ModbusValueType::Int32, false, 0.1, 0, -1, {{0xffff, 0xfff6}, 2}},
      {ModbusValueType::Int32, true, 1e-12, 0, 10, {{0xffff, 0x7fff}, 2}},
      {ModbusValueType::Float32, false, 1, 0, 2.5, {{high, low}, 2}},
      {ModbusValueType::Float32, true, 2, 0.5, 5.5, {{low, high}, 2}},
  };
  // This is the reverse of ChannelVolts: the offset is taken off, the rest is divided by
  // voltsPerCount, rounded and clamped. 2.49951 V at 0.001 is 2499.51 counts and becomes 2500,
  // where cutting off would give 2499. 70 V stops at 65535, and -1 V and a NaN both give 0 for a
  // uint16. For an int16, -10 V at 0.0001 would be -100000 and stops at -32768, which is 0x8000.
  for (const Case& c : cases) {
    ModbusChannel output;
    // Outputs are holding registers; the parser refuses a map line that puts one in the input
    // table.
    output.table = ModbusTable::Holding;
    output.type = c.type;
    output.lowWordFirst = c.lowWordFirst;
    output.voltsPerCount = c.voltsPerCount;
    output.offsetVolts = c.offsetVolts;
    const acquisition::OutputWords words = acquisition::OutputRegisters(output, c.volts);
    EXPECT_EQ(words, c.words) << static_cast<int>(c.type) << " " << c.volts << " V: " << words.words[0]
                              << ", " << words.words[1];
  }
}

TEST(ModbusMap, TheCardWritesItsOutputsThroughTheMap) {
  portio::FakeModbus module;
  // Twelve registers, 0 to 11, are just enough for the int32 output at 10 and 11.
  module.holdingRegisters.assign(12, 0);
  const acquisition::ModbusMapRead read = acquisition::ParseModbusMap(
      "0 input 0 uint16 0.001\nout0 holding 10 int32:low 0.0001\nout1 none\n", "rack.map");
  ASSERT_TRUE(read.map) << read.error;
  acquisition::ModbusCard::Opened opened =
      acquisition::ModbusCard::Open(module, At("10.0.0.7", 502, 1, 100), *read.map);
  ASSERT_TRUE(opened.card) << opened.error;
  const acquisition::CardProfile& s14 = *acquisition::FindCardProfile("S14");
  opened.card->Sweep(s14);
  // 2.5 V at 0.0001 V per count is 25000. That fits in the low word, which goes to register 10,
  // and leaves 0 for the high word in register 11.
  opened.card->Write(0, 2.5, s14);
  // This write must leave no trace in module.writes, because the map sets output 1 to none.
  opened.card->Write(1, 3, s14);
  using Write = portio::FakeModbus::Write;
  EXPECT_EQ(module.writes, (std::vector<Write>{{10, 25000}, {11, 0}}))
      << "two registers, low word first; output 1 is none";
  // The string stays empty if there is no "Outputs" row, so a missing row fails the comparison as
  // well.
  std::string outputs;
  for (const acquisition::RegisterRow& row : opened.card->ShownRows(s14))
    if (std::string(row.name) == "Outputs") outputs = row.value;
  EXPECT_EQ(outputs, "holding 10, none");
}

TEST(ModbusMap, TheCardReadsOneRequestPerTableAndTellsOnceWhichChannelsAreNotMapped) {
  portio::FakeModbus module;
  // Forty registers cover the input span 4..30, which is read whole although just two of its
  // registers are mapped.
  module.inputRegisters.assign(40, 0);
  module.inputRegisters[4] = 0xfc18;  // -1000 -> 4 V
  module.inputRegisters[30] = 7500;
  module.holdingRegisters.assign(12, 0);
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(2.5f);
  // The map gives no word order for the float, so its high word goes into the lower register.
  module.holdingRegisters[10] = static_cast<std::uint16_t>(bits >> 16);
  module.holdingRegisters[11] = static_cast<std::uint16_t>(bits & 0xffff);
  const acquisition::ModbusMapRead read = acquisition::ParseModbusMap(
      "0 input 4 int16 0.001 5\n2 holding 10 float32 1\n5 input 30 uint16 0.001\n", "rack.map");
  ASSERT_TRUE(read.map) << read.error;
  acquisition::ModbusCard::Opened opened =
      acquisition::ModbusCard::Open(module, At("10.0.0.7", 502, 1, 100), *read.map);
  ASSERT_TRUE(opened.card) << opened.error;
  std::vector<std::string> notices;
  // The handler is connected after Open and before the first Sweep, so the notice it catches comes
  // from sweeping.
  const core::Connection told =
      opened.card->onNotice.Connect([&](const std::string& text) { notices.push_back(text); });
  const acquisition::CardProfile& s14 = *acquisition::FindCardProfile("S14");
  // The count is taken here so that requests made while opening the card are left out of the
  // comparison.
  const int readsBefore = module.reads;
  // Two sweeps are the least that can show both rules: the requests repeat, two tables times two
  // sweeps making 4, while the notice about unmapped channels comes once.
  for (int tick = 0; tick < 2; ++tick) {
    const acquisition::RawCounts counts = opened.card->Sweep(s14);
    // The counts follow from the volts at 1638.4 counts per volt: 4 V is 6553.6, rounded to 6554,
    // 2.5 V is 4096, and 7500 * 0.001 = 7.5 V is 12288. Channels 1 and 15 are not mapped and read
    // 0.
    EXPECT_EQ(counts[0], 6554);  // 4 V
    EXPECT_EQ(counts[2], 4096);  // 2.5 V
    EXPECT_EQ(counts[5], 12288);
    EXPECT_EQ(counts[1], 0);
    EXPECT_EQ(counts[15], 0);
  }
  EXPECT_EQ(module.reads - readsBefore, 4) << "one request per table and sweep";
  ASSERT_EQ(notices.size(), 1u);
  // Channels 0, 2 and 5 are mapped. The others are listed in order, with neighbours joined into
  // ranges and a lone channel such as 1 standing by itself.
  EXPECT_EQ(notices[0],
            "Card 10.0.0.7:502: channels 1, 3..4, 6..15 are not in the map rack.map: they read 0.");
  // The flag also stays false when the "Map" row is missing altogether.
  bool shown = false;
  for (const acquisition::RegisterRow& row : opened.card->ShownRows(s14))
    if (std::string(row.name) == "Map") shown = row.value == "rack.map";
  EXPECT_TRUE(shown);

  // With 11 registers the last one is number 10, so a request for 10..11 fails with Modbus
  // exception 2, illegal data address. Open itself reports this, so a map that the module cannot
  // serve is refused before any sweep.
  module.holdingRegisters.resize(11);  // the float's second word gone
  acquisition::ModbusCard::Opened refused =
      acquisition::ModbusCard::Open(module, At("10.0.0.7", 502, 1, 100), *read.map);
  EXPECT_NE(refused.error.find("does not serve holding registers 10..11: exception 2"),
            std::string::npos)
      << refused.error;
}

}  // namespace
