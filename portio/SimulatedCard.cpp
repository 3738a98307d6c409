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
    : registers_(RequireCard(type)), now_(std::move(now)) {}

SimulatedCard::~SimulatedCard() = default;

std::string SimulatedCard::Type() const { return registers_.type; }

int SimulatedCard::Resolution() const { return registers_.resolution; }

void SimulatedCard::AttachVessel(std::uint32_t seed) {
  VesselPlant::Parameters parameters;
  parameters.seed = seed;
  vessel_ = std::make_unique<VesselPlant>(now_(), parameters);
  vessel_->SetHeaterVolts(DaVolts(), now_());
}

void SimulatedCard::SetFixedCount(int channel, int count) {
  if (channel < 0 || channel >= 16) return;
  fixedCounts_[channel] = std::clamp(count, 0, (1 << registers_.resolution) - 1);
}

void SimulatedCard::SetFixedCountAll(int count) {
  for (int channel = 0; channel < 16; ++channel) SetFixedCount(channel, count);
}

int SimulatedCard::CountOf(int channel) {
  if (fixedCounts_[channel]) return *fixedCounts_[channel];
  double volts = vessel_ ? vessel_->InputVolts(channel, now_()) : 0.0;
  int fullScale = 1 << registers_.resolution;
  return std::clamp(static_cast<int>(std::floor(volts * fullScale / 10.0)), 0, fullScale - 1);
}

void SimulatedCard::Convert() {
  converting_ = true;
  lowWaits_ = 0;
  highWaits_ = 0;
  convertedCount_ = CountOf(selectedChannel_);
}

int SimulatedCard::Aginp(std::int16_t port) {
  const CardRegisterMap& r = registers_;
  bool ready = converting_ && lowWaits_ >= r.lowWaitsNeeded && highWaits_ >= r.highWaitsNeeded;
  if (port == r.highData) {
    if (!ready) return kEmptyBus;
    int junk = (0xFF << (r.resolution - 8)) & 0xFF;  // unused high bits float high
    return junk | (convertedCount_ >> 8);
  }
  if (port == r.lowData) return ready ? (convertedCount_ & 0xFF) : kEmptyBus;
  // The status ports: the low one is waited on first, then the high one.
  if (port == r.lowWait && converting_) {
    ++lowWaits_;
    return lowWaits_ >= r.lowWaitsNeeded ? kStatusDone : kStatusBusy;
  }
  if (port == r.highWait && converting_ && lowWaits_ >= r.lowWaitsNeeded) {
    ++highWaits_;
    return highWaits_ >= r.highWaitsNeeded ? kStatusDone : kStatusBusy;
  }
  return kEmptyBus;
}

void SimulatedCard::agOutp(std::int16_t port, int value) {
  const CardRegisterMap& r = registers_;
  if (port == r.select && !(clearExpected_ && port == r.clear)) {
    selectedChannel_ = PortByte(value) & 0x0F;
    converting_ = false;
    clearExpected_ = true;
  } else if (port == r.clear) {
    clearExpected_ = false;
    Convert();
  } else if (port == r.daLow) {
    daLow_ = PortByte(value);
  } else if (port == r.daHigh) {
    // The converter takes the pair when the high byte arrives.
    daHigh_ = PortByte(value);
    outputVolts_ = (daHigh_ * 256 + daLow_) * 10.0 / (1 << registers_.resolution);
    if (vessel_) vessel_->SetHeaterVolts(outputVolts_, now_());
  }
}

}  // namespace portio
