/*
 * Computes the output voltage of a proportional control law and flips the switches that steer it.
 * ComputeControlOutput works on a ControlState that must persist between steps, because the last
 * correction is reused when no new one can be computed. The click functions set flags in that same
 * state; linkOn is set here but not tested by the law.
 */
#include "channels/ControlLaw.h"

#include <algorithm>
#include <cmath>

namespace channels {

double GainDisplay(double hysteresis) { return std::floor(100 / hysteresis * 10) / 10; }

double AutoDaOffset(double hysteresis, double maxVoltage) {
  return hysteresis * maxVoltage / 100 / 2;
}

// With a band of 5 and 81.25 units a volt, a value 4.0625 units below the setpoint gives a
// correction of 1 V.
double ComputeControlOutput(ControlState& state, double processValue, double multiplicator0,
                            double maxVoltage) {
  // The deviation in units, back to input volts, scaled so that a deviation of the band gives
  // 10 V. An exact match keeps the previous correction.
  if (processValue != state.masterSetpoint && state.hysteresis != 0 && multiplicator0 != 0)
    state.correction =
        (state.masterSetpoint - processValue) * 100 / state.hysteresis / multiplicator0;
  state.controlOutput =
      state.invertMode ? state.daOffset + state.correction : state.daOffset - state.correction;
  if (!(state.controlOutput > 0)) state.controlOutput = 0;  // also catches NaN
  if (state.controlOutput > maxVoltage) state.controlOutput = maxVoltage;
  return state.controlOutput;
}

// A multiplicator of 0 divides to infinity or NaN, so no setpoint fits then.
bool SetpointFits(double setpoint, double processValue, double multiplicator0) {
  constexpr double kNarrowestBand = 0.01;
  return std::isfinite((setpoint - processValue) * 100 / kNarrowestBand / multiplicator0);
}

void ClickDirection(ControlState& state) {
  if (++state.directionCounter == 1) {
    state.invertMode = true;
  } else {
    state.invertMode = false;
    state.directionCounter = 0;
  }
}

void ClickOffsetMode(ControlState& state) {
  if (++state.offsetModeCounter == 1) {
    state.autoOffset = false;
  } else {
    state.autoOffset = true;
    state.offsetModeCounter = 0;
  }
}

void ClickLink(ControlState& state, bool loggerRunning) {
  if (loggerRunning) {
    state.linkOn = true;
    return;
  }
  if (++state.linkCounter == 1) {
    state.linkOn = true;
  } else {
    state.linkOn = false;
    state.linkCounter = 0;
  }
}

}  // namespace channels
