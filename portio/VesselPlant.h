#pragma once
// A heated vessel behind the simulated card. DA output 0 (0..10 V) sets the heater power; the
// vessel temperature follows it as a first-order lag with a dead time, and a probe amplifier
// puts 0..650 degrees on AD input 0 as 2..10 V. Inputs 1..15 carry slow, plausible signals.
// The noise is seeded, so a run is repeatable; time comes from the caller, in microseconds.

#include <cstdint>
#include <deque>

#include "portio/NormalDraws.h"

namespace portio {

class VesselPlant {
 public:
  struct Parameters {
    double ambientDegrees = 20;
    double fullPowerDegrees = 700;  // settled temperature at 10 V
    double timeConstantSeconds = 120;
    double deadTimeSeconds = 4;
    double probeNoiseVolts = 0.002;  // standard deviation
    std::uint32_t seed = 1997;
  };

  explicit VesselPlant(std::int64_t startMicros) : VesselPlant(startMicros, Parameters{}) {}
  VesselPlant(std::int64_t startMicros, const Parameters& parameters);

  // The voltage on input channel 0..15 at the given time (earlier times are taken as the
  // latest one seen).
  double InputVolts(int channel, std::int64_t nowMicros);
  // The heater drive from now on, 0..10 V.
  void SetHeaterVolts(double volts, std::int64_t nowMicros);
  double TemperatureAt(std::int64_t nowMicros);

  // Probe amplifier: 0..650 degrees as 2..10 V.
  static double ProbeVolts(double degrees) { return 2.0 + degrees * 8.0 / 650.0; }

 private:
  struct HeaterChange {
    double seconds;
    double fraction;  // 0..1 of full power
  };
  void AdvanceTo(double seconds);
  double DelayedFractionAt(double seconds) const;
  double NextDelayedChangeAfter(double seconds) const;
  double Noise() { return normals_.Next() * parameters_.probeNoiseVolts; }

  Parameters parameters_;
  std::int64_t originMicros_;
  double nowSeconds_ = 0;
  double temperature_;
  std::deque<HeaterChange> heater_;
  NormalDraws normals_;
};

}  // namespace portio
