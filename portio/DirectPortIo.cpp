#include "portio/DirectPortIo.h"

#include <cerrno>
#include <cstring>

#if defined(__linux__) && (defined(__x86_64__) || defined(__i386__))
#include <sys/io.h>
#define TAVLOR_HAS_PORT_IO 1
#else
#define TAVLOR_HAS_PORT_IO 0
#endif

namespace portio {

namespace {

struct PortRange {
  unsigned long first;
  unsigned long count;
};
constexpr PortRange kCardRanges[] = {{0x170, 16}, {0x278, 8}};

}  // namespace

std::string DirectPortIo::RefusalMessage(int error, const std::string& programPath) {
  std::string message = "Direct port access to the AD/DA card was refused (" +
                        std::string(std::strerror(error)) + ").\n" +
                        "The program needs the capability CAP_SYS_RAWIO. Grant it once with\n" +
                        "  sudo setcap cap_sys_rawio+ep " + programPath +
                        "\nand start the program again as a normal user.";
  if (error == ENOSYS) message += "\nThis system does not offer direct port access at all.";
  return message;
}

DirectPortIo::Opened DirectPortIo::Open(const std::string& programPath) {
#if TAVLOR_HAS_PORT_IO
  for (const PortRange& range : kCardRanges) {
    if (ioperm(range.first, range.count, 1) != 0) {
      int error = errno;
      for (const PortRange& granted : kCardRanges) ioperm(granted.first, granted.count, 0);
      return {nullptr, RefusalMessage(error, programPath)};
    }
  }
  return {std::unique_ptr<DirectPortIo>(new DirectPortIo), {}};
#else
  (void)programPath;
  return {nullptr, "Direct port access to the AD/DA card needs Linux on an x86 processor."};
#endif
}

DirectPortIo::~DirectPortIo() {
#if TAVLOR_HAS_PORT_IO
  for (const PortRange& range : kCardRanges) ioperm(range.first, range.count, 0);
#endif
}

int DirectPortIo::Aginp(std::int16_t port) {
#if TAVLOR_HAS_PORT_IO
  return inb(static_cast<unsigned short>(port));
#else
  (void)port;
  return 0xFF;
#endif
}

void DirectPortIo::agOutp(std::int16_t port, int value) {
#if TAVLOR_HAS_PORT_IO
  outb(PortByte(value), static_cast<unsigned short>(port));
#else
  (void)port;
  (void)value;
#endif
}

}  // namespace portio
