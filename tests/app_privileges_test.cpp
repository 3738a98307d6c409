// The privileges the program gives up at its start, read back from /proc, and the environment
// it cleans for a secure execution.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "app/Privileges.h"
#include "portio/DirectPortIo.h"
#include "tests/support/ProcessStatus.h"

namespace {

using testsupport::ProcessStatus;

// Bits of the child's exit code: what it found wrong after the drop, read from /proc, not from
// the routine under test.
enum DropFault {
  kDropReported = 1,
  kEffective = 2,
  kPermitted = 4,
  kInheritable = 8,
  kAmbient = 16,
  kNoNewPrivileges = 32,
  kBounding = 64,
};

// Puts CAP_SYS_RAWIO into the inheritable and ambient sets too, when permitted holds it, so that
// every set has something to drop.
void FillInheritableAndAmbient() {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[2] = {};
  if (::syscall(SYS_capget, &header, data) != 0) return;
  if (!(data[0].permitted & (1u << CAP_SYS_RAWIO))) return;
  data[0].inheritable |= 1u << CAP_SYS_RAWIO;
  if (::syscall(SYS_capset, &header, data) != 0) return;
  ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, CAP_SYS_RAWIO, 0, 0);
}

int DropInThisProcessAndInspect() {
  FillInheritableAndAmbient();
  auto mask = [](const std::map<std::string, std::string>& status, const char* name) {
    auto field = status.find(name);
    return field == status.end() ? ~std::uint64_t{0}
                                 : std::strtoull(field->second.c_str(), nullptr, 16);
  };
  const bool couldShrinkBounding =
      mask(ProcessStatus(), "CapEff") & (std::uint64_t{1} << CAP_SETPCAP);
  // The real start-up order; the ports may well be refused here, the drop is checked regardless.
  portio::DirectPortIo::Opened opened = portio::DirectPortIo::Open("tavlor");
  int faults = app::DropAllCapabilities().empty() ? 0 : kDropReported;
  const auto status = ProcessStatus();
  const struct {
    const char* name;
    int fault;
  } sets[] = {{"CapEff", kEffective},
              {"CapPrm", kPermitted},
              {"CapInh", kInheritable},
              {"CapAmb", kAmbient}};
  for (const auto& set : sets)
    if (mask(status, set.name) != 0) faults |= set.fault;
  if (status.count("NoNewPrivs") == 0 || status.at("NoNewPrivs") != "1") faults |= kNoNewPrivileges;
  if (couldShrinkBounding && mask(status, "CapBnd") != 0) faults |= kBounding;
  return faults;
}

TEST(DropAllCapabilities, LeavesEverySetEmptyAndNoNewPrivileges) {
  // Run as root the child starts with a full set; the drop cannot be undone, hence the fork.
  const pid_t child = ::fork();
  ASSERT_NE(child, -1);
  if (child == 0) ::_exit(DropInThisProcessAndInspect());
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  const int faults = WEXITSTATUS(status);
  EXPECT_FALSE(faults & kDropReported) << "the routine reported something left";
  EXPECT_FALSE(faults & kEffective) << "CapEff";
  EXPECT_FALSE(faults & kPermitted) << "CapPrm";
  EXPECT_FALSE(faults & kInheritable) << "CapInh";
  EXPECT_FALSE(faults & kAmbient) << "CapAmb";
  EXPECT_FALSE(faults & kNoNewPrivileges) << "NoNewPrivs";
  EXPECT_FALSE(faults & kBounding) << "CapBnd, though CAP_SETPCAP allowed shrinking it";
}

TEST(HeldPrivileges, NamesEverySetLeftAndAMissingNoNewPrivileges) {
  const app::CapabilityState clean{0, 0, 0, 0, 0, true};
  struct Case {
    app::CapabilityState state;
    const char* named;  // empty: nothing is held
  } cases[] = {
      {clean, ""},
      {{0, 0, 0, 0, 0x3ffffffffff, true}, ""},
      {{1u << 17, 0, 0, 0, 0, true}, "effective 0000000000020000"},
      {{0, 1u << 17, 0, 0, 0, true}, "permitted"},
      {{0, 0, 1, 0, 0, true}, "inheritable"},
      {{0, 0, 0, std::uint64_t{1} << 40, 0, true}, "ambient 0000010000000000"},
      {{0, 0, 0, 0, 0, false}, "no-new-privileges"},
  };
  for (const Case& c : cases) {
    const std::string message = app::HeldPrivileges(c.state);
    if (*c.named == '\0') {
      EXPECT_EQ(message, "");
    } else {
      EXPECT_NE(message.find(c.named), std::string::npos) << c.named << ": " << message;
    }
  }
}

TEST(CleanEnvironmentForSecureExecution, RemovesCodeLoadingVariablesOnlyInSecureMode) {
  const char* loaders[] = {"QT_PLUGIN_PATH",    "QT_QPA_PLATFORM_PLUGIN_PATH",
                           "QT_QPA_PLATFORM",   "QT_QPA_PLATFORMTHEME",
                           "QT_STYLE_OVERRIDE", "QML2_IMPORT_PATH",
                           "QML_IMPORT_PATH",   "QT_QPA_GENERIC_PLUGINS",
                           "GTK_MODULES",       "LIBGL_DRIVERS_PATH"};
  for (bool secure : {false, true}) {
    for (const char* name : loaders) ::setenv(name, "/tmp/elsewhere", 1);
    ::setenv("TAVLOR_UNRELATED", "kept", 1);
    app::CleanEnvironmentForSecureExecution(secure);
    for (const char* name : loaders)
      EXPECT_EQ(std::getenv(name) != nullptr, !secure) << name << (secure ? " kept" : " removed");
    EXPECT_STREQ(std::getenv("TAVLOR_UNRELATED"), "kept");
  }
  ::unsetenv("TAVLOR_UNRELATED");
}

}  // namespace
