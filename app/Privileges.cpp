#include "app/Privileges.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace app {

namespace {

// Capability numbers fit in 64 bits: two 32-bit words in the version 3 interface.
constexpr int kMaxCapability = 63;

bool CapGet(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

std::uint64_t Join(std::uint32_t low, std::uint32_t high) {
  return std::uint64_t{low} | (std::uint64_t{high} << 32);
}

// Bits of a set queried one capability at a time; the kernel answers EINVAL past its last one.
template <typename Query>
std::uint64_t CollectBits(Query query) {
  std::uint64_t bits = 0;
  for (int capability = 0; capability <= kMaxCapability; ++capability) {
    int answer = query(capability);
    if (answer < 0) break;
    if (answer > 0) bits |= std::uint64_t{1} << capability;
  }
  return bits;
}

std::string SystemError(const char* what) {
  const int error = errno;
  return std::string("Cannot drop the capabilities of the process: ") + what + " failed (" +
         std::strerror(error) + ").";
}

std::string Hex(std::uint64_t mask) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(mask));
  return text;
}

// Variables that choose code to load: Qt's plugins, platform, theme, style, input method and GL
// integration, the GTK and GIO modules the GTK platform theme pulls in, and the GL, EGL and X
// locale libraries. glibc already removes the loader's own (LD_PRELOAD and the like).
constexpr const char* kCodeLoadingVariables[] = {
    "QT_PLUGIN_PATH",
    "QT_QPA_PLATFORM_PLUGIN_PATH",
    "QT_QPA_PLATFORM",
    "QT_QPA_PLATFORMTHEME",
    "QT_QPA_GENERIC_PLUGINS",
    "QT_QPA_EGLFS_INTEGRATION",
    "QT_QPA_EGLFS_KMS_CONFIG",
    "QT_STYLE_OVERRIDE",
    "QT_IM_MODULE",
    "QT_IM_MODULES",
    "QT_XCB_GL_INTEGRATION",
    "QT_WAYLAND_SHELL_INTEGRATION",
    "QT_WAYLAND_CLIENT_BUFFER_INTEGRATION",
    "QT_WAYLAND_DECORATION",
    "QT_QUICK_BACKEND",
    "QT_QUICK_CONTROLS_STYLE",
    "QML2_IMPORT_PATH",
    "QML_IMPORT_PATH",
    "GTK_MODULES",
    "GTK3_MODULES",
    "GTK_PATH",
    "GTK_EXE_PREFIX",
    "GTK_DATA_PREFIX",
    "GTK_IM_MODULE",
    "GTK_IM_MODULE_FILE",
    "GIO_EXTRA_MODULES",
    "GIO_MODULE_DIR",
    "GDK_PIXBUF_MODULEDIR",
    "GDK_PIXBUF_MODULE_FILE",
    "LIBGL_DRIVERS_PATH",
    "LIBGL_DRIVERS_DIR",
    "__GLX_VENDOR_LIBRARY_NAME",
    "__EGL_VENDOR_LIBRARY_DIRS",
    "__EGL_VENDOR_LIBRARY_FILENAMES",
    "GBM_BACKENDS_PATH",
    "XLOCALEDIR",
};

}  // namespace

std::optional<CapabilityState> ReadCapabilities() {
  __user_cap_data_struct data[2] = {};
  if (!CapGet(data)) return std::nullopt;
  CapabilityState state;
  state.effective = Join(data[0].effective, data[1].effective);
  state.permitted = Join(data[0].permitted, data[1].permitted);
  state.inheritable = Join(data[0].inheritable, data[1].inheritable);
  // A kernel without ambient capabilities answers EINVAL at once: its ambient set is empty.
  state.ambient = CollectBits([](int capability) {
    return ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_IS_SET, capability, 0, 0);
  });
  state.bounding =
      CollectBits([](int capability) { return ::prctl(PR_CAPBSET_READ, capability, 0, 0, 0); });
  state.noNewPrivileges = ::prctl(PR_GET_NO_NEW_PRIVS, 0, 0, 0, 0) == 1;
  return state;
}

std::string DropAllCapabilities() {
  std::optional<CapabilityState> before = ReadCapabilities();
  if (!before) return SystemError("capget");

  if (::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0) != 0 && errno != EINVAL)
    return SystemError("clearing the ambient set");

  // Shrinking the bounding set needs CAP_SETPCAP; without it the empty permitted set and
  // no-new-privileges already keep any later exec from gaining a capability.
  if (before->effective & (std::uint64_t{1} << CAP_SETPCAP)) {
    for (int capability = 0; capability <= kMaxCapability; ++capability) {
      if (before->bounding & (std::uint64_t{1} << capability))
        ::prctl(PR_CAPBSET_DROP, capability, 0, 0, 0);
    }
  }

  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct none[2] = {};
  if (::syscall(SYS_capset, &header, none) != 0) return SystemError("capset");

  if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0) return SystemError("PR_SET_NO_NEW_PRIVS");

  std::optional<CapabilityState> after = ReadCapabilities();
  if (!after) return SystemError("capget");
  return HeldPrivileges(*after);
}

std::string HeldPrivileges(const CapabilityState& state) {
  const struct {
    const char* name;
    std::uint64_t bits;
  } sets[] = {{"effective", state.effective},
              {"permitted", state.permitted},
              {"inheritable", state.inheritable},
              {"ambient", state.ambient}};
  std::string left;
  for (const auto& set : sets) {
    if (set.bits == 0) continue;
    if (!left.empty()) left += ", ";
    left += std::string(set.name) + " " + Hex(set.bits);
  }
  if (!state.noNewPrivileges) {
    if (!left.empty()) left += ", ";
    left += "no-new-privileges not set";
  }
  if (left.empty()) return {};
  return "The process still holds privileges after dropping them (" + left +
         "); it does not go on.";
}

std::string DescribeCapabilities(const CapabilityState& state) {
  return "  effective   " + Hex(state.effective) + "\n  permitted   " + Hex(state.permitted) +
         "\n  inheritable " + Hex(state.inheritable) + "\n  ambient     " + Hex(state.ambient) +
         "\n  bounding    " + Hex(state.bounding) + "\n  no-new-privileges " +
         (state.noNewPrivileges ? "set" : "not set") + "\n";
}

void CleanEnvironmentForSecureExecution(bool secure) {
  if (!secure) return;
  for (const char* name : kCodeLoadingVariables) ::unsetenv(name);
}

}  // namespace app
