// What a run publishes: the log event, the retained state, channels and status, the last
// status, and the alarm, each as its topic and payload.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "publish/Payloads.h"
#include "publish/Publisher.h"

namespace {

TEST(Payloads, TheLogEventAsJsonWithBothTimes) {
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  logging::LogEventFacts event{core::TimePoint::FromLocal({2027, 7, 1, 14, 0, 5}),
                               "24\"5",
                               {{0, 243.75, "243.75"}, {1, 0, "0"}, {2, -1.5, "-1.5"}}};
  EXPECT_EQ(publish::LogEventMessage("plant/st1", event, 7),
            (publish::Message{
                "plant/st1/log",
                R"({"seq":7,"time":"2027-07-01T14:00:05+02:00","timeText":"7/1/27 2:00:05 PM",)"
                R"("master":{"value":null,"text":"24\"5"},"channels":[{"channel":0,)"
                R"("value":243.75,"text":"243.75"},{"channel":1,"value":0,"text":"0"},)"
                R"({"channel":2,"value":-1.5,"text":"-1.5"}]})",
                1, false}));
  EXPECT_EQ(publish::IsoTime(core::TimePoint::FromLocal({2027, 1, 1, 0, 0, 0})),
            "2027-01-01T00:00:00+01:00");
  ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(publish::JsonString("a\x01\xff\xc3\xa9"), "\"a\\u0001\xEF\xBF\xBD\xC3\xA9\"");
  EXPECT_EQ(publish::JsonNumber(1.0 / 0.0), "null");
}

TEST(Payloads, RetainedStateChannelsAndStatus) {
  std::vector<publish::Message> state = publish::StationMessages(
      "st", {logging::LoggerPhase::WaitingForStart, 245, 5.12, true, "S12"});
  std::vector<publish::Message> expected = {{"st/state/logger", "waiting for start", 1, true},
                                            {"st/state/setpoint", "245", 1, true},
                                            {"st/state/output", "5.12", 1, true},
                                            {"st/state/link", "on", 1, true},
                                            {"st/state/card", "S12", 1, true}};
  EXPECT_EQ(state, expected);
  EXPECT_EQ(publish::LoggerPhaseText(logging::LoggerPhase::Failing), "failing");
  EXPECT_EQ(publish::ChannelMessage("st", {3, 0.5, "0.5"}),
            (publish::Message{"st/channel/3", R"({"value":0.5,"text":"0.5"})", 0, true}));
  EXPECT_EQ(publish::StatusMessage("st", false),
            (publish::Message{"st/status", "offline", 1, true}));
}

// The orderly end's status keeps "offline" first, so that a reader of the last will reads it
// alike; standard error says the same in a sentence.
TEST(Payloads, TheLastStatusCountsTheLogEventsNotPublished) {
  struct Case {
    std::uint64_t unpublished;
    const char* status;
    const char* text;
  } cases[] = {
      {0, "offline", ""},
      {1, "offline, 1 log event not published",
       "1 log event was not published; the log files hold it."},
      {12, "offline, 12 log events not published",
       "12 log events were not published; the log files hold them."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(publish::LastStatusMessage("st", c.unpublished),
              (publish::Message{"st/status", c.status, 1, true}));
    EXPECT_EQ(publish::UnpublishedText(c.unpublished), c.text);
  }
}

TEST(Payloads, TheAlarmAsJsonAndTheAlarmThatStands) {
  ::setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  ::tzset();
  const core::TimePoint time = core::TimePoint::FromLocal({2027, 5, 20, 10, 0, 11});
  struct Case {
    logging::AlarmFacts alarm;
    const char* json;
  } cases[] = {
      {{time, "high limit", "High limit 100 reached: channel 0 reads 135.04; the output is off.",
        135.04, "135.04"},
       R"({"time":"2027-05-20T10:00:11+02:00","timeText":"5/20/27 10:00:11 AM",)"
       R"("cause":"high limit","text":"High limit 100 reached: channel 0 reads 135.04; the )"
       R"(output is off.","value":135.04,"valueText":"135.04"})"},
      // A sensor that reads nothing has no number to give; the texts are escaped.
      {{time, "sensor", "Channel 0 reads \"open\"\n", std::nan(""), "open"},
       R"({"time":"2027-05-20T10:00:11+02:00","timeText":"5/20/27 10:00:11 AM",)"
       R"("cause":"sensor","text":"Channel 0 reads \"open\"\u000a","value":null,)"
       R"("valueText":"open"})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(publish::AlarmMessage("plant/st1", c.alarm),
              (publish::Message{"plant/st1/alarm", c.json, 1, false}));
  ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(publish::AlarmStateMessage("st", {}),
            (publish::Message{"st/state/alarm", "none", 1, true}));
}

}  // namespace
