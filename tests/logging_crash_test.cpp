// A logger killed at a random moment leaves every file with whole CR LF lines only, and
// keeps every line of the events it had finished; one killed between the files of an event
// finds them aligned again at its next start.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "acquisition/CardModel.h"
#include "acquisition/DaOutput.h"
#include "channels/ChannelTable.h"
#include "channels/ControlLaw.h"
#include "channels/GlobalState.h"
#include "channels/Timing.h"
#include "core/NumberText.h"
#include "logging/EventFiles.h"
#include "logging/LogSystem.h"
#include "logging/PosixFileSystem.h"
#include "portio/PortIo.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

using logging::kChannel0LogFile;
using logging::kChannelsLogFile;
using logging::kMasterFile;
using logging::kMasterLogFile;
using logging::kMasterValueLogFile;

// Forks a child that logs at full speed, kills it with SIGKILL after a random delay and checks the
// files it leaves. The child sends one byte through a pipe when the Masterfile is composed and one
// after each log event whose files were written without a failure. The parent waits for the first
// byte, sleeps, kills, reaps the child and then counts the event bytes left in the pipe. That
// count is the number of lines every log file must hold, with one more allowed for the event the
// kill interrupted.
constexpr char kComposed = 'M';
constexpr char kLogged = 'E';
// 86400 seconds in steps of 2 give 43200 entries, and the start entry makes 43201.
constexpr int kEntries = 43201;  // a day of 2 s steps and the start entry

// Sends a single byte, so a report is there in full or not at all. A write that fails, for example
// because a signal interrupted it, is tried again, since a lost byte would make the parent count
// too few events.
void Report(int pipe, char what) {
  while (::write(pipe, &what, 1) < 0) {
  }
}

// The child: composes a day of 2 s steps, then logs channels 0 to 2 as fast as the files
// take it, telling the parent of each finished log event. It never returns.
[[noreturn]] void LogUntilKilled(logging::FileSystem& files, const std::string& base, int pipe) {
  portio::NullPortIo ports;
  acquisition::CardModel card;
  card.LoadCardProfile();
  acquisition::DaOutput da{ports, card};
  channels::GlobalState global;
  channels::TimingState timing;
  timing.stepTimeNumber = timing.stepSeconds = 2;
  timing.logTimeSeconds = 4;
  channels::ChannelTable table;
  channels::ControlState control;
  channels::OutputStage output{da, control};
  table.SelectLogChannel(2);
  const core::LocalDateTime start{1996, 5, 20, 9, 0, 0};
  logging::LogSystem system(files, base, global, timing, table, control, output, start);
  system.Start();
  logging::EnterComposerField(system.masterfile, logging::ComposerField::StartTime, "9:00:01 AM",
                              start);
  logging::EnterComposerField(system.masterfile, logging::ComposerField::StartUnitValue, "20",
                              start);
  system.masterfile.ActivateInitial(start);
  logging::EnterComposerField(system.masterfile, logging::ComposerField::NextDate, "5/21/96",
                              start);
  logging::EnterComposerField(system.masterfile, logging::ComposerField::NextTime, "9:00:01 AM",
                              start);
  logging::EnterComposerField(system.masterfile, logging::ComposerField::NextUnitValue, "-12.5",
                              start);
  system.masterfile.ClickAddToMaster();
  Report(pipe, kComposed);
  system.logger.StartLogger();
  for (std::int64_t s = core::TimePoint::FromLocal(start).WholeSeconds();; ++s) {
    // Values of changing length, so that lines end anywhere in a page.
    for (int k = 0; k < 3; ++k)
      table.channels[static_cast<std::size_t>(k)].unitText =
          s % 7 == k ? channels::UnitText::ZeroNumber()
                     : channels::UnitText::Text(core::ValueText((s % 1000) / 7.0 + k, 6));
    core::LocalDateTime now = core::CivilFromSeconds(s);
    system.logger.StartReached(now);
    logging::TickResult tick = system.logger.LoggerTick(now, true);
    if (tick.step.log.due && tick.step.log.files.Ok()) Report(pipe, kLogged);
  }
}

// Kills its own process as a line is about to go to `name` for the `count`-th time: a crash
// between the files of one log event.
class KillingFileSystem : public logging::PosixFileSystem {
 public:
  KillingFileSystem(std::string_view name, int count)
      : name_("/" + std::string(name)), count_(count) {}
  std::error_code OpenAppend(const std::string& path,
                             std::unique_ptr<logging::AppendFile>& file) override {
    if (path.ends_with(name_) && --count_ == 0) ::raise(SIGKILL);
    return PosixFileSystem::OpenAppend(path, file);
  }

 private:
  std::string name_;
  int count_;
};

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// The lines of a file that must end with CR LF, each checked against `form`.
std::vector<std::string> WholeLines(const std::string& path, const std::regex& form) {
  // Read in binary mode, so CR and LF arrive as they are on the disk. An empty or missing file
  // gives no lines and passes here; the line counts in the test catch it.
  std::string text = ReadAll(path);
  std::vector<std::string> lines;
  if (!text.empty()) {
    EXPECT_TRUE(text.ends_with("\r\n")) << path << " ends in a cut line";
  }
  std::size_t at = 0;
  while (at < text.size()) {
    // For "20\r\n21\r\n" the first end is at 2, the line is "20" and the next search starts at 4.
    // A tail without CR LF ends the loop uncounted, after the check above has reported it.
    std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    std::string line = text.substr(at, end - at);
    EXPECT_TRUE(std::regex_match(line, form)) << path << ": \"" << line << "\"";
    lines.push_back(line);
    at = end + 2;
  }
  return lines;
}

