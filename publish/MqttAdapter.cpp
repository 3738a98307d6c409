// The adapter library's entry point, over the transport it holds.

#include "publish/MqttAdapter.h"

#include "publish/MosquittoTransport.h"

publish::Transport* tavlor_mqtt_transport(const publish::Target& target,
                                          const publish::Message& will) {
  return new publish::MosquittoTransport(target, will);
}
