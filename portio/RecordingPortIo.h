#pragma once
// A decorator that keeps every port access in order, for tests and the script runner.

#include <string>
#include <vector>

#include "portio/PortIo.h"

namespace portio {

struct PortAccess {
  enum class Kind { In, Out } kind = Kind::In;
  int port = 0;
  int value = 0;  // written value for Out, byte read for In
  bool operator==(const PortAccess&) const = default;
};

class RecordingPortIo : public PortIo {
 public:
  explicit RecordingPortIo(PortIo& inner) : inner_(inner) {}
  int Aginp(std::int16_t port) override;
  void agOutp(std::int16_t port, int value) override;

  const std::vector<PortAccess>& Accesses() const { return accesses_; }
  void Clear() { accesses_.clear(); }
  // Off, accesses pass through unrecorded: nobody will ask for them.
  void SetRecording(bool recording) { recording_ = recording; }
  // One access a line: "out PORT VALUE" or "in PORT", decimal.
  static std::string Describe(const PortAccess& access);

 private:
  PortIo& inner_;
  std::vector<PortAccess> accesses_;
  bool recording_ = true;
};

}  // namespace portio
