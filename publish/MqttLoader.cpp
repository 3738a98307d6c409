// Loads the MQTT adapter library from the path the build fixed (TAVLOR_BUILD_TREE,
// TAVLOR_MQTT_ADAPTER_BUILT and TAVLOR_MQTT_ADAPTER_INSTALLED come from CMake).

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

#include "publish/MqttAdapter.h"

namespace publish {

namespace {

// Whether `path` lies inside `directory`, both taken as the file system resolves them.
bool Inside(const std::filesystem::path& path, const std::filesystem::path& directory) {
  std::error_code fileFailed, treeFailed;
  const std::filesystem::path file = std::filesystem::weakly_canonical(path, fileFailed);
  const std::filesystem::path tree = std::filesystem::weakly_canonical(directory, treeFailed);
  if (fileFailed || treeFailed || tree.empty()) return false;
  const auto [treeEnd, fileAt] = std::mismatch(tree.begin(), tree.end(), file.begin(), file.end());
  return treeEnd == tree.end() && fileAt != file.end();
}

// The loader's message without the library's path, which the reason names already.
std::string LoaderReason(const std::string& library) {
  const char* said = ::dlerror();
  std::string reason = said ? said : "unknown error";
  if (reason.starts_with(library + ": ")) reason.erase(0, library.size() + 2);
  return reason;
}

}  // namespace

std::string MqttAdapterPath() {
  // The running program, not anything the caller sets, tells a build tree's from an installed.
  std::error_code failed;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (!failed && Inside(self, TAVLOR_BUILD_TREE)) return TAVLOR_MQTT_ADAPTER_BUILT;
  return TAVLOR_MQTT_ADAPTER_INSTALLED;
}

std::unique_ptr<Transport> LoadMqttTransport(const Target& target, const std::string& library,
                                             std::string& error) {
  auto cannot = [&](const std::string& reason) {
    error = "the MQTT library " + library + " cannot be loaded: " + reason;
    return nullptr;
  };
  // An absolute path only: a bare name would be looked for along the loader's search path.
  if (!std::filesystem::path(library).is_absolute()) return cannot("no absolute path");
  // Never closed: the transports it makes run its code until the program ends.
  void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return cannot(LoaderReason(library));
  auto* make =
      reinterpret_cast<decltype(&tavlor_mqtt_transport)>(::dlsym(handle, "tavlor_mqtt_transport"));
  if (!make) return cannot(LoaderReason(library));
  return std::unique_ptr<Transport>(make(target, StatusMessage(target.prefix, false)));
}

}  // namespace publish
