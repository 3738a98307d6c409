/*
 * Obtains the card's port ranges from the kernel, turns a refusal into text for the operator, and
 * moves single bytes once access is granted. Open is the way to get an object, and the destructor
 * returns the ranges. Builds for other systems compile the same interface, but their Open yields
 * an error and no object.
 */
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

constexpr DirectPortIo::PortRange kCardRanges[] = {{0x170, 16}, {0x278, 8}};

constexpr const char* kNoPortIo =
    "Direct port access to the AD/DA card is not available: this kernel or machine offers no "
    "port I/O to programs";

}  // namespace

std::span<const DirectPortIo::PortRange> DirectPortIo::CardRanges() { return kCardRanges; }

DirectPortIo::Refusal DirectPortIo::ClassifyRefusal(int error) {
  // These two errnos mean a missing privilege, which setcap can cure; for the others the message
  // gives no such advice.
  return error == EPERM || error == EACCES ? Refusal::NoPermission : Refusal::NoPortIo;
}

std::string DirectPortIo::RefusalMessage(int error, const std::string& programPath) {
  const std::string reason = std::strerror(error);
  if (ClassifyRefusal(error) == Refusal::NoPortIo)
    return std::string(kNoPortIo) + " (" + reason +
           ").\nRun it on Linux x86 with a kernel that allows ioperm, or use --card sim.";
  return "Direct port access to the AD/DA card was refused (" + reason +
         ").\nOpening the ports needs the capability CAP_SYS_RAWIO; the program gives it up "
         "right after. Grant it once with\n  sudo setcap cap_sys_rawio+ep " +
         programPath + "\nand start the program again as a normal user.";
}

DirectPortIo::Opened DirectPortIo::Open(const std::string& programPath) {
#if TAVLOR_HAS_PORT_IO
  for (const PortRange& range : kCardRanges) {
    // ioperm sets permission bits for the calling thread, so threads already running gain nothing
    // from it.
    if (ioperm(range.first, range.count, 1) != 0) {
      // Saved first, because the ioperm calls that undo a partial grant may overwrite errno.
      int error = errno;
      for (const PortRange& granted : kCardRanges) ioperm(granted.first, granted.count, 0);
      return {nullptr, RefusalMessage(error, programPath)};
    }
  }
  // The constructor is private, so make_unique cannot reach it.
  return {std::unique_ptr<DirectPortIo>(new DirectPortIo), {}};
#else
  (void)programPath;
  return {nullptr, std::string(kNoPortIo) + " (this build needs Linux on an x86 processor)."};
#endif
}

DirectPortIo::~DirectPortIo() {
#if TAVLOR_HAS_PORT_IO
  // Giving ports back needs no capability, so this works after the program has dropped it.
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
