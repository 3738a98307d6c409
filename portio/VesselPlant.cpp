#include "portio/VesselPlant.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace portio {

namespace {

// Slow signals on inputs 1..15: a level in volts with a sine of its own period and swing.
struct SlowSignal {
  double levelVolts;
  double swingVolts;
  double periodSeconds;
};
constexpr SlowSignal kSlowSignals[15] = {
    {2.30, 0.05, 1800},  // 1: room temperature probe, as channel 0's amplifier
    {4.00, 0.60, 600},   // 2: line pressure
    {6.50, 0.40, 420},   // 3: coolant flow
    {3.20, 0.20, 900},   // 4
    {5.00, 1.50, 1200},  // 5
    {1.20, 0.10, 300},   // 6
    {7.80, 0.30, 2400},  // 7
    {2.50, 0.80, 700},   // 8
    {5.60, 0.25, 1500},  // 9
    {8.40, 0.15, 3600},  // 10
    {3.90, 1.00, 960},   // 11
    {6.10, 0.50, 540},   // 12
    {0.80, 0.05, 1100},  // 13
    {4.70, 0.70, 2000},  // 14
    {9.00, 0.40, 800},   // 15
};

constexpr double kTopVolts = 10.0 - 1e-9;  // the converter's range ends just below 10 V

}  // namespace

VesselPlant::VesselPlant(std::int64_t startMicros, const Parameters& parameters)
    : parameters_(parameters),
      originMicros_(startMicros),
      temperature_(parameters.ambientDegrees),
      normals_(parameters.seed) {
  heater_.push_back({-std::numeric_limits<double>::infinity(), 0.0});
}

double VesselPlant::DelayedFractionAt(double seconds) const {
  double cause = seconds - parameters_.deadTimeSeconds;
  double fraction = 0;
  for (const HeaterChange& change : heater_) {
    if (change.seconds > cause) break;
    fraction = change.fraction;
  }
  return fraction;
}

double VesselPlant::NextDelayedChangeAfter(double seconds) const {
  for (const HeaterChange& change : heater_) {
    double effect = change.seconds + parameters_.deadTimeSeconds;
    if (effect > seconds) return effect;
  }
  return std::numeric_limits<double>::infinity();
}

// Exact solution of the lag for a heater drive that is constant between its changes, so a
// jump of hours in the clock costs no more than a jump of a second.
void VesselPlant::AdvanceTo(double seconds) {
  while (nowSeconds_ < seconds) {
    double until = std::min(seconds, NextDelayedChangeAfter(nowSeconds_));
    double settled =
        parameters_.ambientDegrees + (parameters_.fullPowerDegrees - parameters_.ambientDegrees) *
                                         DelayedFractionAt(nowSeconds_);
    temperature_ = settled + (temperature_ - settled) *
                                 std::exp(-(until - nowSeconds_) / parameters_.timeConstantSeconds);
    nowSeconds_ = until;
  }
  // Changes whose effect lies in the past are folded into the one still in force.
  double cause = nowSeconds_ - parameters_.deadTimeSeconds;
  while (heater_.size() > 1 && heater_[1].seconds <= cause) heater_.pop_front();
}

double VesselPlant::TemperatureAt(std::int64_t nowMicros) {
  AdvanceTo(static_cast<double>(nowMicros - originMicros_) / 1e6);
  return temperature_;
}

void VesselPlant::SetHeaterVolts(double volts, std::int64_t nowMicros) {
  TemperatureAt(nowMicros);
  double fraction = std::clamp(volts / 10.0, 0.0, 1.0);
  if (fraction == heater_.back().fraction) return;
  double at = std::max(nowSeconds_, heater_.back().seconds);
  if (heater_.back().seconds == at)
    heater_.back().fraction = fraction;
  else
    heater_.push_back({at, fraction});
}

double VesselPlant::InputVolts(int channel, std::int64_t nowMicros) {
  double volts;
  if (channel == 0) {
    volts = ProbeVolts(TemperatureAt(nowMicros));
  } else {
    const SlowSignal& signal = kSlowSignals[(channel - 1) % 15];
    double seconds = static_cast<double>(nowMicros - originMicros_) / 1e6;
    volts = signal.levelVolts +
            signal.swingVolts * std::sin(2 * std::numbers::pi * seconds / signal.periodSeconds);
  }
  return std::clamp(volts + Noise(), 0.0, kTopVolts);
}

}  // namespace portio
