#pragma once
// The Modbus interface over libmodbus (TCP): the only code that calls the library. It prints
// nothing; a connect and every request wait at most the endpoint's timeout. A host name is
// resolved at its first connect only: the resolver has no timeout of its own, so a connect
// again during the run goes to the address found then.

#include <map>
#include <string>

#include "portio/Modbus.h"

namespace portio {

class LibModbus : public ModbusDriver {
 public:
  Opened Connect(const ModbusEndpoint& endpoint) override;

 private:
  std::map<std::string, std::string> addresses_;  // host as given -> numeric address
};

}  // namespace portio
