#include "portio/SimulatedCard.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace portio {

namespace {

// The hardware's own truth, kept apart from the program's card table on purpose: the simulated
// card answers as a real one would, so it checks that table rather than repeating it.
constexpr CardRegisterMap kCards[] = {
    // type  bits select clear lowData highData lowWait highWait waits  daLow daHigh
    {"S8", 8, 368, 368, 369, 368, 369, 368, 0, 0, 372, 373},
    {"12", 12, 632, 635, 633, 634, 636, 637, 5, 9, 638, 639},
    {"S12", 12, 368, 369, 370, 371, 378, 380, 8, 6, 372, 373},
    {"S14", 14, 368, 369, 370, 371, 380, 376, 8, 8, 372, 373},
};

constexpr std::array<std::int16_t, 8> PortsOf(const CardRegisterMap& card) {
  return {card.select,  card.clear,    card.lowData, card.highData,
          card.lowWait, card.highWait, card.daLow,   card.daHigh};
}

constexpr int LowestPort(const CardRegisterMap& card) {
  const auto ports = PortsOf(card);
  return *std::min_element(ports.begin(), ports.end());
}

constexpr bool AllFitThePortWindow(int window) {
  for (const CardRegisterMap& card : kCards) {
    const auto ports = PortsOf(card);
    if (*std::max_element(ports.begin(), ports.end()) - LowestPort(card) >= window) return false;
  }
  return true;
}

const CardRegisterMap* FindCard(const std::string& type) {
  for (const CardRegisterMap& card : kCards)
    if (type == card.type) return &card;
  return nullptr;
}

const CardRegisterMap& RequireCard(const std::string& type) {
  const CardRegisterMap* card = FindCard(type);
  if (!card) throw std::invalid_argument("unknown card type \"" + type + "\"");
  return *card;
}

constexpr int kEmptyBus = 0xFF;
constexpr int kStatusBusy = 0x80;
constexpr int kStatusDone = 0x00;

}  // namespace

bool SimulatedCard::IsKnownType(const std::string& type) { return FindCard(type) != nullptr; }

SimulatedCard::SimulatedCard(const std::string& type, TimeSource now)
    : registers_(RequireCard(type)),
      lowestPort_(LowestPort(registers_)),
      highByteJunk_((0xFF << (registers_.resolution - 8)) & 0xFF),
      now_(std::move(now)) {
  static_assert(AllFitThePortWindow(kPortWindow));
  const CardRegisterMap& r = registers_;
  auto roles = [this](std::int16_t port) -> PortRoles& { return roles_[port - lowestPort_]; };
  // Where registers share a port, the one tested first for it is written last.
  roles(r.highWait).input = InputRole::HighWait;
  roles(r.lowWait).input = InputRole::LowWait;
  roles(r.lowData).input = InputRole::LowData;
  roles(r.highData).input = InputRole::HighData;
  roles(r.daHigh).output = OutputRole::DaHigh;
  roles(r.daLow).output = OutputRole::DaLow;
  roles(r.clear).output = OutputRole::Clear;
  roles(r.select).output = r.select == r.clear ? OutputRole::SelectOrClear : OutputRole::Select;
}

SimulatedCard::~SimulatedCard() = default;

std::string SimulatedCard::Type() const { return registers_.type; }

int SimulatedCard::Resolution() const { return registers_.resolution; }

void SimulatedCard::AttachVessel(std::uint32_t seed) {
  VesselPlant::Parameters parameters;
  parameters.seed = seed;
  vessel_ = std::make_unique<VesselPlant>(now_(), parameters);
  DriveHeater();
}

void SimulatedCard::DriveHeater() {
  if (vessel_) vessel_->SetHeaterVolts(heaterBurntOut_ ? 0.0 : outputVolts_, now_());
}

void SimulatedCard::SetFixedCount(int channel, int count) {
  if (channel < 0 || channel >= 16) return;
  fixedCounts_[channel] = std::clamp(count, 0, (1 << registers_.resolution) - 1);
}

void SimulatedCard::SetFixedCountAll(int count) {
  for (int channel = 0; channel < 16; ++channel) SetFixedCount(channel, count);
}

void SimulatedCard::SetSensorFault(int channel, SensorFault fault) {
  if (channel < 0 || channel >= 16) return;
  fault.noiseVolts = std::isfinite(fault.noiseVolts) ? std::clamp(fault.noiseVolts, 0.0, 10.0) : 0;
  Sensor& sensor = sensors_[channel];
  sensor.fault = fault;
  sensor.held = fault.kind == SensorFault::Kind::Stuck ? sensor.lastCount : std::nullopt;
}

void SimulatedCard::SetHeaterBurntOut(bool burntOut) {
  heaterBurntOut_ = burntOut;
  DriveHeater();
}

void SimulatedCard::SetFault(const CardFault& fault) {
  if (const auto* sensor = std::get_if<ChannelFault>(&fault))
    SetSensorFault(sensor->channel, sensor->fault);
  else
    SetHeaterBurntOut(std::get<HeaterFault>(fault).burntOut);
}

void SimulatedCard::ScheduleFaults(std::vector<TimedFault> faults) {
  std::stable_sort(faults.begin(), faults.end(), [](const TimedFault& a, const TimedFault& b) {
    return a.afterMicros < b.afterMicros;
  });
  scheduled_ = std::move(faults);
  nextScheduled_ = 0;
  scheduleStart_ = now_();
}

