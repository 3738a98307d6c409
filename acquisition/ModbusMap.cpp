/*
 * Turns the text of a map into checked channels, and converts between register words and volts in
 * both directions. ParseModbusMap splits each line into words and passes it to the output or the
 * input reader; both end in one shared routine for table, type, register, scale and offset, which
 * returns an empty string or the reason for refusal. The first refusal ends the parse, so a map
 * comes back complete or not at all. OutputRegisters undoes what ChannelVolts does, apart from
 * rounding and clamping.
 */
#include "acquisition/ModbusMap.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/ChannelCount.h"

namespace acquisition {

namespace {

struct TypeName {
  const char* name;
  ModbusValueType type;
};
constexpr TypeName kTypes[] = {
    {"uint16", ModbusValueType::Uint16},   {"int16", ModbusValueType::Int16},
    {"uint32", ModbusValueType::Uint32},   {"int32", ModbusValueType::Int32},
    {"float32", ModbusValueType::Float32},
};
struct TableName {
  const char* name;
  ModbusTable table;
};
constexpr TableName kTables[] = {{"input", ModbusTable::Input}, {"holding", ModbusTable::Holding}};

// The whole text has to be the number: from_chars skips no leading space and stops at the first
// foreign character, so "12x" fails on `end`. A number too large for int fails on `error`.
std::optional<int> WholeNumber(const std::string& text, int min, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min ||
      value > max)
    return std::nullopt;
  return value;
}

// from_chars also reads "inf" and "nan", which would spoil the volts computed from them, so only
// finite numbers pass.
std::optional<double> RealNumber(const std::string& text) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

// Empty when the words after the channel are where it lies and how it reads, else why not.
std::string ReadPlace(const std::vector<std::string>& words, ModbusChannel& c) {
  // Both callers have checked for 5 or 6 words, so words[1] to words[4] exist.
  const auto table = std::find_if(std::begin(kTables), std::end(kTables),
                                  [&](const TableName& t) { return words[1] == t.name; });
  if (table == std::end(kTables)) return "the table '" + words[1] + "' is not input or holding";
  c.table = table->table;
  const std::size_t colon = words[3].find(':');
  const std::string typeName = words[3].substr(0, colon);
  const auto type = std::find_if(std::begin(kTypes), std::end(kTypes),
                                 [&](const TypeName& t) { return typeName == t.name; });
  if (type == std::end(kTypes))
    return "the type '" + typeName + "' is not uint16, int16, uint32, int32 or float32";
  c.type = type->type;
  // Without a colon the high word stays first. "uint32:" is refused because its order is empty,
  // and "int16:high" because one register has nothing to order.
  if (colon != std::string::npos) {
    const std::string order = words[3].substr(colon + 1);
    if (RegisterCount(c.type) == 1) return "a 16-bit type has no word order";
    if (order != "high" && order != "low")
      return "the word order '" + order + "' is not high or low";
    c.lowWordFirst = order == "low";
  }
  // Read after the type, whose size sets the limit: 65535 for one register, 65534 for two, so that
  // the second word still has an address.
  const std::optional<int> address = WholeNumber(words[2], 0, 65536 - RegisterCount(c.type));
  if (!address) return "the register '" + words[2] + "' is not 0..65535 (with its second word)";
  c.address = *address;
  const std::optional<double> scale = RealNumber(words[4]);
  if (!scale) return "the volts per count '" + words[4] + "' is no number";
  c.voltsPerCount = *scale;
  const std::optional<double> offset = words.size() == 6 ? RealNumber(words[5]) : 0.0;
  if (!offset) return "the offset '" + words[5] + "' is no number of volts";
  c.offsetVolts = *offset;
  return {};
}

constexpr const char* kLineForm =
    "a line reads CHANNEL TABLE REGISTER TYPE[:ORDER] VOLTS_PER_COUNT [OFFSET_VOLTS]";

// Empty when the words are an input channel's line, else why not.
std::string ReadInputLine(const std::vector<std::string>& words, ModbusChannel& c) {
  if (words.size() < 5 || words.size() > 6) return kLineForm;
  const std::optional<int> channel = WholeNumber(words[0], 0, core::kLastChannel);
  if (!channel) return "the channel '" + words[0] + "' is not 0..15, out0 or out1";
  c.channel = *channel;
  return ReadPlace(words, c);
}

// Empty when the words are an output's line ("out1 none" leaves `output` empty), else why not.
std::string ReadOutputLine(const std::vector<std::string>& words, int number,
                           std::optional<ModbusChannel>& output) {
  if (words.size() == 2 && words[1] == "none") {
    output.reset();
    return {};
  }
  if (words.size() < 5 || words.size() > 6) return std::string(kLineForm) + ", or out0|out1 none";
  // Filled apart from `output`, so a refused line leaves the caller's output as it was.
  ModbusChannel c;
  c.channel = number;
  if (std::string why = ReadPlace(words, c); !why.empty()) return why;
  if (c.table != ModbusTable::Holding) return "an output is a holding register";
  // OutputRegisters divides by it; an input may have 0, as there it is only a factor.
  if (c.voltsPerCount == 0) return "an output's volts per count is not 0";
  output = c;
  return {};
}

// The output a line's first word names: 0, 1, or none for an input channel.
std::optional<int> OutputNamed(const std::string& word) {
  if (word == "out0") return 0;
  if (word == "out1") return 1;
  return std::nullopt;
}

// `value` rounded and kept within lowest..highest.
double WholeWithin(double value, double lowest, double highest) {
  // clamp would hand NaN on, and converting NaN to a whole type is undefined. Infinities need no
  // such case, as they clamp to a limit.
  if (std::isnan(value)) return 0;
  return std::clamp(std::round(value), lowest, highest);
}

}  // namespace

