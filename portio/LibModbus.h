#pragma once
// The Modbus interface over libmodbus (TCP): the only code that calls the library. It prints
// nothing; a connect and every request wait at most the endpoint's timeout.

#include "portio/Modbus.h"

namespace portio {

class LibModbus : public ModbusDriver {
 public:
  Opened Connect(const ModbusEndpoint& endpoint) override;
};

}  // namespace portio
