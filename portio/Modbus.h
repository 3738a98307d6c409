#pragma once
// The few Modbus calls the program makes, behind an interface of its own: the real one is a thin
// adapter over libmodbus (LibModbus), the other a module in memory for tests (FakeModbus).
// Error numbers are errno values, or an exception the module answered with: kModbusException
// plus its code.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace portio {

// Where a module is reached and how long it is waited for: a host and port over TCP, or a
// serial line (RTU) when `device` is set.
struct ModbusEndpoint {
  std::string host;
  int port = 502;
  int unit = 1;         // the unit (slave) id the requests carry
  int timeoutMs = 100;  // the longest a connect or one request waits for its answer
  std::string device;   // the serial line's character device, for RTU
  int baud = 19200;
  char parity = 'E';  // N, E or O
  int stopBits = 1;
};

inline constexpr int kModbusException = 0x10000;
// The host name does not resolve to an address.
inline constexpr int kModbusUnknownHost = kModbusException - 1;
// The serial line's path names no character device.
inline constexpr int kModbusNotASerialLine = kModbusException - 2;
// The exception codes a module answers with (added to kModbusException).
enum class ModbusExceptionCode {
  IllegalFunction = 1,
  IllegalDataAddress = 2,
  IllegalDataValue = 3,
  DeviceFailure = 4,
  GatewayPathUnavailable = 10,
  GatewayTargetFailedToRespond = 11,
};
inline constexpr int ModbusExceptionError(ModbusExceptionCode code) {
  return kModbusException + static_cast<int>(code);
}

// What an error number means, for the operator: "exception 2, illegal data address (...)" or
// the system's text.
std::string ModbusErrorText(int error);

// One open connection to a module; closed when it goes.
class ModbusLink {
 public:
  virtual ~ModbusLink() = default;
  // Input registers first..first + values.size() - 1 in one request (function 4); 0 or an error.
  virtual int ReadInputRegisters(int first, std::span<std::uint16_t> values) = 0;
  // Holding registers first..first + values.size() - 1 in one request (function 3); 0 or an error.
  virtual int ReadHoldingRegisters(int first, std::span<std::uint16_t> values) = 0;
  // One holding register (function 6); 0 or an error.
  virtual int WriteRegister(int address, std::uint16_t value) = 0;
  // Holding registers first..first + values.size() - 1 in one request (function 16); 0 or an
  // error.
  virtual int WriteRegisters(int first, std::span<const std::uint16_t> values) = 0;
};

class ModbusDriver {
 public:
  struct Opened {
    std::unique_ptr<ModbusLink> link;  // null when the connection failed
    int error = 0;
  };
  virtual ~ModbusDriver() = default;
  // Connects within the endpoint's timeout.
  virtual Opened Connect(const ModbusEndpoint& endpoint) = 0;
};

}  // namespace portio