void SimulatedCard::ApplyDueFaults() {
  if (nextScheduled_ == scheduled_.size()) return;
  const std::int64_t elapsed = now_() - scheduleStart_;
  while (nextScheduled_ < scheduled_.size() && scheduled_[nextScheduled_].afterMicros <= elapsed)
    SetFault(scheduled_[nextScheduled_++].fault);
}

double SimulatedCard::TruePosition(int channel) {
  // A fixed count lies in the middle of its step, so that it reads as itself.
  if (fixedCounts_[channel]) return *fixedCounts_[channel] + 0.5;
  double volts = vessel_ ? vessel_->InputVolts(channel, now_()) : 0.0;
  int fullScale = 1 << registers_.resolution;
  return volts * fullScale / 10.0;
}

// Uniform in [-band, band), from a xorshift generator: cheap, and the same on every platform.
double SimulatedCard::NoiseVolts(double band) {
  noiseState_ ^= noiseState_ << 13;
  noiseState_ ^= noiseState_ >> 17;
  noiseState_ ^= noiseState_ << 5;
  const double unit = (noiseState_ >> 8) * (1.0 / (1 << 24));
  return band * (2 * unit - 1);
}

int SimulatedCard::CountOf(int channel) {
  ApplyDueFaults();
  // The true value is read under every fault, so that the vessel's noise on the other channels
  // stays what it would have been.
  const double position = TruePosition(channel);
  const int top = TopCount();
  // Clamped, the position is never negative, where cutting it to an int is its floor.
  auto whole = [top](double at) { return static_cast<int>(std::clamp(at, 0.0, 1.0 * top)); };
  Sensor& sensor = sensors_[channel];
  int count = whole(position);
  switch (sensor.fault.kind) {
    case SensorFault::Kind::Ok:
      break;
    case SensorFault::Kind::Open:
      count = 0;
      break;
    case SensorFault::Kind::High:
      count = top;
      break;
    case SensorFault::Kind::Stuck:
      if (!sensor.held) sensor.held = count;
      count = *sensor.held;
      break;
    case SensorFault::Kind::Noise:
      count = whole(position + NoiseVolts(sensor.fault.noiseVolts) * (top + 1) / 10.0);
      break;
  }
  sensor.lastCount = count;
  return count;
}

void SimulatedCard::Convert() {
  converting_ = true;
  lowWaits_ = 0;
  highWaits_ = 0;
  convertedCount_ = CountOf(selectedChannel_);
}

const SimulatedCard::PortRoles& SimulatedCard::RolesOf(std::int16_t port) const {
  static constexpr PortRoles kNotOurs{};
  const auto slot = static_cast<unsigned>(port - lowestPort_);
  return slot < roles_.size() ? roles_[slot] : kNotOurs;
}

bool SimulatedCard::Ready() const {
  return converting_ && lowWaits_ >= registers_.lowWaitsNeeded &&
         highWaits_ >= registers_.highWaitsNeeded;
}

int SimulatedCard::Aginp(std::int16_t port) {
  switch (RolesOf(port).input) {
    case InputRole::HighData:
      return Ready() ? highByteJunk_ | (convertedCount_ >> 8) : kEmptyBus;
    case InputRole::LowData:
      return Ready() ? (convertedCount_ & 0xFF) : kEmptyBus;
    case InputRole::LowWait:
      if (!CountWaits(InputRole::LowWait, 1)) return kEmptyBus;
      return lowWaits_ >= registers_.lowWaitsNeeded ? kStatusDone : kStatusBusy;
    case InputRole::HighWait:
      if (!CountWaits(InputRole::HighWait, 1)) return kEmptyBus;
      return highWaits_ >= registers_.highWaitsNeeded ? kStatusDone : kStatusBusy;
    case InputRole::None:
      break;
  }
  return kEmptyBus;
}

// The status ports: the low one is waited on first, then the high one. The low waits stay as
// they are while the high port is read, so `count` reads come to what one read would count.
bool SimulatedCard::CountWaits(InputRole role, int count) {
  if (!converting_) return false;
  if (role == InputRole::LowWait) {
    lowWaits_ += count;
    return true;
  }
  if (lowWaits_ < registers_.lowWaitsNeeded) return false;
  highWaits_ += count;
  return true;
}

void SimulatedCard::DiscardReads(std::int16_t port, int count) {
  const InputRole role = RolesOf(port).input;
  if (count > 0 && (role == InputRole::LowWait || role == InputRole::HighWait))
    CountWaits(role, count);
}

void SimulatedCard::agOutp(std::int16_t port, int value) {
  OutputRole role = RolesOf(port).output;
  // The select and clear registers may share one port: it clears when a clear is expected.
  if (role == OutputRole::SelectOrClear)
    role = clearExpected_ ? OutputRole::Clear : OutputRole::Select;
  switch (role) {
    case OutputRole::Select:
      selectedChannel_ = PortByte(value) & 0x0F;
      converting_ = false;
      clearExpected_ = true;
      break;
    case OutputRole::Clear:
      clearExpected_ = false;
      Convert();
      break;
    case OutputRole::DaLow:
      daLow_ = PortByte(value);
      break;
    case OutputRole::DaHigh:
      // The converter takes the pair when the high byte arrives.
      daHigh_ = PortByte(value);
      outputVolts_ = (daHigh_ * 256 + daLow_) * 10.0 / (1 << registers_.resolution);
      DriveHeater();
      break;
    case OutputRole::SelectOrClear:
    case OutputRole::None:
      break;
  }
}

}  // namespace portio
