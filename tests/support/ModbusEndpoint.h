#pragma once
// A Modbus TCP endpoint for the tests, in one line.

#include "portio/Modbus.h"

namespace testsupport {

inline portio::ModbusEndpoint At(const char* host, int port, int unit, int timeoutMs) {
  portio::ModbusEndpoint endpoint;
  endpoint.host = host;
  endpoint.port = port;
  endpoint.unit = unit;
  endpoint.timeoutMs = timeoutMs;
  return endpoint;
}

}  // namespace testsupport
