// Where a run publishes and as whom: the broker URL and its faults, the prefix that leaves room
// for the longest topic, the private login file, and the MQTT library loaded or refused.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/ChannelCount.h"
#include "publish/MqttAdapter.h"
#include "publish/Payloads.h"
#include "publish/PublishTarget.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

TEST(ParseTarget, UrlsAndTheirFaults) {
  struct Case {
    const char* url;
    bool tls;
    const char* host;
    int port;
    const char* prefix;
    const char* fault;  // part of the reason, for a URL that is refused
  } cases[] = {
      {"mqtt://broker/plant/station1", false, "broker", 1883, "plant/station1", nullptr},
      {"mqtts://broker.example:8884/st/", true, "broker.example", 8884, "st", nullptr},
      {"mqtts://10.0.0.5/st", true, "10.0.0.5", 8883, "st", nullptr},
      {"mqtt://[::1]:1884/st", false, "::1", 1884, "st", nullptr},
      {"http://broker/st", false, "", 0, "", "mqtt://"},
      {"mqtt://user:secret@broker/st", false, "", 0, "", "--publish-credentials"},
      {"mqtt://broker", false, "", 0, "", "no topic prefix"},
      {"mqtt://broker/st/#", false, "", 0, "", "'+' or '#'"},
      {"mqtt://broker/a//b", false, "", 0, "", "empty level"},
      {"mqtt://broker:0/st", false, "", 0, "", "1 to 65535"},
      {"mqtt://broker:x/st", false, "", 0, "", "1 to 65535"},
      {"mqtt://:1883/st", false, "", 0, "", "no broker host"},
      {"", false, "", 0, "", "an empty URL names no broker"},
      // An IPv6 address in brackets, and only there: its colons are no port.
      {"mqtt://[::1]/st", false, "::1", 1883, "st", nullptr},
      {"mqtts://[2001:db8::17]:8884/plant/st", true, "2001:db8::17", 8884, "plant/st", nullptr},
      {"mqtt://::1/st", false, "", 0, "", "an IPv6 address goes in brackets"},
      {"mqtt://fe80::1:1883/st", false, "", 0, "", "an IPv6 address goes in brackets"},
      {"mqtt://[broker]/st", false, "", 0, "", "no IPv6 address"},
      {"mqtt://[::1/st", false, "", 0, "", "lacks its ']'"},
      {"mqtt://[::1]:/st", false, "", 0, "", "the port after ':' is missing"},
      {"mqtt://[::1]1883/st", false, "", 0, "", "junk after the address"},
      {"mqtt://[]:1883/st", false, "", 0, "", "no broker host"},
      {"mqtt://br[o]ker/st", false, "", 0, "", "no host name has"},
      // The prefix: UTF-8, no wildcard, none of the broker's own '$' topics, no empty level.
      {"mqtt://broker/plant/st\xC3\xA9", false, "broker", 1883, "plant/st\xC3\xA9", nullptr},
      {"mqtt://broker/st/+/x", false, "", 0, "", "'+' or '#'"},
      {"mqtt://broker/$SYS/st", false, "", 0, "", "may not start with '$'"},
      {"mqtt://broker/st/$x", false, "broker", 1883, "st/$x", nullptr},
      {"mqtt://broker//st", false, "", 0, "", "starts with an empty level"},
      {"mqtt://broker/st\xFF", false, "", 0, "", "no valid UTF-8"},
      {"mqtt://broker/st\xC0\xAF", false, "", 0, "", "no valid UTF-8"},
      {"mqtt://broker/st\xED\xA0\x80", false, "", 0, "", "no valid UTF-8"},
      {"mqtt://broker/st\xEF\xBF\xBD", false, "", 0, "", "no valid UTF-8"},
      {"mqtt://broker/st\x01", false, "", 0, "", "control character"},
      {"mqtt://broker/st\xC2\x85", false, "", 0, "", "control character"},
  };
  for (const Case& c : cases) {
    std::string error;
    std::optional<publish::Target> target = publish::ParseTarget(c.url, error);
    if (c.fault) {
      EXPECT_FALSE(target) << c.url;
      EXPECT_NE(error.find(c.fault), std::string::npos) << c.url << ": " << error;
      EXPECT_EQ(error.find("secret"), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(target) << c.url << ": " << error;
    EXPECT_EQ(target->tls, c.tls) << c.url;
    EXPECT_EQ(target->host, c.host) << c.url;
    EXPECT_EQ(target->port, c.port) << c.url;
    EXPECT_EQ(target->prefix, c.prefix) << c.url;
    // What messages name reads back as the same broker.
    std::optional<publish::Target> again = publish::ParseTarget(publish::Describe(*target), error);
    ASSERT_TRUE(again) << publish::Describe(*target) << ": " << error;
    EXPECT_EQ(again->host, target->host) << c.url;
    EXPECT_EQ(again->port, target->port) << c.url;
  }
  std::string error;
  EXPECT_EQ(publish::Describe(*publish::ParseTarget("mqtts://[::1]/st", error)),
            "mqtts://[::1]:8883/st");
}

// Every topic is the prefix and one of the program's rests: the longest prefix leaves room for
// the longest of them within what MQTT allows, and a byte more is refused.
TEST(ParseTarget, ThePrefixLeavesRoomForTheLongestTopic) {
  const std::size_t most = publish::kLongestTopic - publish::LongestTopicRest();
  std::string error;
  std::optional<publish::Target> target =
      publish::ParseTarget("mqtt://broker/" + std::string(most, 'p'), error);
  ASSERT_TRUE(target) << error;
  std::vector<publish::Message> messages = publish::StationMessages(target->prefix, {});
  messages.push_back(publish::AlarmStateMessage(target->prefix, {}));
  messages.push_back(publish::LogEventMessage(target->prefix, {}, 1));
  messages.push_back(publish::AlarmMessage(target->prefix, {}));
  messages.push_back(publish::StatusMessage(target->prefix, true));
  for (int channel = 0; channel < core::kChannelCount; ++channel)
    messages.push_back(publish::ChannelMessage(target->prefix, {channel, 0, "0"}));
  std::size_t longest = 0;
  for (const publish::Message& message : messages)
    longest = std::max(longest, message.topic.size());
  EXPECT_EQ(longest, publish::kLongestTopic);
  EXPECT_FALSE(publish::ParseTarget("mqtt://broker/" + std::string(most + 1, 'p'), error));
  EXPECT_NE(error.find("at most " + std::to_string(most)), std::string::npos) << error;
}

TEST(ReadCredentials, ThePrivateFileGivesTheLoginAndNoReasonQuotesIt) {
  testsupport::TemporaryDirectory directory;
  auto write = [&](const std::string& name, const std::string& text, mode_t mode) {
    const std::string path = directory.Path() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
    return path;
  };
  publish::Target target;
  std::string error;
  ASSERT_TRUE(publish::ReadCredentials(write("ok", "station1\r\ns3cret pass\r\n", 0600), target,
                                       error))
      << error;
  EXPECT_EQ(target.user, "station1");
  EXPECT_EQ(target.password, "s3cret pass");
  struct Case {
    std::string path;
    const char* fault;
  } cases[] = {
      {write("open", "station1\ns3cret\n", 0644), "chmod 600"},
      // The file's group may hold any user: a right for it is refused like one for all.
      {write("group-read", "station1\ns3cret\n", 0640), "(mode 0640); make it private: chmod 600"},
      {write("group-write", "station1\ns3cret\n", 0620), "chmod 600"},
      {write("others-write", "station1\ns3cret\n", 0602), "chmod 600"},
      {write("empty", "\ns3cret\n", 0600), "names no user"},
      {directory.Path(), "no regular file"},
      {directory.Path() + "/missing", "cannot be read"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(publish::ReadCredentials(c.path, target, error)) << c.path;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    EXPECT_EQ(error.find("s3cret"), std::string::npos) << error;
  }
  EXPECT_FALSE(publish::MakeTarget("mqtt://b/st", {.ca = write("ca", "x", 0600)}, error));
  EXPECT_NE(error.find("mqtts://"), std::string::npos) << error;
  EXPECT_FALSE(publish::MakeTarget("mqtts://b/st", {.cert = write("c", "x", 0600)}, error));
  EXPECT_NE(error.find("needs its key"), std::string::npos) << error;
}

// A program of the build tree loads the build's MQTT library; one that is missing, is no
// adapter, or is given by a bare name to be searched for is refused with a reason naming it.
TEST(MqttAdapter, LoadedFromTheBuildOrRefusedByName) {
  EXPECT_EQ(publish::MqttAdapterPath(), TAVLOR_TEST_MQTT_ADAPTER);
  publish::Target target;
  target.host = "127.0.0.1";
  target.port = 1883;
  target.prefix = "st";
  std::string error;
  EXPECT_NE(publish::LoadMqttTransport(target, error), nullptr) << error;
  struct Case {
    const char* library;
    const char* reason;
  } refused[] = {
      {"/nonexistent/libtavlor-mqtt.so", "No such file or directory"},
      {TAVLOR_TEST_NOT_AN_ADAPTER, "undefined symbol: tavlor_mqtt_transport"},
      {"libtavlor-mqtt.so", "no absolute path"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.library);
    EXPECT_EQ(publish::LoadMqttTransport(target, c.library, error), nullptr);
    EXPECT_TRUE(
        error.starts_with(std::string("the MQTT library ") + c.library + " cannot be loaded: "))
        << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
