#pragma once
// The Modbus interface over libmodbus (TCP and RTU): the only code that calls the library. It
// prints nothing; a connect and every request wait at most the endpoint's timeout. A host name is
// resolved at its first connect only: the resolver has no timeout of its own, so a connect
// again during the run goes to the address found then.

#include <map>
#include <string>

#include "portio/Modbus.h"

// libmodbus's context, named here so that its header stays in the adapter's source.
struct _modbus;
using modbus_t = struct _modbus;

namespace portio {

class LibModbus : public ModbusDriver {
 public:
  Opened Connect(const ModbusEndpoint& endpoint) override;

 private:
  Opened ConnectSerial(const ModbusEndpoint& endpoint);
  // Sets the timeouts and the unit, and connects; frees the context when that fails.
  static Opened Opening(modbus_t* context, const ModbusEndpoint& endpoint);

  std::map<std::string, std::string> addresses_;  // host as given -> numeric address
};

}  // namespace portio
