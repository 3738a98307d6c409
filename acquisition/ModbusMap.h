#pragma once
// Where a Modbus module keeps each input channel and how its registers become volts: the
// default of a plain 16-input module (input registers 0..15, unsigned millivolts), or a file
// with one line per channel:
//
//   CHANNEL TABLE REGISTER TYPE[:ORDER] VOLTS_PER_COUNT [OFFSET_VOLTS]
//
// TABLE input or holding; TYPE uint16, int16, uint32, int32 or float32; ORDER, for the 32-bit
// types, high (the high word in the first register, the default) or low. volts = value x
// VOLTS_PER_COUNT + OFFSET_VOLTS. '#' starts a comment. Channels not in the file read 0.
//
// The outputs take lines of the same form with CHANNEL out0 or out1 and TABLE holding (the
// value written is (volts - OFFSET_VOLTS) / VOLTS_PER_COUNT, whole types rounded and clamped
// into the type), or "out1 none" for an output the module does not have. An output not in the
// file is holding register 0 or 1 in millivolts, as in the default map.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace acquisition {

enum class ModbusTable { Input, Holding };
enum class ModbusValueType { Uint16, Int16, Uint32, Int32, Float32 };

struct ModbusChannel {
  int channel = 0;
  ModbusTable table = ModbusTable::Input;
  int address = 0;  // the first register
  ModbusValueType type = ModbusValueType::Uint16;
  bool lowWordFirst = false;  // 32-bit types only
  double voltsPerCount = 0.001;
  double offsetVolts = 0;
};

// Holding register `output` in millivolts.
ModbusChannel DefaultOutput(int output);

// The registers one request of a table covers: first..first + count - 1.
struct ModbusSpan {
  ModbusTable table;
  int first;
  int count;
};

struct ModbusMap {
  std::vector<ModbusChannel> channels;  // by channel number, each at most once
  // Where outputs 0 and 1 are written (`channel` is the output's number); none: not at all.
  std::array<std::optional<ModbusChannel>, 2> outputs = {DefaultOutput(0), DefaultOutput(1)};
  std::string file;                     // empty for the default map
  // One span per table in use, covering every register of it that a channel reads.
  std::vector<ModbusSpan> Spans() const;
};

// How many registers one request may read.
inline constexpr int kModbusMostRegisters = 125;

ModbusMap DefaultModbusMap();

struct ModbusMapRead {
  std::optional<ModbusMap> map;  // none when `error` says why
  std::string error;             // "FILE:LINE: reason"
};
ModbusMapRead ParseModbusMap(const std::string& text, const std::string& file);
ModbusMapRead ReadModbusMap(const std::string& file);

// The registers a channel takes (1 or 2).
int RegisterCount(ModbusValueType type);
// The volts of a channel from its registers (RegisterCount of them, in address order).
double ChannelVolts(const ModbusChannel& channel, std::span<const std::uint16_t> registers);

// The registers an output is written with for `volts` (RegisterCount of them, in address order).
struct OutputWords {
  std::array<std::uint16_t, 2> words{};
  int count = 1;
  bool operator==(const OutputWords&) const = default;
};
OutputWords OutputRegisters(const ModbusChannel& output, double volts);

}  // namespace acquisition
