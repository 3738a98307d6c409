// The program's global values by name, for scenarios and diagnostics.

#include <cmath>
#include <functional>

#include "core/ChannelCount.h"
#include "core/NumberText.h"
#include "windows/Program.h"

namespace windows {

namespace {

using core::NumberText;

// One readable value of the program. The getter takes an index whatever the count is; for a single
// value StateValue passes 0 and the lambda leaves that argument unnamed.
struct StateEntry {
  const char* name;
  int count;  // 0: a single value; n: indexed 0..n-1 as "Name(i)"
  // The program comes in as an argument, so a row holds no reference to any particular Program and
  // stays valid when one is destroyed.
  std::function<std::string(const Program&, int)> value;
};

std::string Flag(bool value) { return value ? "true" : "false"; }
// The control law's switches read as 1 or 0.
std::string Bit(bool value) { return value ? "1" : "0"; }

// Does no bounds check of its own. It relies on StateValue having refused an index outside the
// row's count before the getter runs.
const channels::Channel& Channel(const Program& program, int i) {
  return program.Channels().channels[i];
}

// The table is built on the first call and then shared by every Program. StateValue takes the
// first row whose name matches, so names must stay unique; a second row with the same name would
// never be reached.
const std::vector<StateEntry>& Entries() {
  static const std::vector<StateEntry> entries = {
      {"CardType", 0, [](const Program& p, int) { return p.Card().cardType; }},
      {"FullScale", 0, [](const Program& p, int) { return std::to_string(p.Card().fullScale); }},
      {"HighByteModulus", 0,
       [](const Program& p, int) { return std::to_string(p.Card().highByteModulus); }},
      {"MaxIoVoltage", 0, [](const Program& p, int) { return p.Card().profile.maxIoVoltage; }},
      {"VoltageAccuracy", 0,
       [](const Program& p, int) { return p.Card().profile.adDaVoltageAccuracy; }},
      {"CardStepCounter", 0,
       [](const Program& p, int) { return std::to_string(p.Card().stepCounter); }},
      {"RawCount", core::kChannelCount,
       [](const Program& p, int i) { return std::to_string(Channel(p, i).rawCount); }},
      {"InputVolts", core::kChannelCount,
       [](const Program& p, int i) {
         // The volts are worked out at the moment of asking from the raw count and the output's
         // counts per volt, so a change of either shows at once.
         return NumberText(
             acquisition::ShownInputVolts(Channel(p, i).rawCount, p.Output().countsPerVolt));
       }},
      {"UnitValue", core::kChannelCount,
       [](const Program& p, int i) { return NumberText(Channel(p, i).unitValue); }},
      {"UnitText", core::kChannelCount,
       [](const Program& p, int i) {
         // A unit text holding the number zero gets a wording of its own, so a scenario can tell
         // it from whatever Display gives for the other contents.
         const channels::UnitText& text = Channel(p, i).unitText;
         return text.IsZeroNumber() ? std::string("(number 0)") : text.Display();
       }},
      {"RangeReduction", core::kChannelCount,
       [](const Program& p, int i) { return NumberText(Channel(p, i).rangeReduction); }},
      {"ScaleMultiplicator", core::kChannelCount,
       [](const Program& p, int i) { return NumberText(Channel(p, i).scaleMultiplicator); }},
      {"UnitOffset", core::kChannelCount,
       [](const Program& p, int i) { return NumberText(Channel(p, i).unitOffset); }},
      {"LogFlag", core::kChannelCount + 1,
       [](const Program& p, int i) { return std::to_string(p.Channels().logFlag[i]); }},
      {"CountsPerVolt", 0,
       [](const Program& p, int) { return NumberText(p.Output().countsPerVolt); }},
      {"DaVolts", 2, [](const Program& p, int i) { return NumberText(p.Output().daVolts[i]); }},
      {"DaChannel", 0, [](const Program& p, int) { return std::to_string(p.Output().daChannel); }},
      {"Digits", 0, [](const Program& p, int) { return std::to_string(p.Global().digits); }},
      {"LoggerRunning", 0, [](const Program& p, int) { return Flag(p.Global().loggerRunning); }},
      {"Ended", 0, [](const Program& p, int) { return Flag(p.Ended()); }},
      {"SampleRate", 0,
       [](const Program& p, int) {
         // The floating-point divisor keeps fractions of a second: 2500 ms reads as 2.5.
         return NumberText(p.Timing().sampleRateMilliseconds / 1000.0);
       }},
      {"StepTimeNumber", 0,
       [](const Program& p, int) { return NumberText(p.Timing().stepTimeNumber); }},
      {"StepUnit", 0, [](const Program& p, int) { return std::string(p.Timing().Unit().caption); }},
      {"StepSeconds", 0, [](const Program& p, int) { return NumberText(p.Timing().stepSeconds); }},
      {"StepsPerLogtime", 0,
       [](const Program& p, int) { return NumberText(p.Timing().stepsPerLogtime); }},
      {"LogTimeSeconds", 0,
       [](const Program& p, int) { return NumberText(p.Timing().logTimeSeconds); }},
      {"MasterSetpoint", 0,
       [](const Program& p, int) { return NumberText(p.Control().masterSetpoint); }},
      {"Hysteresis", 0, [](const Program& p, int) { return NumberText(p.Control().hysteresis); }},
      {"GainManual", 0, [](const Program& p, int) { return Bit(p.Control().gainManual); }},
      {"DaOffset", 0, [](const Program& p, int) { return NumberText(p.Control().daOffset); }},
      {"LinkOn", 0, [](const Program& p, int) { return Bit(p.Control().linkOn); }},
      {"Alarm", 0,
       [](const Program& p, int) {
         // With no alarm standing the answer is the word "none", not an empty optional, because an
         // empty optional from StateValue means that the name or index is not known.
         const auto& alarm = p.Stage().StandingAlarm();
         return alarm ? std::string(channels::AlarmCauseName(alarm->cause)) : std::string("none");
       }},
      {"HighLimit", 0,
       [](const Program& p, int) {
         // An unset limit gives an empty text. The name is still known, so the caller gets a value
         // that happens to be empty and not a failed lookup.
         const auto& limit = p.Stage().Limits().highLimit;
         return limit ? NumberText(*limit) : std::string();
       }},
      {"LoopBreakSeconds", 0,
       [](const Program& p, int) { return NumberText(p.Stage().Limits().loopBreakSeconds); }},
      {"MaxOutput", 0,
       [](const Program& p, int) {
         // Follows the same rule as HighLimit: no maximum set reads as an empty text.
         const auto& volts = p.Stage().Limits().maxOutput;
         return volts ? NumberText(*volts) : std::string();
       }},
      {"SensorCheck", 0,
       [](const Program& p, int) {
         return std::string(p.Stage().Limits().sensorCheck ? "on" : "off");
       }},
      {"InvertMode", 0, [](const Program& p, int) { return Bit(p.Control().invertMode); }},
      {"AutoOffset", 0, [](const Program& p, int) { return Flag(p.Control().autoOffset); }},
      {"Correction", 0, [](const Program& p, int) { return NumberText(p.Control().correction); }},
      {"ControlOutput", 0,
       [](const Program& p, int) { return NumberText(p.Control().controlOutput); }},
      {"Timer1.Interval", 0,
       [](const Program& p, int) { return std::to_string(p.MainForm().Timer1.Interval()); }},
  };
  return entries;
}

}  // namespace

// Splits an optional "(index)" off the name, looks the rest up in the table and falls back to the
// log values. The result is empty for an unknown name, a malformed index, an index out of range, a
// missing index or one given to a single value.
std::optional<std::string> Program::StateValue(const std::string& name) const {
  std::string base = name;
  int index = -1;
  // The search for "(" comes first so that an empty name never reaches back(), which needs at
  // least one character.
  if (auto open = name.find('('); open != std::string::npos && name.back() == ')') {
    base = name.substr(0, open);
    // Takes what stands between the parentheses. For "RawCount(12)" the "(" is at 8 and the size
    // is 12, so two characters from position 9 are read: "12".
    std::optional<double> number = core::ReadNumber(name.substr(open + 1, name.size() - open - 2));
    // The range is tested before the conversion to int, which is undefined for a double that does
    // not fit. Written as a negated "inside" test, it also refuses NaN. Fractions such as 3.5 fail
    // against their floor, and negative numbers fail too, which keeps -1 free to mean that no
    // index was given.
    if (!number || !(*number >= 0 && *number < 1000) || *number != std::floor(*number))
      return std::nullopt;
    index = static_cast<int>(*number);
  }
  for (const StateEntry& entry : Entries()) {
    if (base != entry.name) continue;
    // A single value must be asked for by its bare name: "CardType" answers, "CardType(0)" does
    // not.
    if (entry.count == 0) return index < 0 ? std::optional(entry.value(*this, 0)) : std::nullopt;
    // An indexed value needs its index. With sixteen channels "RawCount(15)" is the last one
    // taken, while "LogFlag(16)" is still valid because that row counts one more.
    if (index < 0 || index >= entry.count) return std::nullopt;
    return entry.value(*this, index);
  }
  // Only bare names are passed on to the logs, so an indexed name that the table does not hold
  // ends here without a value.
  return index < 0 ? logging::LogStateValue(logs_, global_, name) : std::nullopt;
}

// Indexed values are listed as a pattern such as "RawCount(i)"; a number has to replace the i
// before the name is given to StateValue.
std::vector<std::string> Program::StateNames() const {
  std::vector<std::string> names;
  for (const StateEntry& entry : Entries())
    names.push_back(entry.count ? std::string(entry.name) + "(i)" : entry.name);
  // The log names follow the table's own, in the same order in which StateValue searches the two
  // sources.
  for (std::string& name : logging::LogStateNames()) names.push_back(std::move(name));
  return names;
}

}  // namespace windows
