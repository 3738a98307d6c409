#pragma once
// The only way to the AD/DA card: byte reads and writes of I/O ports, made strictly in the
// order of the calls. Neither operation reports errors.

#include <cstdint>

namespace portio {

class PortIo {
 public:
  virtual ~PortIo() = default;
  // The byte at the port, 0..255.
  virtual int Aginp(std::int16_t port) = 0;
  // Callers pass channel numbers 0..15, the value 0 and DA bytes 0..256; a byte port keeps
  // 0..255, so an implementation writes a value above 255 as 255.
  virtual void agOutp(std::int16_t port, int value) = 0;
  // `count` reads of the port whose bytes are not wanted, only the time they take: those Aginp
  // calls, unless a bus knows what they come to without making them.
  virtual void DiscardReads(std::int16_t port, int count) {
    for (int i = 0; i < count; ++i) Aginp(port);
  }
};

// What a byte port keeps of a value passed to agOutp.
inline std::uint8_t PortByte(int value) {
  return static_cast<std::uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// A bus with nothing on it: writes vanish, reads float high.
class NullPortIo : public PortIo {
 public:
  int Aginp(std::int16_t) override { return 0xFF; }
  void agOutp(std::int16_t, int) override {}
  void DiscardReads(std::int16_t, int) override {}
};

}  // namespace portio
