/*
 * An in-memory Modbus module whose links work directly on its public registers, counters and fault
 * settings. Connect records the attempt and hands out a link bound to one unit. Each request first
 * asks Refusal, then checks its addresses, and only then touches the registers. Links hold a
 * reference to the module, so it must outlive them, and a fault set on it affects links already
 * open.
 */
#include "portio/FakeModbus.h"

namespace portio {

namespace {

class FakeModbusLink : public ModbusLink {
 public:
  FakeModbusLink(FakeModbus& module, int unit) : module_(module), unit_(unit) {
    // Paired with the decrement in the destructor; a copied link would be counted down without
    // having been counted up, hence no copies.
    ++module_.openLinks;
  }
  ~FakeModbusLink() override { --module_.openLinks; }
  FakeModbusLink(const FakeModbusLink&) = delete;
  FakeModbusLink& operator=(const FakeModbusLink&) = delete;

  int ReadInputRegisters(int first, std::span<std::uint16_t> values) override {
    return Read(module_.inputRegisters, first, values);
  }
  int ReadHoldingRegisters(int first, std::span<std::uint16_t> values) override {
    return Read(module_.holdingRegisters, first, values);
  }
  int WriteRegister(int address, std::uint16_t value) override {
    if (int error = Refusal()) return error;
    if (address < 0 || static_cast<std::size_t>(address) >= module_.holdingRegisters.size())
      return ModbusExceptionError(ModbusExceptionCode::IllegalDataAddress);
    module_.holdingRegisters[static_cast<std::size_t>(address)] = value;
    module_.writes.push_back({address, value});
    return 0;
  }
  int WriteRegisters(int first, std::span<const std::uint16_t> values) override {
    if (int error = Refusal()) return error;
    // The whole range is checked before the first store, so a refused request changes nothing.
    // With 2 registers, first 1 and 2 values reach 3 and are refused. The negative test comes
    // first because the sum is unsigned.
    if (first < 0 || first + values.size() > module_.holdingRegisters.size())
      return ModbusExceptionError(ModbusExceptionCode::IllegalDataAddress);
    for (std::size_t i = 0; i < values.size(); ++i) {
      const int address = first + static_cast<int>(i);
      module_.holdingRegisters[static_cast<std::size_t>(address)] = values[i];
      module_.writes.push_back({address, values[i]});
    }
    return 0;
  }

 private:
  int Read(const std::vector<std::uint16_t>& table, int first, std::span<std::uint16_t> values) {
    if (int error = Refusal()) return error;
    // Counted after Refusal but before the address check: a read beyond the table counts, one
    // refused for its unit does not.
    ++module_.reads;
    if (first < 0 || first + values.size() > table.size())
      return ModbusExceptionError(ModbusExceptionCode::IllegalDataAddress);
    for (std::size_t i = 0; i < values.size(); ++i)
      values[i] = table[static_cast<std::size_t>(first) + i];
    return 0;
  }
  int Refusal() const {
    // A set request error wins over a wrong unit.
    if (module_.requestError) return module_.requestError;
    if (unit_ != module_.unit)
      return ModbusExceptionError(ModbusExceptionCode::GatewayTargetFailedToRespond);
    return 0;
  }
  FakeModbus& module_;
  int unit_;
};

}  // namespace

FakeModbus::FakeModbus() : inputRegisters(16, 0), holdingRegisters(2, 0) {}

ModbusDriver::Opened FakeModbus::Connect(const ModbusEndpoint& endpoint) {
  // Recorded before the error test, so failed connects count too. The unit is not checked here: a
  // wrong one connects and fails at its first request.
  ++connects;
  lastEndpoint = endpoint;
  if (connectError) return {nullptr, connectError};
  return {std::make_unique<FakeModbusLink>(*this, endpoint.unit), 0};
}

}  // namespace portio
