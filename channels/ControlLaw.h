#pragma once
// The proportional law that drives DA channel 0 so that channel 0's unit value follows the
// setpoint: a band (the hysteresis, in per cent of the 10 V input range) that gives the full
// output change, an offset, a direction, and the card's output limits.

namespace channels {

struct ControlState {
  double masterSetpoint = 1;
  double hysteresis = 5;   // 0.01..100 once checked
  bool gainManual = true;  // the hysteresis field may be edited
  double daOffset = 0;     // volts
  bool autoOffset = false;
  bool invertMode = true;    // the output falls as the input rises; else it rises
  bool linkOn = false;       // the law drives the output
  double correction = 0;     // volts, the last computed deviation
  double controlOutput = 0;  // volts, offset with the correction, limited
  // Click counters of the two-state labels.
  int directionCounter = 0;
  int offsetModeCounter = 0;
  int linkCounter = 0;
};

// The gain shown beside the band: 100 / hysteresis truncated to one decimal.
double GainDisplay(double hysteresis);
// The automatic offset: half of the hysteresis share of the output range.
double AutoDaOffset(double hysteresis, double maxVoltage);

// One step of the law: the correction from the deviation (kept when there is none), the
// output in the current direction, limited to 0..maxVoltage. Returns the output.
double ComputeControlOutput(ControlState& state, double processValue, double multiplicator0,
                            double maxVoltage);

// Whether the law can take this setpoint: its deviation from the process value, over the
// narrowest band, is a finite number of volts.
bool SetpointFits(double setpoint, double processValue, double multiplicator0);

// The two-state labels: the first click after start-up keeps the shown state.
void ClickDirection(ControlState& state);
void ClickOffsetMode(ControlState& state);
// While logging the link is forced on.
void ClickLink(ControlState& state, bool loggerRunning);

}  // namespace channels
