#pragma once
// Real port access on Linux x86: ioperm on the card's two port ranges only, then inb/outb.
// Opening needs CAP_SYS_RAWIO, granted to the binary with setcap (never run as root); the
// permission ioperm grants outlives the capability, so the program drops it right after.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "portio/PortIo.h"

namespace portio {

class DirectPortIo : public PortIo {
 public:
  struct PortRange {
    std::uint16_t first;
    std::uint16_t count;
  };
  struct Opened {
    std::unique_ptr<DirectPortIo> ports;  // null when access was refused
    std::string error;                    // what to tell the operator then
  };
  // Why the kernel refused the ports: the process lacks the capability, or this kernel or
  // machine offers no port I/O to programs at all.
  enum class Refusal { NoPermission, NoPortIo };

  // The only ports ever asked for: 0x170..0x17F and 0x278..0x27F.
  static std::span<const PortRange> CardRanges();
  // Asks the kernel for the card's ranges; all or none are granted.
  static Opened Open(const std::string& programPath);
  ~DirectPortIo() override;
  // The object owns the granted ranges and gives them back once, when it goes.
  DirectPortIo(const DirectPortIo&) = delete;
  DirectPortIo& operator=(const DirectPortIo&) = delete;
  static Refusal ClassifyRefusal(int error);
  // What the operator is told when the kernel refuses the ports with this errno; the setcap
  // advice names `programPath`, and only when a capability would help.
  static std::string RefusalMessage(int error, const std::string& programPath);

  int Aginp(std::int16_t port) override;
  void agOutp(std::int16_t port, int value) override;

 private:
  DirectPortIo() = default;
};

}  // namespace portio
