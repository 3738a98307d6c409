// The Comedi test device under a scenario (`--card comedi-fake`): its inputs set, unplugged and
// plugged in again, its outputs and calls read. Only that device takes these lines.

#include <cmath>

#include "core/NumberText.h"
#include "tools/ScriptRunner.h"
#include "tools/ScriptText.h"

namespace tools {

namespace {

// "output(1)" -> 1; none for another name or index.
std::optional<unsigned> OutputIndex(const std::string& name) {
  const std::string prefix = "output(";
  if (!name.starts_with(prefix) || !name.ends_with(")")) return std::nullopt;
  std::optional<int> index =
      WholeNumber(name.substr(prefix.size(), name.size() - prefix.size() - 1));
  if (!index || *index < 0 || *index > 1) return std::nullopt;
  return static_cast<unsigned>(*index);
}

// Volts to the millivolt: a 16-bit output's steps are not decimal.
std::string MillivoltText(double volts) {
  return core::NumberText(std::round(volts * 1000) / 1000);
}

}  // namespace

bool ScriptRunner::Device(const Line& line) {
  portio::FakeComedi* device = opened_.testDevice;
  if (!device) return false;
  const std::string& what = line.args[1];
  if (line.args.size() == 2 && (what == "unplug" || what == "plug")) {
    what == "unplug" ? device->Unplug() : device->Plug();
    return true;
  }
  if (line.args.size() != 4 || what != "volts") return false;
  std::optional<double> volts = core::ReadNumber(line.args[3]);
  std::optional<int> channel =
      line.args[2] == "all" ? std::optional(-1) : WholeNumber(line.args[2]);
  if (!volts || !channel || *channel < -1 ||
      *channel >= static_cast<int>(device->inputVolts.size()))
    return false;
  if (*channel < 0)
    device->inputVolts.fill(*volts);
  else
    device->inputVolts[static_cast<std::size_t>(*channel)] = *volts;
  return true;
}

std::optional<std::string> ScriptRunner::DeviceValue(const std::vector<std::string>& x) {
  const portio::FakeComedi* device = opened_.testDevice;
  if (!device) return std::nullopt;
  const std::string& name = x[1];
  if (name == "reads") return std::to_string(device->reads);
  if (name == "writes") {
    // Each write since the last look, "CHANNEL VOLTS".
    std::vector<std::string> lines;
    for (std::size_t i = deviceWritesSeen_; i < device->writes.size(); ++i)
      lines.push_back(std::to_string(device->writes[i].channel) + " " +
                      MillivoltText(device->writes[i].volts));
    deviceWritesSeen_ = device->writes.size();
    return Join(lines);
  }
  std::optional<unsigned> output = OutputIndex(name);
  if (!output) return std::nullopt;
  std::optional<double> volts = device->OutputVolts(*output);
  return volts ? MillivoltText(*volts) : "(none)";
}

}  // namespace tools
