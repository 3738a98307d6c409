// The plant's limits as the operator sets them: the limit fields and options, the limits file
// and its faults, and the alarm log's line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/Limits.h"
#include "channels/PlantGuards.h"
#include "core/Clock.h"
#include "core/NumberText.h"
#include "core/TimeText.h"
#include "logging/LogDirectory.h"
#include "logging/PlantFiles.h"
#include "logging/PosixFileSystem.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/StageFixture.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using channels::AlarmCause;
using channels::AlarmEvent;
using channels::LimitSettings;
using testsupport::HighLimit;
using testsupport::SensorCheck;
using Op = testsupport::FaultyFileSystem::Operation;

// ---------------------------------------------------------------------------------------------
// The limit fields and options

TEST(LimitRules, FieldsTakeFiniteNumbersInTheirRanges) {
  using Read = std::function<std::optional<std::optional<double>>(std::string_view)>;
  const Read high = channels::ReadHighLimit;
  const Read max = channels::ReadMaxOutput;
  // The inner optional is the value and the outer one tells whether the text was accepted. The
  // loop break reader has no empty state, so its single optional is lifted to that shape.
  const Read loop = [](std::string_view text) -> std::optional<std::optional<double>> {
    std::optional<double> seconds = channels::ReadLoopBreakSeconds(text);
    // Without this line a refused text would be wrapped as an accepted but empty field, because an
    // optional converts to the value of the outer one.
    if (!seconds) return std::nullopt;
    return seconds;
  };
  using Off = std::optional<double>;
  struct Case {
    const char* field;
    Read read;
    std::string text;
    std::optional<std::optional<double>> expected;  // nullopt: refused; Off(): empty
  };
  // Empty text, or blanks alone, clears the high limit and the largest output but is refused for
  // the loop break, where 0 is the way to say off. Negative numbers pass only for the high limit.
  // A decimal comma is refused rather than read as 1.
  const Case cases[] = {
      {"high", high, " 135.04 ", 135.04},
      {"high", high, "-20", -20.0},
      {"high", high, "", Off()},
      {"high", high, "  ", Off()},
      {"high", high, "nan", std::nullopt},
      {"high", high, "inf", std::nullopt},
      {"high", high, "1e999", std::nullopt},
      {"high", high, "1,5", std::nullopt},
      {"loop", loop, "0", 0.0},
      {"loop", loop, "86400", 86400.0},
      {"loop", loop, "86400.5", std::nullopt},
      {"loop", loop, "-1", std::nullopt},
      {"loop", loop, "", std::nullopt},
      {"loop", loop, "nan", std::nullopt},
      {"max", max, "0", 0.0},
      {"max", max, "10", 10.0},
      {"max", max, "", Off()},
      {"max", max, "10.0001", std::nullopt},
      {"max", max, "11", std::nullopt},
      {"max", max, "-0.5", std::nullopt},
      {"max", max, "inf", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.read(c.text), c.expected) << c.field << " \"" << c.text << "\"";

  EXPECT_EQ(channels::ReadSwitch(" on "), true);
  EXPECT_EQ(channels::ReadSwitch("off"), false);
  // The word must match in full and in lower case; only blanks around it are forgiven.
  for (const char* text : {"", "On", "1", "yes", "onn"})
    EXPECT_EQ(channels::ReadSwitch(text), std::nullopt) << text;
}

TEST(LimitRules, OptionsReplaceTheStoredSettingsOneByOne) {
  // All four settings hold something, so an option that disturbs a neighbour shows up in the
  // comparison.
  const LimitSettings stored{100, 60, 8, true};
  EXPECT_EQ(channels::Overridden(stored, {}), stored);

  struct Case {
    const char* name;
    const char* value;
    LimitSettings expected;
  };
  // Each row changes exactly one field of the stored settings. For high-limit the empty value
  // gives no limit and 120.5 replaces the 100, while 60, 8 and true stay.
  const Case cases[] = {
      {"high-limit", "", {std::nullopt, 60, 8, true}},
      {"high-limit", "120.5", {120.5, 60, 8, true}},
      {"max-output", "", {100, 60, std::nullopt, true}},
      {"max-output", "2.5", {100, 60, 2.5, true}},
      {"loop-break", "0", {100, 0, 8, true}},
      {"sensor-check", "off", {100, 60, 8, false}},
  };
  for (const Case& c : cases) {
    channels::LimitOverrides overrides;
    EXPECT_EQ(channels::ApplyLimitOption(c.name, c.value, overrides), "") << c.name;
    EXPECT_EQ(channels::Overridden(stored, overrides), c.expected) << c.name << " " << c.value;
  }

  const std::pair<const char*, const char*> refused[] = {
      {"high-limit", "nan"}, {"max-output", "11"},  {"loop-break", "-1"},
      {"loop-break", ""},    {"sensor-check", "1"}, {"colour", "red"},
  };
  for (const auto& [name, value] : refused) {
    // Starts empty for each case, so one option cannot lean on what an earlier one set.
    channels::LimitOverrides overrides;
    const std::string error = channels::ApplyLimitOption(name, value, overrides);
    EXPECT_EQ(error.rfind("--" + std::string(name) + " ", 0), 0u) << error;
    // A refused option leaves no trace in the overrides: the stored settings come out unchanged.
    EXPECT_EQ(channels::Overridden(stored, overrides), stored) << name;
  }
}

// ---------------------------------------------------------------------------------------------
// The limits file

TEST(LimitsText, ReadsBackEverySetting) {
  // 0.3 and 1e-7 have no exact binary form, so the text must carry enough digits to give back the
  // very same double. An empty setting has to come back empty as well, not as the default passed
  // in.
  const LimitSettings cases[] = {
      {},
      {135.04, 90, 7.5, true},
      {-12.5, 86400, 0, false},
      {0.3, 0.25, 10, false},
      {1e-7, 0, std::nullopt, true},
  };
  const LimitSettings others{1, 2, 3, true};
  for (const LimitSettings& settings : cases) {
    const std::string text = channels::LimitsText(settings);
    channels::LimitsRead read = channels::ReadLimits(text, others);
    EXPECT_EQ(read.error, "") << text;
    EXPECT_EQ(read.settings, settings) << text;
  }
}

class LimitsFile : public ::testing::Test {
 protected:
  void Write(std::string_view text) const {
    // Goes around the faulty file system, so a test can write the file while a fault is set. The
    // stream closes with the statement and the content is on hand for the load.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  }
  std::string Read(const std::string& file) const {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Loads the file and expects the defaults with a problem naming it and `what`.
  void ExpectRefused(std::string_view what) {
    logging::LimitsLoad load = logging::LoadLimits(files, path, defaults);
    EXPECT_EQ(load.settings, defaults);
    EXPECT_NE(load.problem.find(path), std::string::npos) << load.problem;
    // Only looks for the words inside the problem, since it names the path as well.
    EXPECT_NE(load.problem.find(what), std::string::npos) << load.problem;
  }

  testsupport::TemporaryDirectory base;
  logging::PosixFileSystem posix;
  testsupport::FaultyFileSystem files{posix};
  // Built from base, which therefore has to be declared before it.
  std::string path = base.Path() + "/limits.conf";
  // The sensor check is on and the limits are empty, so falling back to these is easy to tell from
  // a file that sets a limit.
  const LimitSettings defaults = SensorCheck(true);
};

TEST_F(LimitsFile, MissingGivesTheDefaultsWithoutAProblem) {
  // Nothing has been written yet. A missing file is the normal first start, unlike one that exists
  // but cannot be read.
  logging::LimitsLoad load = logging::LoadLimits(files, path, defaults);
  EXPECT_EQ(load.settings, defaults);
  EXPECT_EQ(load.problem, "");
}

TEST_F(LimitsFile, SavedSettingsLoadBack) {
  const LimitSettings settings{135.04, 60, 9.5, false};
  ASSERT_EQ(logging::SaveLimits(files, path, settings), "");
  logging::LimitsLoad load = logging::LoadLimits(files, path, defaults);
  EXPECT_EQ(load.problem, "");
  EXPECT_EQ(load.settings, settings);
}

// A file that does not read as a whole arms none of its settings.
TEST_F(LimitsFile, AHostileTextGivesTheDefaultsAndNamesItsLine) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    const char* what;
  };
  const Case cases[] = {
      {"high_limit = 12\0"s, "line 1: bad value for high_limit"},
      {"# limits\n\0\n"s, "line 2: no key = value"},
      {"hi\0gh_limit = 5\n"s, "line 1: unknown key"},
      {"high_limit = 5\nsensor_check off\n", "line 2: no key = value"},
      {"colour = red\n", "line 1: unknown key"},
      {"high_limit = 5\r\nloop_break_seconds = 1\r\nhigh_limit = 6\r\n", "line 3: key given twice"},
      {"high_limit = nan\n", "line 1: bad value for high_limit"},
      {"high_limit = inf\n", "line 1: bad value for high_limit"},
      {"high_limit = 1e999\n", "line 1: bad value for high_limit"},
      {"loop_break_seconds = -1\n", "line 1: bad value for loop_break_seconds"},
      {"high_limit = 90\nmax_output_volts = 11\n", "line 2: bad value for max_output_volts"},
      {"sensor_check = yes\n", "line 1: bad value for sensor_check"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The parser is tried on the text alone first and then through the file, so a failure shows
    // which of the two went wrong.
    channels::LimitsRead read = channels::ReadLimits(c.text, defaults);
    EXPECT_EQ(read.error, c.what);
    EXPECT_EQ(read.settings, defaults);
    Write(c.text);
    ExpectRefused(c.what);
  }
}

TEST_F(LimitsFile, WhatIsNoReadableLimitsFileGivesTheDefaults) {
  files.Fail(Op::OpenRead, "/limits.conf", EIO);
  Write(channels::LimitsText(HighLimit(50)));
  ExpectRefused("Input/output error");
  // The open fault is lifted before the read fault is set, so the second load gets past opening
  // and fails while reading.
  files.Heal();
  files.Fail(Op::Read, "/limits.conf", EIO);
  ExpectRefused("Input/output error");
  files.Heal();

  // Exactly the longest file reads; a byte more does not.
  std::string text = channels::LimitsText(HighLimit(50));
  // Fills up with a comment line to exactly the limit, counting the # and the newline as the 2.
  // One more newline would still be valid text, so the refusal below can only be about length.
  text += "#" + std::string(logging::kLimitsFileMaxBytes - text.size() - 2, '-') + "\n";
  ASSERT_EQ(text.size(), logging::kLimitsFileMaxBytes);
  Write(text);
  EXPECT_EQ(logging::LoadLimits(files, path, defaults).settings.highLimit, 50);
  Write(text + "\n");
  ExpectRefused("too long");

  fs::remove(path);
  const std::string target = base.Path() + "/elsewhere.conf";
  std::ofstream(target) << channels::LimitsText(HighLimit(50));
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  ExpectRefused("no regular file");

  // Removes the link itself and not the file it points to, which frees the name for the directory.
  fs::remove(path);
  fs::create_directory(path);
  ExpectRefused("no regular file");
}

TEST_F(LimitsFile, AFailedSaveLeavesTheOldFileWhole) {
  ASSERT_EQ(logging::SaveLimits(files, path, HighLimit(80)), "");
  const std::string old = Read(path);
  // The fault sits on Replace, the operation SaveLimits goes through, and ENOSPC plays a full
  // disk. The limit of 80 saved before must survive the failed 120.
  files.Fail(Op::Replace, "/limits.conf", ENOSPC);
  const std::string error = logging::SaveLimits(files, path, HighLimit(120));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
  EXPECT_EQ(Read(path), old);
  EXPECT_EQ(logging::LoadLimits(files, path, defaults).settings.highLimit, 80);
}

TEST_F(LimitsFile, ReplaceRefusesALinkInTheFilesPlace) {
  const std::string target = base.Path() + "/target";
  std::ofstream(target) << "untouched";
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  // Called directly on the real file system to see the exact error; SaveLimits then only has to
  // report that something failed.
  EXPECT_EQ(posix.Replace(path, "high_limit = 1\n"), std::errc::too_many_symbolic_link_levels);
  EXPECT_NE(logging::SaveLimits(files, path, HighLimit(1)), "");
  EXPECT_EQ(Read(target), "untouched");
  EXPECT_TRUE(fs::is_symlink(path));
  EXPECT_FALSE(fs::exists(path + ".new"));
}

// ---------------------------------------------------------------------------------------------
// The alarm log

TEST(AlarmLog, OneLineATripOrAcknowledgement) {
  const core::TimePoint at = core::TimePoint::FromLocal({2027, 1, 1, 12, 0, 3});
  // Checks the time text first, so a mismatch in the lines below points to the line's format and
  // not to the clock.
  ASSERT_EQ(core::TimeText(at), "1/1/27 12:00:03 PM");
  struct Case {
    AlarmEvent::Kind kind;
    AlarmCause cause;
    const char* value;
    const char* line;
  };
  // A line is time, cause and value, joined by a comma and a blank. The value is the event's text
  // as it stands, not a number formatted again.
  const Case cases[] = {
      {AlarmEvent::Kind::Trip, AlarmCause::HighLimit, "135.04",
       "1/1/27 12:00:03 PM, high limit, 135.04"},
      {AlarmEvent::Kind::Trip, AlarmCause::Sensor, "0", "1/1/27 12:00:03 PM, sensor, 0"},
      {AlarmEvent::Kind::Trip, AlarmCause::LoopBreak, "-3.5",
       "1/1/27 12:00:03 PM, loop break, -3.5"},
      {AlarmEvent::Kind::Acknowledged, AlarmCause::HighLimit, "99.5",
       "1/1/27 12:00:03 PM, acknowledged, 99.5"},
  };
  testsupport::TemporaryDirectory base;
  logging::PosixFileSystem posix;
  logging::LogDirectory directory(posix, base.Path());
  // A true result would be an error. The directory has to exist before the first line is appended.
  ASSERT_FALSE(directory.Ensure());
  std::string expected;
  for (const Case& c : cases) {
    AlarmEvent event;
    event.kind = c.kind;
    event.alarm.cause = c.cause;
    event.alarm.valueText = c.value;
    EXPECT_EQ(logging::AlarmLine(at, event), c.line);
    EXPECT_FALSE(logging::AppendAlarm(directory, at, event));
    // Gathers the lines in order, so the final comparison also proves that each append kept the
    // ones before it.
    expected += std::string(c.line) + "\r\n";
  }
  // Read in binary so that \r\n is compared byte for byte.
  std::ifstream in(directory.PathOf(logging::kAlarmLogFile), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), expected);
  EXPECT_EQ(logging::LimitsPathOf(directory),
            directory.Path().substr(0, directory.Path().rfind('/')) + "/limits.conf");
}

}  // namespace
