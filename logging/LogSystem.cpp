/*
 * Gives the logging state as text, by name. One table pairs each name with a function that formats
 * its value from the log system or the global state. The lookup and the list of names both walk
 * that table, so an entry added there appears in both, in table order.
 */
#include "logging/LogSystem.h"

#include <array>
#include <functional>

#include "core/NumberText.h"
#include "core/TimeText.h"

namespace logging {

namespace {

struct StateEntry {
  const char* name;
  std::function<std::string(const LogSystem&, const channels::GlobalState&)> value;
};

std::string Flag(bool value) { return value ? "true" : "false"; }

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// The size 9 stands in the return type and in the table's type, and both must grow with a new
// entry.
const std::array<StateEntry, 9>& Entries() {
  static const std::array<StateEntry, 9> entries = {{
      {"StartReached", [](const LogSystem& s, const auto&) { return Flag(s.state.startReached); }},
      {"StepNumber",
       [](const LogSystem& s, const auto&) { return std::to_string(s.state.stepNumber); }},
      {"NextStepTime",
       [](const LogSystem& s, const auto&) {
         return core::TimeText(s.state.nextStepTime.Time().Floor());
       }},
      {"NextLogTime",
       [](const LogSystem& s, const auto&) { return core::TimeText(s.state.nextLogTime.Floor()); }},
      {"MasterValueText", [](const LogSystem& s, const auto&) { return s.state.masterValueText; }},
      {"MasterStepCount",
       [](const LogSystem&, const channels::GlobalState& g) {
         return std::to_string(g.masterStepCount);
       }},
      {"StepInterval",
       [](const LogSystem& s, const auto&) {
         const auto& interval = s.masterfile.stepInterval;
         // No interval gives an empty text, which a caller can tell from the nullopt of an unknown
         // name.
         return interval ? core::NumberText(interval->InSeconds()) : std::string();
       }},
      {"GraphSource", [](const LogSystem& s, const auto&) { return Flag(s.graph.graphSource); }},
      {"LogDirectory", [](const LogSystem& s, const auto&) { return s.directory.Path(); }},
  }};
  return entries;
}

}  // namespace

std::optional<std::string> LogStateValue(const LogSystem& system,
                                         const channels::GlobalState& global,
                                         std::string_view name) {
  // Names must match exactly, letter case included.
  for (const StateEntry& entry : Entries())
    if (name == entry.name) return entry.value(system, global);
  return std::nullopt;
}

std::vector<std::string> LogStateNames() {
  std::vector<std::string> names;
  for (const StateEntry& entry : Entries()) names.emplace_back(entry.name);
  return names;
}

}  // namespace logging
