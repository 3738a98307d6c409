/*
 * Notes each access in accesses_ while recording is on, and passes it to the inner port either
 * way.
 */
#include "portio/RecordingPortIo.h"

namespace portio {

int RecordingPortIo::Aginp(std::int16_t port) {
  int value = inner_.Aginp(port);
  if (recording_) accesses_.push_back({PortAccess::Kind::In, port, value});
  return value;
}

void RecordingPortIo::agOutp(std::int16_t port, int value) {
  // Kept as passed, before any narrowing to a byte: 256 is recorded as 256.
  if (recording_) accesses_.push_back({PortAccess::Kind::Out, port, value});
  inner_.agOutp(port, value);
}

std::string RecordingPortIo::Describe(const PortAccess& access) {
  if (access.kind == PortAccess::Kind::In) return "in " + std::to_string(access.port);
  return "out " + std::to_string(access.port) + " " + std::to_string(access.value);
}

}  // namespace portio
