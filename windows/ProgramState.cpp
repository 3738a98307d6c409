// The program's global values by name, for scenarios and diagnostics.

#include <functional>

#include "core/NumberText.h"
#include "windows/Program.h"

namespace windows {

namespace {

using core::NumberText;

struct StateEntry {
  const char* name;
  int count;  // 0: a single value; n: indexed 0..n-1 as "Name(i)"
  std::function<std::string(const Program&, int)> value;
};

std::string Flag(bool value) { return value ? "true" : "false"; }

const channels::Channel& Channel(const Program& program, int i) {
  return program.channelTable.channels[i];
}

const std::vector<StateEntry>& Entries() {
  static const std::vector<StateEntry> entries = {
      {"CardType", 0, [](const Program& p, int) { return p.card.cardType; }},
      {"FullScale", 0, [](const Program& p, int) { return std::to_string(p.card.fullScale); }},
      {"HighByteModulus", 0,
       [](const Program& p, int) { return std::to_string(p.card.highByteModulus); }},
      {"MaxIoVoltage", 0, [](const Program& p, int) { return p.card.profile.maxIoVoltage; }},
      {"VoltageAccuracy", 0,
       [](const Program& p, int) { return p.card.profile.adDaVoltageAccuracy; }},
      {"CardStepCounter", 0,
       [](const Program& p, int) { return std::to_string(p.cardStepCounter); }},
      {"RawCount", 16,
       [](const Program& p, int i) { return std::to_string(Channel(p, i).rawCount); }},
      {"InputVolts", 16,
       [](const Program& p, int i) {
         return NumberText(
             acquisition::ShownInputVolts(Channel(p, i).rawCount, p.da.countsPerVolt));
       }},
      {"UnitValue", 16,
       [](const Program& p, int i) { return NumberText(Channel(p, i).unitValue); }},
      {"UnitText", 16,
       [](const Program& p, int i) {
         const channels::UnitText& text = Channel(p, i).unitText;
         return text.IsZeroNumber() ? std::string("(number 0)") : text.Display();
       }},
      {"RangeReduction", 16,
       [](const Program& p, int i) { return NumberText(Channel(p, i).rangeReduction); }},
      {"ScaleMultiplicator", 16,
       [](const Program& p, int i) { return NumberText(Channel(p, i).scaleMultiplicator); }},
      {"UnitOffset", 16,
       [](const Program& p, int i) { return NumberText(Channel(p, i).unitOffset); }},
      {"LogFlag", 17,
       [](const Program& p, int i) { return std::to_string(p.channelTable.logFlag[i]); }},
      {"CountsPerVolt", 0, [](const Program& p, int) { return NumberText(p.da.countsPerVolt); }},
      {"DaVolts", 2, [](const Program& p, int i) { return NumberText(p.da.daVolts[i]); }},
      {"DaChannel", 0, [](const Program& p, int) { return std::to_string(p.da.daChannel); }},
      {"Digits", 0, [](const Program& p, int) { return std::to_string(p.global.digits); }},
      {"LoggerRunning", 0, [](const Program& p, int) { return Flag(p.global.loggerRunning); }},
      {"SampleRate", 0,
       [](const Program& p, int) { return NumberText(p.tavlor1.Timer1.Interval() / 1000.0); }},
      {"StepTimeNumber", 0,
       [](const Program& p, int) { return NumberText(p.timing.stepTimeNumber); }},
      {"StepUnit", 0, [](const Program& p, int) { return std::string(p.timing.Unit().caption); }},
      {"StepSeconds", 0, [](const Program& p, int) { return NumberText(p.timing.stepSeconds); }},
      {"StepsPerLogtime", 0,
       [](const Program& p, int) { return NumberText(p.timing.stepsPerLogtime); }},
      {"LogTimeSeconds", 0,
       [](const Program& p, int) { return NumberText(p.timing.logTimeSeconds); }},
      {"MasterSetpoint", 0,
       [](const Program& p, int) { return NumberText(p.control.masterSetpoint); }},
      {"Hysteresis", 0, [](const Program& p, int) { return NumberText(p.control.hysteresis); }},
      {"GainManual", 0, [](const Program& p, int) { return std::to_string(p.control.gainManual); }},
      {"DaOffset", 0, [](const Program& p, int) { return NumberText(p.control.daOffset); }},
      {"LinkOn", 0, [](const Program& p, int) { return std::to_string(p.control.linkOn); }},
      {"InvertMode", 0, [](const Program& p, int) { return std::to_string(p.control.invertMode); }},
      {"AutoOffset", 0, [](const Program& p, int) { return Flag(p.control.autoOffset); }},
      {"Correction", 0, [](const Program& p, int) { return NumberText(p.control.correction); }},
      {"ControlOutput", 0,
       [](const Program& p, int) { return NumberText(p.control.controlOutput); }},
      {"Timer1.Interval", 0,
       [](const Program& p, int) { return std::to_string(p.tavlor1.Timer1.Interval()); }},
  };
  return entries;
}

}  // namespace

std::optional<std::string> Program::StateValue(const std::string& name) const {
  std::string base = name;
  int index = -1;
  if (auto open = name.find('('); open != std::string::npos && name.back() == ')') {
    base = name.substr(0, open);
    std::optional<double> number =
        core::ReadNumber(name.substr(open + 1, name.size() - open - 2));
    if (!number || *number != static_cast<int>(*number)) return std::nullopt;
    index = static_cast<int>(*number);
  }
  for (const StateEntry& entry : Entries()) {
    if (base != entry.name) continue;
    if (entry.count == 0) return index < 0 ? std::optional(entry.value(*this, 0)) : std::nullopt;
    if (index < 0 || index >= entry.count) return std::nullopt;
    return entry.value(*this, index);
  }
  return std::nullopt;
}

std::vector<std::string> Program::StateNames() const {
  std::vector<std::string> names;
  for (const StateEntry& entry : Entries())
    names.push_back(entry.count ? std::string(entry.name) + "(i)" : entry.name);
  return names;
}

}  // namespace windows
