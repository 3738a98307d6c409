#pragma once
// A Modbus module that exists only in memory, for tests: input registers a test sets, holding
// registers that keep what was written and read back, and the faults of a real one (a connection refused, no
// answer, an exception, a unit that is not there). It counts the requests it is sent.

#include <cstdint>
#include <string>
#include <vector>

#include "portio/Modbus.h"

namespace portio {

class FakeModbus : public ModbusDriver {
 public:
  struct Write {
    int address;
    std::uint16_t value;
    bool operator==(const Write&) const = default;
  };
  FakeModbus();

  Opened Connect(const ModbusEndpoint& endpoint) override;

  std::vector<std::uint16_t> inputRegisters;    // addresses 0.. ; a read beyond: exception 2
  std::vector<std::uint16_t> holdingRegisters;  // addresses 0.. ; a write beyond: exception 2
  int unit = 1;                                 // the unit that answers; any other: exception 11
  int connectError = 0;       // what a connect fails with (ECONNREFUSED, ETIMEDOUT), 0 for none
  int requestError = 0;       // what every request fails with while set, 0 for none
  std::vector<Write> writes;  // every write the module took, in order
  int connects = 0;
  int reads = 0;  // read requests that reached the module, of either table
  int openLinks = 0;
  ModbusEndpoint lastEndpoint;
};

}  // namespace portio
