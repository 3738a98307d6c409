#pragma once
// The MQTT transport lives in an adapter library of its own, the only code linked with
// libmosquitto: a program loads it when it is to publish, so that a run without publishing
// maps neither libmosquitto nor the TLS libraries behind it. The library is found at one
// absolute path fixed by the build: the build tree's own for a program run from the build
// tree, the installed one otherwise; never by a search path.

#include <memory>
#include <string>

#include "publish/Payloads.h"
#include "publish/PublishTarget.h"
#include "publish/Transport.h"

// The adapter's entry point: a transport to `target` that leaves `will` as its last will, for
// the caller to delete.
extern "C" [[gnu::visibility("default")]] publish::Transport* tavlor_mqtt_transport(
    const publish::Target& target, const publish::Message& will);

namespace publish {

// Where the programs load the adapter from.
std::string MqttAdapterPath();

// The transport to `target` from the adapter at `library`, with the offline status as its
// last will; nothing and the reason, which names the library, when it cannot be loaded. A
// library once loaded stays for the rest of the run.
std::unique_ptr<Transport> LoadMqttTransport(const Target& target, const std::string& library,
                                             std::string& error);
inline std::unique_ptr<Transport> LoadMqttTransport(const Target& target, std::string& error) {
  return LoadMqttTransport(target, MqttAdapterPath(), error);
}

}  // namespace publish
