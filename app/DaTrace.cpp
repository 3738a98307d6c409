/*
 * Holds one file descriptor from construction to destruction and appends a line to it for each DA
 * write; without a descriptor, appending does nothing.
 */
#include "app/DaTrace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/NumberText.h"

namespace app {

DaTrace::DaTrace(const std::string& path) {
  // O_CLOEXEC keeps the descriptor out of programs this process executes.
  descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  if (descriptor_ < 0) error_ = "cannot write the DA trace " + path + ": " + std::strerror(errno);
}

DaTrace::~DaTrace() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

void DaTrace::Append(int channel, double volts) {
  if (descriptor_ < 0) return;
  const std::string line = std::to_string(channel) + " " + core::NumberText(volts) + "\n";
  [[maybe_unused]] ssize_t written = ::write(descriptor_, line.data(), line.size());
}

}  // namespace app
