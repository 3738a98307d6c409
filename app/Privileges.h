#pragma once
// What tavlor gives up before it creates the Qt application: every capability (the binary may
// carry CAP_SYS_RAWIO to open the card's ports), and in secure-execution mode the environment
// variables that would let the caller choose code for Qt to load.

#include <cstdint>
#include <optional>
#include <string>

namespace app {

// The capability sets of the calling thread, bit n for capability n, and its
// no-new-privileges flag.
struct CapabilityState {
  std::uint64_t effective = 0;
  std::uint64_t permitted = 0;
  std::uint64_t inheritable = 0;
  std::uint64_t ambient = 0;
  std::uint64_t bounding = 0;
  bool noNewPrivileges = false;
};

// Read through capget and prctl; empty when the kernel does not answer.
std::optional<CapabilityState> ReadCapabilities();

// Empties the ambient, bounding (while CAP_SETPCAP allows), inheritable, permitted and effective
// sets, sets no-new-privileges, and reads the sets back. Capabilities belong to a thread: call
// it while the process has only one. Returns what to tell the operator when anything is left,
// else an empty string. A port permission granted by ioperm before stays.
std::string DropAllCapabilities();

// Empty when no set but the bounding one holds a capability and no-new-privileges is set; else
// names what is left.
std::string HeldPrivileges(const CapabilityState& state);

// The sets as hexadecimal masks, one a line, for the operator.
std::string DescribeCapabilities(const CapabilityState& state);

// When `secure` (the process started in secure-execution mode, getauxval(AT_SECURE)), removes
// the variables that name plugins, platforms, styles or libraries for Qt and the toolkits
// it loads. Call it before anything reads them.
void CleanEnvironmentForSecureExecution(bool secure);

}  // namespace app