TEST(CrashSafety, AKilledLoggerLeavesWholeLinesAndLosesNoFinishedEvent) {
  const std::regex timestamp(R"(\d{1,2}/\d{1,2}/\d\d( \d{1,2}:\d\d:\d\d [AP]M)?)");
  const std::regex value(R"(-?\d+(\.\d+)?|-?0\.\d+| 0 )");
  const std::regex record(
      R"(\d{1,2}/\d{1,2}/\d\d( \d{1,2}:\d\d:\d\d [AP]M)? +\S+ +(\S+| 0 ) +(\S+| 0 ) +(\S+| 0 ))");
  const std::regex entry(R"( 20 |-?\d+(\.\d*)?)");
  std::random_device seed;
  for (int round = 0; round < 6; ++round) {
    const unsigned delayMillis = 20 + seed() % 400;
    SCOPED_TRACE("killed " + std::to_string(delayMillis) + " ms into logging");
    testsupport::TemporaryDirectory base;
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(reports[0]);
      logging::PosixFileSystem files;
      LogUntilKilled(files, base.Path(), reports[1]);
    }
    ::close(reports[1]);
    char first = 0;
    ASSERT_EQ(::read(reports[0], &first, 1), 1);
    ASSERT_EQ(first, kComposed);
    // The kill comes after the first finished event, however slow the machine is today.
    char logged = 0;
    ASSERT_EQ(::read(reports[0], &logged, 1), 1);
    ASSERT_EQ(logged, kLogged);
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMillis));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    std::size_t events = 1;
    char buffer[4096];
    for (ssize_t got; (got = ::read(reports[0], buffer, sizeof buffer)) > 0;)
      events += static_cast<std::size_t>(std::count(buffer, buffer + got, kLogged));
    ::close(reports[0]);

    const std::string dir = base.Path() + "/tavlor1/logg/";
    EXPECT_EQ(WholeLines(dir + std::string(kMasterFile), entry).size(),
              static_cast<std::size_t>(kEntries));
    for (auto [name, form] :
         {std::pair{kMasterLogFile, &timestamp}, std::pair{kMasterValueLogFile, &value},
          std::pair{kChannel0LogFile, &value}, std::pair{kChannelsLogFile, &record}}) {
      std::size_t lines = WholeLines(dir + std::string(name), *form).size();
      EXPECT_GE(lines, events) << name;      // every finished event is there
      EXPECT_LE(lines, events + 1) << name;  // and at most the one cut off by the kill
    }
    EXPECT_GT(events, 0u);
  }
}

// Killed as the fifth event reaches each of its later files in turn: the next start takes the
// event back from the files it reached, or keeps it where it reached all of the files every
// event writes; adc0.log never holds a value paired with another event's time.
TEST(CrashSafety, AStartAlignsTheFilesOfAnEventKilledHalfway) {
  using Kind = logging::EventFilesCheck::Kind;
  const struct {
    std::string_view killedAt;
    Kind kind;
    std::size_t eventLines;  // masterlg.log, mastlg.log and adc0.log afterwards
  } cases[] = {
      {kMasterValueLogFile, Kind::TakenBack, 4},
      {kChannel0LogFile, Kind::TakenBack, 4},
      // adcx.log is not compared: its records carry their own time and Masterfile value.
      {kChannelsLogFile, Kind::Aligned, 5},
  };
  const std::regex timestamp(R"(\d{1,2}/\d{1,2}/\d\d( \d{1,2}:\d\d:\d\d [AP]M)?)");
  const std::regex any(".*");
  for (const auto& c : cases) {
    SCOPED_TRACE("killed before " + std::string(c.killedAt));
    testsupport::TemporaryDirectory base;
    int reports[2];
    ASSERT_EQ(::pipe(reports), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(reports[0]);
      KillingFileSystem files(c.killedAt, 5);
      LogUntilKilled(files, base.Path(), reports[1]);
    }
    ::close(reports[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    std::size_t events = 0;
    char buffer[4096];
    for (ssize_t got; (got = ::read(reports[0], buffer, sizeof buffer)) > 0;)
      events += static_cast<std::size_t>(std::count(buffer, buffer + got, kLogged));
    ::close(reports[0]);
    EXPECT_EQ(events, 4u);

    logging::PosixFileSystem files;
    logging::LogDirectory directory(files, base.Path());
    logging::EventFilesCheck check = logging::AlignEventFiles(directory);
    EXPECT_EQ(check.kind, c.kind) << check.helpText;
    const std::string dir = directory.Path() + "/";
    std::vector<std::string> times = WholeLines(dir + std::string(kMasterLogFile), timestamp);
    EXPECT_EQ(times.size(), c.eventLines);
    for (std::string_view name : {kMasterValueLogFile, kChannel0LogFile})
      EXPECT_EQ(WholeLines(dir + std::string(name), any).size(), c.eventLines) << name;
    // Each adcx.log record is the event of the same line of masterlg.log.
    std::vector<std::string> records = WholeLines(dir + std::string(kChannelsLogFile), any);
    EXPECT_EQ(records.size(), 4u);
    for (std::size_t i = 0; i < records.size() && i < times.size(); ++i)
      EXPECT_TRUE(records[i].starts_with(times[i])) << records[i];
    // A second start finds nothing more to do.
    EXPECT_EQ(logging::AlignEventFiles(directory).kind, Kind::Aligned);
  }
}

}  // namespace
