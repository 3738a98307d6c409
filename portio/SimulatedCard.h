#pragma once
// One AD/DA card of a given physical type, emulated at register level: it answers the input
// sweep protocol of its own type, fills the high-byte bits above its resolution with ones,
// latches the DA bytes, and reads its inputs from a fixed count per channel or from the heated
// vessel, or a fault in their place. Ports that are not its own, and a conversion not waited for as
// its type needs (the protocol of another card type), read as an empty bus: all bits one.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "portio/CardFault.h"
#include "portio/PortIo.h"
#include "portio/VesselPlant.h"

namespace portio {

// The register map of one physical card type, as the hardware has it.
struct CardRegisterMap {
  const char* type;
  int resolution;
  std::int16_t select, clear, lowData, highData;
  std::int16_t lowWait, highWait;  // status ports read while a conversion runs
  int lowWaitsNeeded, highWaitsNeeded;
  std::int16_t daLow, daHigh;
};

class SimulatedCard : public PortIo {
 public:
  using TimeSource = std::function<std::int64_t()>;  // microseconds, any origin

  // The physical types: "S8", "12", "S12", "S14".
  static bool IsKnownType(const std::string& type);

  // The inputs read 0 V until a plant is attached or counts are fixed. Throws
  // std::invalid_argument for an unknown type.
  SimulatedCard(const std::string& type, TimeSource now);
  ~SimulatedCard() override;

  int Aginp(std::int16_t port) override;
  void agOutp(std::int16_t port, int value) override;
  // The status reads counted at once: they change nothing but the counts of waits.
  void DiscardReads(std::int16_t port, int count) override;

  std::string Type() const;
  int Resolution() const;
  // Heat the vessel from DA 0 and read the probe on AD 0 (the plant's noise is seeded).
  void AttachVessel(std::uint32_t seed = 1997);
  // A fixed raw count on one channel (0..15) or on all; clamped to the card's range.
  void SetFixedCount(int channel, int count);
  void SetFixedCountAll(int count);
  // What an input (0..15) reads from its next conversion on: a Stuck sensor holds the count the
  // channel read last, or the one of its next conversion when it has read none. Noise wider than
  // the whole range is taken as 10 V.
  void SetSensorFault(int channel, SensorFault fault);
  // A burnt-out heater takes no power from DA 0; the bytes are latched and read back as ever.
  void SetHeaterBurntOut(bool burntOut);
  bool HeaterBurntOut() const { return heaterBurntOut_; }
  void SetFault(const CardFault& fault);
  // Each fault takes effect at the first conversion at or after its time from now; faults of the
  // same time in the order given. Replaces the faults still to come.
  void ScheduleFaults(std::vector<TimedFault> faults);
  // The two latched DA bytes, and the output voltage, which follows when the high byte arrives.
  int DaLowByte() const { return daLow_; }
  int DaHighByte() const { return daHigh_; }
  double DaVolts() const { return outputVolts_; }

 private:
  // What a port of the card's own is to a read and to a write, found once from the register map.
  enum class InputRole : std::uint8_t { None, HighData, LowData, LowWait, HighWait };
  enum class OutputRole : std::uint8_t { None, Select, SelectOrClear, Clear, DaLow, DaHigh };
  static constexpr int kPortWindow = 16;  // every register lies this close above the lowest
  struct PortRoles {
    InputRole input = InputRole::None;
    OutputRole output = OutputRole::None;
  };
  struct Sensor {
    SensorFault fault;
    std::optional<int> held;       // the count a Stuck sensor shows
    std::optional<int> lastCount;  // what the channel's last conversion gave
  };
  const PortRoles& RolesOf(std::int16_t port) const;
  bool Ready() const;
  // Counts `count` reads of a status port; false when it answers nothing now.
  bool CountWaits(InputRole role, int count);
  int CountOf(int channel);
  int TopCount() const { return (1 << registers_.resolution) - 1; }
  // The true reading in counts, not yet cut to a whole count.
  double TruePosition(int channel);
  double NoiseVolts(double band);
  void ApplyDueFaults();
  void DriveHeater();
  void Convert();

  const CardRegisterMap& registers_;
  std::array<PortRoles, kPortWindow> roles_;  // by port above the lowest register
  int lowestPort_;
  int highByteJunk_;  // the unused high bits above the resolution, which float high
  TimeSource now_;
  std::unique_ptr<VesselPlant> vessel_;
  std::array<std::optional<int>, 16> fixedCounts_{};
  std::array<Sensor, 16> sensors_{};
  bool heaterBurntOut_ = false;
  std::vector<TimedFault> scheduled_;  // by time, each relative to scheduleStart_
  std::size_t nextScheduled_ = 0;
  std::int64_t scheduleStart_ = 0;
  std::uint32_t noiseState_ = 0x9E3779B9;  // a fixed seed: a noisy run repeats
  int selectedChannel_ = 0;
  bool clearExpected_ = false;  // the select and clear registers may share one port
  bool converting_ = false;
  int lowWaits_ = 0;
  int highWaits_ = 0;
  int convertedCount_ = 0;
  std::uint8_t daLow_ = 0;
  std::uint8_t daHigh_ = 0;
  double outputVolts_ = 0;
};

}  // namespace portio