int RegisterCount(ModbusValueType type) {
  return type == ModbusValueType::Uint16 || type == ModbusValueType::Int16 ? 1 : 2;
}

std::vector<ModbusSpan> ModbusMap::Spans() const {
  std::vector<ModbusSpan> spans;
  for (const TableName& table : kTables) {
    // Values no register can have: a table that no channel uses keeps `last` at -1 and gets no
    // span. A uint16 at 4 and a float32 at 10 give first 4, last 11 and count 8, with the
    // registers between them included.
    int first = 65536;
    int last = -1;
    for (const ModbusChannel& c : channels) {
      if (c.table != table.table) continue;
      first = std::min(first, c.address);
      last = std::max(last, c.address + RegisterCount(c.type) - 1);
    }
    if (last >= 0) spans.push_back({table.table, first, last - first + 1});
  }
  return spans;
}

ModbusChannel DefaultOutput(int output) {
  return {output, ModbusTable::Holding, output, ModbusValueType::Uint16, false, 0.001, 0};
}

ModbusMap DefaultModbusMap() {
  ModbusMap map;
  for (int channel = 0; channel < core::kChannelCount; ++channel)
    map.channels.push_back(
        {channel, ModbusTable::Input, channel, ModbusValueType::Uint16, false, 0.001, 0});
  return map;
}

ModbusMapRead ParseModbusMap(const std::string& text, const std::string& file) {
  ModbusMap map;
  map.file = file;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Kept apart from map.outputs, which starts out filled with the defaults and is empty after
  // "none", so it cannot tell whether a line has named the output.
  std::array<bool, 2> outputNamed{};
  auto refuse = [&](const std::string& why) {
    return ModbusMapRead{std::nullopt, file + ":" + std::to_string(number) + ": " + why + "."};
  };
  while (std::getline(lines, line)) {
    ++number;
    // Extraction splits at white space, which also drops the carriage return of a file with CRLF
    // line ends.
    std::istringstream words(line.substr(0, line.find('#')));
    std::vector<std::string> split;
    for (std::string word; words >> word;) split.push_back(word);
    if (split.empty()) continue;
    if (const std::optional<int> output = OutputNamed(split[0])) {
      if (outputNamed[static_cast<std::size_t>(*output)])
        return refuse(split[0] + " is mapped twice");
      outputNamed[static_cast<std::size_t>(*output)] = true;
      std::string why = ReadOutputLine(split, *output, map.outputs[static_cast<std::size_t>(*output)]);
      if (!why.empty()) return refuse(why);
      continue;
    }
    ModbusChannel channel;
    if (std::string why = ReadInputLine(split, channel); !why.empty()) return refuse(why);
    for (const ModbusChannel& earlier : map.channels)
      if (earlier.channel == channel.channel)
        return refuse("channel " + std::to_string(channel.channel) + " is mapped twice");
    map.channels.push_back(channel);
    // Checked after each channel so that the message names the line that stretched the span too
    // far: uint16 registers 0 and 124 of one table make 125 and pass, 0 and 125 make 126 and are
    // refused.
    for (const ModbusSpan& span : map.Spans())
      if (span.count > kModbusMostRegisters)
        return refuse("the " + std::string(span.table == ModbusTable::Input ? "input" : "holding") +
                      " registers span " + std::to_string(span.count) +
                      ", more than one request reads (" + std::to_string(kModbusMostRegisters) +
                      ")");
  }
  // Output lines alone are not enough: a map has to read at least one input.
  if (map.channels.empty()) {
    number = 0;
    return {std::nullopt, file + ": it maps no channel."};
  }
  // The file may list channels in any order, while ModbusMap promises them by number. Duplicates
  // were refused above, so no two compare equal.
  std::sort(map.channels.begin(), map.channels.end(),
            [](const ModbusChannel& a, const ModbusChannel& b) { return a.channel < b.channel; });
  return {map, {}};
}

