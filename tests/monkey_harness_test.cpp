// The monkey test's own parts: a failure it cannot see or cannot replay would make it pass for
// nothing.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TemporaryDirectory.h"
#include "tests/monkey/EventSource.h"
#include "tests/monkey/MonkeyEvent.h"
#include "tests/monkey/MonkeyWorld.h"
#include "tests/monkey/Shrink.h"

namespace {

using monkey::Action;
using monkey::Event;

// Handed to each MonkeyWorld below as its bound per event, which is measured in the thread's own
// CPU time.
constexpr std::chrono::milliseconds kBound{2000};

TEST(MonkeyEvent, EveryActionAndEveryByteReadsBack) {
  std::string bytes;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop. The string holds NUL, line feed, quote and backslash among the rest.
  for (int c = 0; c < 256; ++c) bytes += static_cast<char>(c);
  std::vector<Event> events;
  for (Action action : {Action::Entry, Action::Keys, Action::Click, Action::Hover, Action::Select,
                        Action::Close, Action::Jump, Action::Counts, Action::Fault, Action::Heal}) {
    Event event;
    event.action = action;
    event.window = "Tavlor1";
    event.target = action == Action::Fault ? bytes : "Text4";
    // The text ends in a literal backslash and x41: written unescaped, it could read back as the
    // letter A.
    event.text = bytes + " with \"cancel\" \\x41";
    event.x = 0.1 + 0.2;
    event.y = -1e-300;
    // -9007199254740993 is -(2^53 + 1), which no double holds: a detour through one would give
    // -9007199254740992.
    event.number = action == Action::Fault ? ENOSPC : -9007199254740993;
    event.count = -1;
    event.operation = "Write";
    // An absent answer and an empty one stand side by side, since the reader must keep them apart.
    event.answers = {"Yes", std::nullopt, bytes, ""};
    events.push_back(event);
  }
  for (const Event& event : events) {
    const std::string line = monkey::EventLine(event);
    // An event is one line, so the line feed within the bytes has to be escaped.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    std::optional<Event> back = monkey::ReadEventLine(line);
    ASSERT_TRUE(back) << line;
    EXPECT_EQ(monkey::EventLine(*back), line);
    // Compared directly as well: had the writer merged an absent answer with an empty one, both
    // lines would still agree.
    EXPECT_EQ(back->answers, event.answers) << line;
  }
  // Refused in turn: a quote left open, a target without its window-and-dot form, and an unknown
  // action.
  EXPECT_FALSE(monkey::ReadEventLine("entry Tavlor1.Text4 \"open"));
  EXPECT_FALSE(monkey::ReadEventLine("entry Tavlor1 \"5\""));
  EXPECT_FALSE(monkey::ReadEventLine("explode Tavlor1.Text4"));
}

TEST(MonkeyShrink, KeepsOnlyTheEventsTheFailureNeeds) {
  std::vector<int> items;
  for (int i = 0; i < 300; ++i) items.push_back(i);
  // Fails only with both numbers present. The half 0 to 149 holds 17 but not 242 and so passes,
  // which means cutting must work around two distant items.
  auto fails = [](const std::vector<int>& list) {
    return std::find(list.begin(), list.end(), 17) != list.end() &&
           std::find(list.begin(), list.end(), 242) != list.end();
  };
  EXPECT_EQ(
      monkey::Shrink(items, fails, std::chrono::steady_clock::now() + std::chrono::minutes(1)),
      (std::vector<int>{17, 242}));
}

// The bound per event counts the thread's own work: time spent waiting, as on a machine busy
// with other work, is not counted, and work done is.
TEST(ThreadCpuTime, CountsTheThreadsWorkNotTheTimeItWaits) {
  using namespace std::chrono_literals;
  const std::chrono::nanoseconds beforeSleep = monkey::ThreadCpuTime();
  std::this_thread::sleep_for(200ms);
  const std::chrono::nanoseconds slept = monkey::ThreadCpuTime() - beforeSleep;
  // A wall clock would show at least 200 ms here and fail.
  EXPECT_LT(slept, 100ms);
  const std::chrono::nanoseconds beforeWork = monkey::ThreadCpuTime();
  // volatile keeps the compiler from folding the loop away, which would leave no work to measure.
  volatile std::uint64_t sum = 0;
  for (std::uint64_t i = 0; i < 20'000'000; ++i) sum = sum + i;
  EXPECT_GT(monkey::ThreadCpuTime() - beforeWork, 0ns);
}

// A log file as a failed write that nobody cut back would leave it.
TEST(MonkeyWorld, SeesALogLineCutInTheMiddle) {
  using namespace std::string_literals;
  // The NUL case needs its s suffix: built from a plain literal, the string would end at the NUL
  // and hold one whole line.
  struct Case {
    std::string contents;
    const char* fault;
  } cases[] = {
      {"1\r\n2", "a last line without CR LF"},
      {"1\n", "a line feed without a carriage return"},
      {"1\r2\r\n", "a carriage return without a line feed"},
      {"1\r\n\0\r\n"s, "a NUL byte"},
  };
  for (const Case& c : cases) {
    testsupport::TemporaryDirectory base;
    monkey::MonkeyWorld world(base.Path(), kBound);
    Event tick;
    // The fresh world must pass a step first, so that the failure after the write can be put down
    // to the file.
    ASSERT_FALSE(world.Step(tick).failure);
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the next step. Binary mode stops Windows from turning a line feed into CR LF.
    std::ofstream(world.LogDirectory() + "/adcx.log", std::ios::binary) << c.contents;
    std::optional<monkey::Failure> failure = world.Step(tick).failure;
    ASSERT_TRUE(failure) << c.fault;
    EXPECT_EQ(failure->invariant, "every log file holds whole CR LF lines only");
    EXPECT_NE(failure->detail.find(c.fault), std::string::npos) << failure->detail;
  }
}

TEST(MonkeyWorld, SkipsWhatNoOperatorCanReach) {
  testsupport::TemporaryDirectory base;
  monkey::MonkeyWorld world(base.Path(), kBound);
  Event entry;
  entry.action = Action::Entry;
  entry.window = "Scales";  // hidden until the menu shows it
  entry.target = "Text1";
  entry.text = "5";
  EXPECT_FALSE(world.Step(entry).reached);
  // With a window used elsewhere as reachable, the unknown field is what stops the event.
  entry.window = "Tavlor1";
  entry.target = "NoSuchField";
  EXPECT_FALSE(world.Step(entry).reached);
}

// The events of a seed, replayed from their lines alone, do to a fresh program what they did.
TEST(MonkeyEventSource, ASeedsEventsReplayFromTheirLines) {
  std::vector<std::string> lines;
  std::string files;
  {
    testsupport::TemporaryDirectory base;
    monkey::MonkeyWorld world(base.Path(), kBound);
    monkey::EventSource source(7);
    for (int i = 0; i < 3000; ++i) {
      // The source is given the world as it stands, so the replay below uses the recorded lines
      // and no source.
      Event event = source.Next(world);
      ASSERT_FALSE(world.Step(event).failure) << monkey::EventLine(event);
      lines.push_back(monkey::EventLine(event));
    }
    files = std::to_string(world.Counts().fileLines) + " lines, step " +
            std::to_string(world.Program().Logs().state.stepNumber);
    // Were few of the 3000 events counted, two equal summaries would prove little.
    EXPECT_GT(world.Counts().events, 2000);
  }
  testsupport::TemporaryDirectory base;
  monkey::MonkeyWorld world(base.Path(), kBound);
  for (const std::string& line : lines) {
    std::optional<Event> event = monkey::ReadEventLine(line);
    ASSERT_TRUE(event) << line;
    ASSERT_FALSE(world.Step(*event).failure) << line;
  }
  // Must be built exactly as the first run's summary, because the two are compared as text.
  EXPECT_EQ(std::to_string(world.Counts().fileLines) + " lines, step " +
                std::to_string(world.Program().Logs().state.stepNumber),
            files);
}

}  // namespace
