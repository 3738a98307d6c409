// Setting the computer's clock: local times to UTC across the summer time changes, the chain of
// setters, the system clock, the kernel's way and systemd-timedated's, each with fake answers.

#include <gtest/gtest.h>
#include <linux/capability.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/ClockSetter.h"
#include "app/KernelClockSetter.h"
#include "app/SystemClock.h"
#include "app/TimedatedClockSetter.h"
#include "core/TimeText.h"
#include "tests/support/ProcessStatus.h"

namespace {

using testsupport::ProcessStatus;

// The process's time zone for one test; mktime and localtime read TZ.
class LocalZone {
 public:
  // The old value is copied into a string because the pointer from getenv may no longer be valid
  // after setenv. tzset then makes the C library take up the new zone.
  explicit LocalZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  // A TZ that was not set is removed again and not set to an empty text, which the C library would
  // read differently. Zones may be nested, as they are undone in reverse order.
  ~LocalZone() {
    if (old_)
      ::setenv("TZ", old_->c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> old_;
};

// A POSIX rule, so no zone database is needed. CET-1 means one hour ahead of UTC, the sign being
// reversed; summer time runs from the last Sunday of March at 02:00, the default hour, to the last
// Sunday of October at 03:00.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// Microseconds since 1/1/1970 of a UTC date and time.
std::int64_t UtcMicros(const core::LocalDateTime& utc) {
  // Works on the civil date alone, without TZ or mktime, so the expected values do not rest on the
  // conversion being tested.
  return core::SecondsFromCivil(utc) * 1000000;
}

TEST(UtcMicrosFromLocal, SummerTimeSkippedAndRepeatedHours) {
  struct Case {
    const char* zone;
    core::LocalDateTime local;
    // Empty where the local time does not exist. A local time that occurs twice stands for its
    // first occurrence: 01:30 on 7 November in the EST5EDT zone is 05:30 UTC, still four hours
    // behind, and not the 06:30 an hour later.
    std::optional<core::LocalDateTime> utc;
  } cases[] = {
      {"UTC0", {1970, 1, 1, 0, 0, 0}, core::LocalDateTime{1970, 1, 1, 0, 0, 0}},
      // mktime's -1 is here a real instant.
      {"UTC0", {1969, 12, 31, 23, 59, 59}, core::LocalDateTime{1969, 12, 31, 23, 59, 59}},
      {kCentralEurope, {2027, 1, 15, 12, 0, 0}, core::LocalDateTime{2027, 1, 15, 11, 0, 0}},
      {kCentralEurope, {2027, 7, 15, 12, 0, 0}, core::LocalDateTime{2027, 7, 15, 10, 0, 0}},
      // 28 March 2027: 02:00 becomes 03:00.
      {kCentralEurope, {2027, 3, 28, 1, 59, 59}, core::LocalDateTime{2027, 3, 28, 0, 59, 59}},
      {kCentralEurope, {2027, 3, 28, 2, 30, 0}, std::nullopt},
      {kCentralEurope, {2027, 3, 28, 3, 0, 0}, core::LocalDateTime{2027, 3, 28, 1, 0, 0}},
      // 31 October 2027: 03:00 becomes 02:00; the first 02:30 is still summer time.
      {kCentralEurope, {2027, 10, 31, 2, 30, 0}, core::LocalDateTime{2027, 10, 31, 0, 30, 0}},
      {kCentralEurope, {2027, 10, 31, 3, 0, 0}, core::LocalDateTime{2027, 10, 31, 2, 0, 0}},
      {"EST5EDT,M3.2.0,M11.1.0",
       {2027, 11, 7, 1, 30, 0},
       core::LocalDateTime{2027, 11, 7, 5, 30, 0}},
      {"EST5EDT,M3.2.0,M11.1.0", {2027, 3, 14, 2, 30, 0}, std::nullopt},
      // Summer in January in the south.
      {"NZST-12NZDT,M9.5.0,M4.1.0/3",
       {2027, 1, 15, 12, 0, 0},
       core::LocalDateTime{2027, 1, 14, 23, 0, 0}},
      {"NZST-12NZDT,M9.5.0,M4.1.0/3",
       {2027, 7, 15, 12, 0, 0},
       core::LocalDateTime{2027, 7, 15, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Set before the conversion and undone at the end of each round, so no case sees the zone of
    // the one before it.
    LocalZone zone(c.zone);
    const std::string label = std::string(c.zone) + " " + core::UsDateTimeText(c.local);
    std::optional<std::int64_t> micros = app::UtcMicrosFromLocal(c.local);
    // Both must have a value or both be empty; only then may the two be dereferenced below.
    ASSERT_EQ(micros.has_value(), c.utc.has_value()) << label;
    if (c.utc) {
      EXPECT_EQ(*micros, UtcMicros(*c.utc)) << label;
    }
  }
}

// A setter with a fixed answer that remembers what it was asked.
class FakeSetter : public app::ClockSetter {
 public:
  explicit FakeSetter(app::ClockSetting answer = app::ClockSetting::Done()) : answer_(answer) {}
  app::ClockSetting SetLocal(const core::LocalDateTime& time) override {
    // Recorded whatever the answer, so a test can tell a setter that refused from one that was not
    // reached.
    asked.push_back(time);
    return answer_;
  }
  std::vector<core::LocalDateTime> asked;

 private:
  app::ClockSetting answer_;
};

TEST(ClockSetterChain, TheFirstThatSetsTheClockEndsTheChain) {
  const core::LocalDateTime time{2027, 7, 15, 12, 0, 0};
  FakeSetter refusing(app::ClockSetting::Refused("kernel: no")), setting, unused;
  // The chain gets pointers to the fakes, so they are declared first and outlive it. The order of
  // the list is the order of asking.
  app::ClockSetterChain chain({&refusing, &setting, &unused});
  EXPECT_TRUE(chain.SetLocal(time).set);
  EXPECT_EQ(refusing.asked.size(), 1u);
  EXPECT_EQ(setting.asked, std::vector{time});
  EXPECT_TRUE(unused.asked.empty());

  FakeSetter alsoRefusing(app::ClockSetting::Refused("bus: no"));
  // When all refuse, the reasons are joined with "; " in the order asked, so the user sees why
  // each way failed.
  app::ClockSetting refused = app::ClockSetterChain({&refusing, &alsoRefusing}).SetLocal(time);
  EXPECT_FALSE(refused.set);
  EXPECT_EQ(refused.refusal, "kernel: no; bus: no");
  // With no setter in the chain nothing can set the clock, and the answer is a refusal, not a
  // success by default.
  EXPECT_FALSE(app::ClockSetterChain({}).SetLocal(time).set);
}

TEST(SystemClock, SettingTheDateKeepsTheTimeOfDayAndTheTimeKeepsTheDate) {
  LocalZone zone(kCentralEurope);
  // 12:00:00 summer time.
  const std::time_t noon = static_cast<std::time_t>(UtcMicros({2027, 7, 15, 10, 0, 0}) / 1000000);
  FakeSetter setter;
  std::vector<std::string> told;
  app::SystemClock clock(
      setter, [noon] { return noon; }, [&told](const std::string& why) { told.push_back(why); });
  EXPECT_EQ(clock.Now(), (core::LocalDateTime{2027, 7, 15, 12, 0, 0}));
  // The fake clock stays at noon on 15 July whatever is set. The date therefore goes out with
  // 12:00:00, and the time that follows goes out with 15 July 2027, not with the date just asked
  // for.
  EXPECT_TRUE(clock.SetDate(1997, 12, 24));
  EXPECT_TRUE(clock.SetTime(13, 45, 0));
  EXPECT_EQ(setter.asked,
            (std::vector<core::LocalDateTime>{{1997, 12, 24, 12, 0, 0}, {2027, 7, 15, 13, 45, 0}}));
  // No real date or time never reaches the system.
  EXPECT_FALSE(clock.SetDate(1997, 2, 30));
  EXPECT_FALSE(clock.SetTime(24, 0, 0));
  EXPECT_EQ(setter.asked.size(), 2u);
  // An impossible date or hour returns false without a message; the callback is for refusals that
  // come from the setter.
  EXPECT_TRUE(told.empty());
}

TEST(SystemClock, ARefusalIsFalseAndTold) {
  FakeSetter setter(
      app::ClockSetting::Refused("systemd-timedated: Automatic time synchronization is enabled"));
  std::vector<std::string> told;
  app::SystemClock clock(
      setter, [] { return std::time_t{0}; },
      [&told](const std::string& why) { told.push_back(why); });
  EXPECT_FALSE(clock.SetDate(1997, 12, 24));
  EXPECT_FALSE(clock.SetTime(13, 45, 0));
  // One message per failed call, with the setter's reason passed on unchanged.
  EXPECT_EQ(told, (std::vector<std::string>(
                      2, "systemd-timedated: Automatic time synchronization is enabled")));
}

// The two system calls of the kernel's way, with the answers a test chooses.
struct FakeKernel {
  bool holdsSysTime = true;
  int error = 0;
  // The times asked for, added even when the call then fails, so the size is the number of calls
  // made.
  std::vector<timespec> set;

  // The functions hold a pointer to this object, so it must outlive the setter built from them.
  app::KernelClockSetter::System System() {
    return {[this] { return holdsSysTime; },
            [this](const timespec& time) {
              set.push_back(time);
              return error;
            }};
  }
};

TEST(KernelClockSetter, SetsTheUtcSecondOnlyWithCapSysTime) {
  LocalZone zone(kCentralEurope);
  const core::LocalDateTime noon{2027, 7, 15, 12, 0, 0};
  const std::time_t noonUtc =
      static_cast<std::time_t>(UtcMicros({2027, 7, 15, 10, 0, 0}) / 1000000);

  FakeKernel kernel;
  EXPECT_TRUE(app::KernelClockSetter(kernel.System()).SetLocal(noon).set);
  ASSERT_EQ(kernel.set.size(), 1u);
  EXPECT_EQ(kernel.set[0].tv_sec, noonUtc);
  EXPECT_EQ(kernel.set[0].tv_nsec, 0);

  struct Case {
    const char* what;
    bool holdsSysTime;
    int error;
    core::LocalDateTime time;
    const char* refusal;  // a part of it
    // Calls that reached the kernel. The capability and the local time are both checked
    // beforehand, so those cases make none; EPERM is the answer of the call itself, so that case
    // makes one.
    std::size_t calls;
  } cases[] = {
      {"without the capability", false, 0, noon, "CAP_SYS_TIME", 0},
      {"refused by the kernel", true, EPERM, noon, "Operation not permitted", 1},
      {"in the skipped hour", true, 0, {2027, 3, 28, 2, 30, 0}, "no such local time", 0},
  };
  for (const Case& c : cases) {
    FakeKernel refusing{c.holdsSysTime, c.error, {}};
    app::ClockSetting setting = app::KernelClockSetter(refusing.System()).SetLocal(c.time);
    EXPECT_FALSE(setting.set) << c.what;
    EXPECT_NE(setting.refusal.find(c.refusal), std::string::npos)
        << c.what << ": " << setting.refusal;
    EXPECT_EQ(refusing.set.size(), c.calls) << c.what;
  }
}

TEST(KernelClockSetter, TheRealCheckReadsTheEffectiveSet) {
  std::map<std::string, std::string> status = ProcessStatus();
  // Without the entry, status["CapEff"] below would insert an empty text, which reads as 0 and
  // looks like a process without capabilities.
  ASSERT_EQ(status.count("CapEff"), 1u);
  // CapEff is a bit mask in hexadecimal. The shift binds tighter than the &, so the capability's
  // bit is moved down to bit 0 and then singled out. The test holds with or without the privilege,
  // as both sides report the same process.
  const bool held = std::strtoull(status["CapEff"].c_str(), nullptr, 16) >> CAP_SYS_TIME & 1u;
  EXPECT_EQ(app::KernelClockSetter::Real().holdsSysTime(), held);
}

// systemd-timedated's answers, chosen by a test.
class FakeTimedateBus : public app::TimedateBus {
 public:
  struct Call {
    std::int64_t usecUtc;
    bool relative;
    bool interactive;
  };
  Reply SetTime(std::int64_t usecUtc, bool relative, bool interactive) override {
    calls.push_back({usecUtc, relative, interactive});
    return reply;
  }
  // Left as it is, the reply carries no error and stands for success; a test fills it in to make
  // the bus refuse.
  Reply reply;
  std::vector<Call> calls;
};

TEST(TimedatedClockSetter, AsksForTheAbsoluteUtcInstantInteractively) {
  LocalZone zone(kCentralEurope);
  FakeTimedateBus bus;
  // 03:00 on this day is just past the repeated hour and one hour ahead of UTC, so 02:00 UTC must
  // be sent. Were the relative flag set, timedated would add the value to its clock instead of
  // taking it as the instant.
  EXPECT_TRUE(app::TimedatedClockSetter(bus).SetLocal({2027, 10, 31, 3, 0, 0}).set);
  ASSERT_EQ(bus.calls.size(), 1u);
  EXPECT_EQ(bus.calls[0].usecUtc, UtcMicros({2027, 10, 31, 2, 0, 0}));
  EXPECT_FALSE(bus.calls[0].relative);
  EXPECT_TRUE(bus.calls[0].interactive);

  EXPECT_FALSE(app::TimedatedClockSetter(bus).SetLocal({2027, 3, 28, 2, 30, 0}).set);
  EXPECT_EQ(bus.calls.size(), 1u) << "a skipped local time was sent";
}

TEST(TimedatedClockSetter, AnErrorReplyIsARefusal) {
  const app::TimedateBus::Reply errors[] = {
      {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
       "Automatic time synchronization is enabled"},
      {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
       "Interactive authentication required."},
      {"org.freedesktop.DBus.Error.ServiceUnknown", ""},
  };
  for (const app::TimedateBus::Reply& error : errors) {
    FakeTimedateBus bus;
    bus.reply = error;
    app::ClockSetting setting = app::TimedatedClockSetter(bus).SetLocal({2027, 1, 15, 12, 0, 0});
    EXPECT_FALSE(setting.set) << error.errorName;
    // The message is preferred, and the error's name takes its place when the message is empty, as
    // in the last case, so that the refusal has a reason in it.
    const std::string& why = error.errorMessage.empty() ? error.errorName : error.errorMessage;
    EXPECT_NE(setting.refusal.find(why), std::string::npos) << setting.refusal;
  }
}

}  // namespace