ModbusMapRead ReadModbusMap(const std::string& file) {
  std::ifstream in(file);
  if (!in) return {std::nullopt, "The Modbus map " + file + " cannot be read."};
  std::stringstream text;
  text << in.rdbuf();
  return ParseModbusMap(text.str(), file);
}

double ChannelVolts(const ModbusChannel& channel, std::span<const std::uint16_t> registers) {
  const std::uint32_t first = registers[0];
  const std::uint32_t second = registers.size() > 1 ? registers[1] : 0;
  // Words 1 and 2 make 65538 with the high word first and 131073 with the low word first.
  const std::uint32_t word32 =
      channel.lowWordFirst ? (second << 16) | first : (first << 16) | second;
  double value = 0;
  switch (channel.type) {
    case ModbusValueType::Uint16:
      value = first;
      break;
    case ModbusValueType::Int16:
      value = static_cast<std::int16_t>(first);
      break;
    case ModbusValueType::Uint32:
      value = word32;
      break;
    case ModbusValueType::Int32:
      value = static_cast<std::int32_t>(word32);
      break;
    case ModbusValueType::Float32:
      // The bits are taken over as they are, not converted as a number: 0x3F800000 is 1.0.
      value = std::bit_cast<float>(word32);
      break;
  }
  return value * channel.voltsPerCount + channel.offsetVolts;
}

OutputWords OutputRegisters(const ModbusChannel& output, double volts) {
  // NaN counts as 0 V, not as count 0: with an offset of -10 V and 0.005 V per count it gives (0 +
  // 10) / 0.005 = 2000.
  const double value = ((std::isnan(volts) ? 0 : volts) - output.offsetVolts) / output.voltsPerCount;
  std::uint32_t word32 = 0;
  switch (output.type) {
    case ModbusValueType::Uint16:
      // At 0.001 V per count 5.2 V gives 5200 and -1 V gives 0. The unused second word is 0, so
      // that OutputWords compares equal for equal values.
      return {{static_cast<std::uint16_t>(WholeWithin(value, 0, 65535)), 0}, 1};
    case ModbusValueType::Int16:
      // By way of the signed type, because converting a negative double straight to an unsigned
      // one is undefined; -1 is sent as 65535.
      return {{static_cast<std::uint16_t>(
                   static_cast<std::int16_t>(WholeWithin(value, -32768, 32767))), 0},
              1};
    case ModbusValueType::Uint32:
      word32 = static_cast<std::uint32_t>(WholeWithin(value, 0, 4294967295.0));
      break;
    case ModbusValueType::Int32:
      word32 = static_cast<std::uint32_t>(
          static_cast<std::int32_t>(WholeWithin(value, -2147483648.0, 2147483647.0)));
      break;
    case ModbusValueType::Float32: {
      // A float takes fractions, so nothing is rounded to a whole count; the clamp is there
      // because converting a double beyond float's range is undefined.
      const double largest = std::numeric_limits<float>::max();
      word32 = std::bit_cast<std::uint32_t>(
          static_cast<float>(std::isnan(value) ? 0 : std::clamp(value, -largest, largest)));
      break;
    }
  }
  // The 16-bit cases have returned by now. The two words go out in the order in which ChannelVolts
  // would join them again.
  const auto high = static_cast<std::uint16_t>(word32 >> 16);
  const auto low = static_cast<std::uint16_t>(word32 & 0xffff);
  return output.lowWordFirst ? OutputWords{{low, high}, 2} : OutputWords{{high, low}, 2};
}

}  // namespace acquisition
