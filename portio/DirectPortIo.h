#pragma once
// Real port access on Linux x86: ioperm on the card's two port ranges only, then inb/outb.
// The process needs CAP_SYS_RAWIO; grant it to the binary with setcap, never run as root.

#include <memory>
#include <string>

#include "portio/PortIo.h"

namespace portio {

class DirectPortIo : public PortIo {
 public:
  struct Opened {
    std::unique_ptr<DirectPortIo> ports;  // null when access was refused
    std::string error;                    // what to tell the operator then
  };
  // Asks the kernel for the card's ranges 0x170..0x17F and 0x278..0x27F.
  static Opened Open(const std::string& programPath);
  ~DirectPortIo() override;
  // What the operator is told when the kernel refuses the ports with this errno.
  static std::string RefusalMessage(int error, const std::string& programPath);

  int Aginp(std::int16_t port) override;
  void agOutp(std::int16_t port, int value) override;

 private:
  DirectPortIo() = default;
};

}  // namespace portio
