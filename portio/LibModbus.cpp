#include "portio/LibModbus.h"

#include <modbus.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cerrno>

namespace portio {

namespace {

// libmodbus reports an exception as MODBUS_ENOBASE plus its code.
int ErrorOf(int error) {
  if (error > MODBUS_ENOBASE && error <= MODBUS_ENOBASE + MODBUS_EXCEPTION_GATEWAY_TARGET)
    return kModbusException + (error - MODBUS_ENOBASE);
  // A garbled or mismatched answer (bad data, CRC, unit) is no answer the program can use.
  if (error > MODBUS_ENOBASE) return EPROTO;
  return error;
}

class LibModbusLink : public ModbusLink {
 public:
  explicit LibModbusLink(modbus_t* context) : context_(context) {}
  ~LibModbusLink() override {
    modbus_close(context_);
    modbus_free(context_);
  }
  LibModbusLink(const LibModbusLink&) = delete;
  LibModbusLink& operator=(const LibModbusLink&) = delete;

  int ReadInputRegisters(int first, std::span<std::uint16_t> values) override {
    const int count = static_cast<int>(values.size());
    if (modbus_read_input_registers(context_, first, count, values.data()) == count) return 0;
    return ErrorOf(errno == 0 ? EPROTO : errno);
  }
  int ReadHoldingRegisters(int first, std::span<std::uint16_t> values) override {
    const int count = static_cast<int>(values.size());
    if (modbus_read_registers(context_, first, count, values.data()) == count) return 0;
    return ErrorOf(errno == 0 ? EPROTO : errno);
  }
  int WriteRegister(int address, std::uint16_t value) override {
    if (modbus_write_register(context_, address, value) == 1) return 0;
    return ErrorOf(errno == 0 ? EPROTO : errno);
  }
  int WriteRegisters(int first, std::span<const std::uint16_t> values) override {
    const int count = static_cast<int>(values.size());
    if (modbus_write_registers(context_, first, count, values.data()) == count) return 0;
    return ErrorOf(errno == 0 ? EPROTO : errno);
  }

 private:
  modbus_t* context_;
};

// The first address of a host as a numeric text, or empty.
std::string NumericAddress(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return {};
  char text[NI_MAXHOST] = {};
  const int failed =
      getnameinfo(found->ai_addr, found->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST);
  freeaddrinfo(found);
  return failed ? std::string() : std::string(text);
}

}  // namespace

ModbusDriver::Opened LibModbus::Connect(const ModbusEndpoint& endpoint) {
  if (!endpoint.device.empty()) return ConnectSerial(endpoint);
  auto known = addresses_.find(endpoint.host);
  if (known == addresses_.end()) {
    std::string address = NumericAddress(endpoint.host);
    if (address.empty()) return {nullptr, kModbusUnknownHost};
    known = addresses_.emplace(endpoint.host, std::move(address)).first;
  }
  const std::string service = std::to_string(endpoint.port);
  modbus_t* context = modbus_new_tcp_pi(known->second.c_str(), service.c_str());
  if (!context) return {nullptr, errno == 0 ? ENOMEM : errno};
  return Opening(context, endpoint);
}

ModbusDriver::Opened LibModbus::ConnectSerial(const ModbusEndpoint& endpoint) {
  // Only a serial line: a file or a directory opened as one would wait for nothing.
  struct stat status {};
  if (stat(endpoint.device.c_str(), &status) != 0) return {nullptr, errno};
  if (!S_ISCHR(status.st_mode)) return {nullptr, kModbusNotASerialLine};
  modbus_t* context =
      modbus_new_rtu(endpoint.device.c_str(), endpoint.baud, endpoint.parity, 8, endpoint.stopBits);
  if (!context) return {nullptr, errno == 0 ? EINVAL : errno};
  return Opening(context, endpoint);
}

ModbusDriver::Opened LibModbus::Opening(modbus_t* context, const ModbusEndpoint& endpoint) {
  const auto timeout = static_cast<std::uint32_t>(endpoint.timeoutMs);
  // The connect waits the response timeout as well; without a byte timeout the whole answer
  // must arrive within it, however slowly its bytes trickle in.
  modbus_set_response_timeout(context, timeout / 1000, (timeout % 1000) * 1000);
  modbus_set_byte_timeout(context, 0, 0);
  if (modbus_set_slave(context, endpoint.unit) != 0 || modbus_connect(context) != 0) {
    const int error = errno;
    modbus_free(context);
    return {nullptr, ErrorOf(error == 0 ? ECONNREFUSED : error)};
  }
  return {std::make_unique<LibModbusLink>(context), 0};
}

}  // namespace portio
