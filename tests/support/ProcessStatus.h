#pragma once
// This process's own account of itself: the lines "Name:\tvalue" of /proc/self/status.

#include <fstream>
#include <map>
#include <string>

namespace testsupport {

inline std::map<std::string, std::string> ProcessStatus() {
  std::map<std::string, std::string> fields;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::size_t value = line.find_first_not_of(" \t", colon + 1);
    fields[line.substr(0, colon)] = value == std::string::npos ? "" : line.substr(value);
  }
  return fields;
}

}  // namespace testsupport
