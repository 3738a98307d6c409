/*
 * Puts a Modbus error number into words, trying the program's own codes first, then Modbus
 * exceptions, then errno values.
 */
#include "portio/Modbus.h"

#include <system_error>

namespace portio {

namespace {

struct ExceptionText {
  ModbusExceptionCode code;
  const char* text;
};
constexpr ExceptionText kExceptionTexts[] = {
    {ModbusExceptionCode::IllegalFunction, "illegal function: the module has no such request"},
    {ModbusExceptionCode::IllegalDataAddress,
     "illegal data address: the module has no such register"},
    {ModbusExceptionCode::IllegalDataValue, "illegal data value"},
    {ModbusExceptionCode::DeviceFailure, "device failure"},
    {ModbusExceptionCode::GatewayPathUnavailable,
     "gateway path unavailable: no such unit behind the gateway"},
    {ModbusExceptionCode::GatewayTargetFailedToRespond,
     "gateway target failed to respond: no such unit, or it is silent"},
};

}  // namespace

std::string ModbusErrorText(int error) {
  // The two exact codes are tested before the open-ended range below, which would otherwise claim
  // them if they lay above its base.
  if (error == kModbusUnknownHost) return "no such host";
  if (error == kModbusNotASerialLine) return "not a character device (a serial line)";
  if (error >= kModbusException) {
    const int code = error - kModbusException;
    std::string text = "exception " + std::to_string(code);
    // Code 2 gives "exception 2, illegal data address: ..."; a code without a row, such as 7,
    // keeps just "exception 7".
    for (const ExceptionText& known : kExceptionTexts)
      if (static_cast<int>(known.code) == code) return text + ", " + known.text;
    return text;
  }
  // What remains lies below the exception base and is read as an errno value.
  return std::error_code(error, std::generic_category()).message();
}

}  // namespace portio
