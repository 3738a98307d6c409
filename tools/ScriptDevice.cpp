// The Comedi test device under a scenario (`--card comedi-fake`): its inputs set, unplugged and
// plugged in again, its reads and writes made to fail and mended, its outputs and calls read.
// Only that device takes these lines.

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>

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

// The errors a read or a write can be made to fail with, by their names.
struct NamedError {
  const char* name;
  int error;
};
constexpr NamedError kErrors[] = {
    {"EIO", EIO}, {"ENODEV", ENODEV}, {"ETIMEDOUT", ETIMEDOUT}, {"EBUSY", EBUSY}};

// What the device's reads or its writes fail with, by the word a line names them with.
struct FailingSide {
  const char* name;
  int portio::FakeComedi::*error;
};
constexpr FailingSide kSides[] = {{"reads", &portio::FakeComedi::readError},
                                  {"writes", &portio::FakeComedi::writeError}};

int* InjectedError(portio::FakeComedi& device, const std::string& side) {
  for (const FailingSide& s : kSides)
    if (side == s.name) return &(device.*s.error);
  return nullptr;
}

using Arguments = std::vector<std::string>;  // "device" and its word first

bool SetVolts(portio::FakeComedi& device, const Arguments& args) {
  std::optional<double> volts = core::ReadNumber(args[3]);
  std::optional<int> channel = args[2] == "all" ? std::optional(-1) : WholeNumber(args[2]);
  if (!volts || !channel || *channel < -1 || *channel >= static_cast<int>(device.inputVolts.size()))
    return false;
  if (*channel < 0)
    device.inputVolts.fill(*volts);
  else
    device.inputVolts[static_cast<std::size_t>(*channel)] = *volts;
  return true;
}

bool Unplug(portio::FakeComedi& device, const Arguments&) {
  device.Unplug();
  return true;
}

bool Plug(portio::FakeComedi& device, const Arguments&) {
  device.Plug();
  return true;
}

bool Fail(portio::FakeComedi& device, const Arguments& args) {
  int* injected = InjectedError(device, args[2]);
  const auto named = std::find_if(std::begin(kErrors), std::end(kErrors),
                                  [&](const NamedError& e) { return args[3] == e.name; });
  if (!injected || named == std::end(kErrors)) return false;
  *injected = named->error;
  return true;
}

bool Mend(portio::FakeComedi& device, const Arguments& args) {
  int* injected = InjectedError(device, args[2]);
  if (!injected) return false;
  *injected = 0;
  return true;
}

// Each form of a `device` line: its word, the arguments after the word, and what it does.
struct DeviceForm {
  const char* word;
  std::size_t arguments;
  bool (*apply)(portio::FakeComedi& device, const Arguments& args);
};
constexpr DeviceForm kDeviceForms[] = {
    {"volts", 2, &SetVolts}, {"unplug", 0, &Unplug}, {"plug", 0, &Plug},
    {"fail", 2, &Fail},      {"mend", 1, &Mend},
};

}  // namespace

bool ScriptRunner::Device(const Line& line) {
  portio::FakeComedi* device = opened_.testDevice;
  if (!device) return false;
  for (const DeviceForm& form : kDeviceForms)
    if (line.args[1] == form.word && line.args.size() == form.arguments + 2)
      return form.apply(*device, line.args);
  return false;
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
