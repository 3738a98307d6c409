// A log event whole in all of its files or in none, whichever file fails and however; a crash's
// event cut short taken back at the next start; file faults of the Masterfile.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "logging/EventFiles.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/LoggingWorld.h"

namespace {

namespace fs = std::filesystem;
using logging::kChannel0LogFile;
using logging::kChannelsLogFile;
using logging::kMasterFile;
using logging::kMasterLogFile;
using logging::kMasterValueLogFile;
using logging::MasterEntry;
using Op = testsupport::FaultyFileSystem::Operation;

// Injects file faults into logging and compares what the files, the lists and the counters hold
// afterwards with what a whole or an absent event would leave. The fixture starts a system on a
// faulty file system and sets fixed values, and Event writes one due event with them. A test first
// arms a fault by operation and part of a path, then runs the action, then checks the failure text
// and the state. Many tests then repeat the action with the fault used up, which shows that the
// failure left nothing behind that hinders the next try. The table test of AlignEventFiles builds
// worlds of its own and writes the files directly.
class LogEventFaults : public ::testing::Test {
 protected:
  LogEventFaults() {
    world.system.Start();
    // Channel 1 is selected so that an event also has a line for kChannelsLogFile, which gets a
    // record only while a channel above 0 logs. Without it the tests that expect four files per
    // event would not hold.
    world.table.SelectLogChannel(1);
    // The values differ from one another, so a value that lands in the wrong file shows up when
    // the last lines are compared.
    world.table.channels[0].unitText = channels::UnitText::Text("150");
    world.table.channels[1].unitText = channels::UnitText::Text("1");
    world.system.state.masterValueText = "20";
  }
  logging::LogEvent Event(int second) {
    // Each event is due: the next log time is the event's own time.
    core::TimePoint at = core::TimePoint::FromLocal({1996, 5, 20, 10, 0, second});
    // Set anew for each call, so whether an event is due does not depend on what the event before
    // it left in the state.
    world.system.state.nextLogTime = at;
    return world.system.records.WriteLogRecords(at, world.system.state);
  }
  testsupport::LoggingWorld world{{1996, 5, 20, 9, 0, 0}};
};

// Whichever file of an event fails, and however, the event is in all of its files or in none:
// line N of each is the same event, and the Masterlog lists hold what the files hold.
TEST_F(LogEventFaults, AFileThatFailsTakesTheWholeEventBack) {
  // The action and the reason are the words of the expected message: "Cannot write", the path,
  // then ": No space left on device".
  struct Fault {
    Op operation;
    int error;
    const char* action;
    const char* reason;
  };
  // The three faults stop a file at different stages. After a failed sync the line is already
  // written, so the failing file itself must be cut back too, not just those before it.
  const Fault faults[] = {
      {Op::OpenAppend, EACCES, "open", "Permission denied"},
      {Op::Write, ENOSPC, "write", "No space left on device"},
      {Op::Sync, EIO, "sync", "Input/output error"},
  };
  // The order in which an event goes through its files. The later the failing file, the more there
  // is to take back: when kChannelsLogFile fails, three files already hold a line.
  const std::string_view eventFiles[] = {kMasterLogFile, kMasterValueLogFile, kChannel0LogFile,
                                         kChannelsLogFile};
  // Each pass uses two seconds, so 4 files with 3 faults run from 0 to 23 and stay within one
  // minute.
  int second = 0;
  // Counts whole events only, so it is the expected number of lines in a file and of entries in
  // both lists. It ends at 12.
  std::size_t logged = 0;
  auto expectAligned = [&] {
    for (std::string_view name : eventFiles) {
      EXPECT_EQ(world.Lines(name).size(), logged) << name;
      // The line count alone would not tell a whole last line from one without its end. Empty is
      // allowed because nothing has been logged before the first whole event.
      EXPECT_TRUE(world.Read(name).ends_with("\r\n") || world.Read(name).empty()) << name;
    }
    EXPECT_EQ(world.system.lists.list3.Count(), logged);
    EXPECT_EQ(world.system.lists.list4.Count(), logged);
  };
  for (std::string_view name : eventFiles) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(name) + " fails to " + fault.action);
      // The slash ties the fault to the start of the file name. With a count of 1 the fault is
      // used up by this event, so the next one succeeds without any reset.
      world.files.Fail(fault.operation, "/" + std::string(name), fault.error, 1);
      logging::LogEvent event = Event(second++);
      // An event that was not due would also write nothing, and the checks below would then prove
      // nothing about the fault.
      ASSERT_TRUE(event.due);
      EXPECT_FALSE(event.written);
      EXPECT_EQ(event.files.Text(), std::string("Cannot ") + fault.action + " " +
                                        world.system.directory.PathOf(name) + ": " + fault.reason);
      expectAligned();
      // The next event is written whole.
      EXPECT_TRUE(Event(second++).written);
      ++logged;
      expectAligned();
    }
  }
  EXPECT_EQ(world.Lines(kMasterValueLogFile).back(), "20");
  EXPECT_EQ(world.Lines(kChannel0LogFile).back(), "150");
}

TEST_F(LogEventFaults, AFullDiskWritesNothingOfTheEvent) {
  // Without a count the fault stays, and ".log" matches all four files.
  world.files.Fail(Op::Write, ".log", ENOSPC);
  logging::LogEvent event = Event(0);
  EXPECT_FALSE(event.written);
  // Only the first file is named: the event stops at its first failure and does not try the
  // others.
  EXPECT_EQ(event.files.Text(), "Cannot write " + world.system.directory.PathOf(kMasterLogFile) +
                                    ": No space left on device");
  for (std::string_view name :
       {kMasterLogFile, kMasterValueLogFile, kChannel0LogFile, kChannelsLogFile})
    EXPECT_EQ(world.Read(name), "") << name;
  EXPECT_EQ(world.system.lists.list3.Count(), 0u);
  EXPECT_EQ(world.system.lists.list4.Count(), 0u);
}

// A cut that fails stops the take-back, so the event stays in the first files of the event
// only, and the next start takes it back from them.
TEST_F(LogEventFaults, ATakeBackThatFailsIsFinishedAtTheNextStart) {
  // A whole event comes first, so that a take-back that cuts too much would be seen as well.
  ASSERT_TRUE(Event(0).written);
  world.files.Fail(Op::Write, "/adcx.log", ENOSPC, 1);
  // The take-back goes from the last file to the first. The line in adc0.log is cut, the cut of
  // mastlg.log fails, and masterlg.log is not tried, which gives the 2, 2 and 1 lines checked
  // below.
  world.files.Fail(Op::CutBack, "/mastlg.log", EIO, 1);
  logging::LogEvent event = Event(1);
  EXPECT_FALSE(event.written);
  // Both failures are told, the cause first and then the cut that failed.
  EXPECT_EQ(event.files.Text(), "Cannot write " + world.system.directory.PathOf(kChannelsLogFile) +
                                    ": No space left on device\nCannot cut back " +
                                    world.system.directory.PathOf(kMasterValueLogFile) +
                                    ": Input/output error");
  EXPECT_EQ(world.Lines(kMasterLogFile).size(), 2u);
  EXPECT_EQ(world.Lines(kMasterValueLogFile).size(), 2u);
  EXPECT_EQ(world.Lines(kChannel0LogFile).size(), 1u);
  logging::EventFilesCheck check = logging::AlignEventFiles(world.system.directory);
  EXPECT_EQ(check.kind, logging::EventFilesCheck::Kind::TakenBack);
  EXPECT_EQ(check.helpText, "The last log event was cut short; its lines were taken back from " +
                                world.system.directory.PathOf(kMasterLogFile) + " and " +
                                world.system.directory.PathOf(kMasterValueLogFile) + ".");
  for (std::string_view name : {kMasterLogFile, kMasterValueLogFile, kChannel0LogFile})
    EXPECT_EQ(world.Lines(name).size(), 1u) << name;
  // The line that stays is the first event's; the second would read 10:00:01.
  EXPECT_EQ(world.Read(kMasterLogFile), "5/20/96 10:00:00 AM\r\n");
}

// At start: exactly one event more in the first files of the event order is a crash's event
// cut short and is taken back; any other difference is only told.
TEST(AlignEventFiles, OnlyAnEventCutShortIsTakenBack) {
  struct Case {
    const char* name;
    const char* masterLog;  // masterlg.log, mastlg.log, adc0.log; nullptr: missing
    const char* valueLog;
    const char* channelLog;
    logging::EventFilesCheck::Kind kind;
    std::size_t masterLines, valueLines, channelLines;  // afterwards
  };
  using Kind = logging::EventFilesCheck::Kind;
  // What counts is the number of lines in file order. 2, 1, 1 and 2, 2, 1 are one event cut short;
  // 1, 2, 1 and 2, 1, 2 rise again later in the order, and 3, 1, 1 is two events apart. A last
  // line without its end counts as a line, so a crash in the middle of a line is taken back too.
  const Case cases[] = {
      {"aligned", "a\r\nb\r\n", "1\r\n2\r\n", "5\r\n6\r\n", Kind::Aligned, 2, 2, 2},
      {"none yet", nullptr, nullptr, nullptr, Kind::Aligned, 0, 0, 0},
      {"cut after the first", "a\r\nb\r\n", "1\r\n", "5\r\n", Kind::TakenBack, 1, 1, 1},
      {"cut after the second", "a\r\nb\r\n", "1\r\n2\r\n", "5\r\n", Kind::TakenBack, 1, 1, 1},
      {"the first line of all", "a\r\n", nullptr, nullptr, Kind::TakenBack, 0, 0, 0},
      {"a last line without its end", "a\r\nb", "1\r\n", "5\r\n", Kind::TakenBack, 1, 1, 1},
      {"a later file ahead", "a\r\n", "1\r\n2\r\n", "5\r\n", Kind::Uneven, 1, 2, 1},
      {"a gap in the middle", "a\r\nb\r\n", "1\r\n", "5\r\n6\r\n", Kind::Uneven, 2, 1, 2},
      {"two events apart", "a\r\nb\r\nc\r\n", "1\r\n", "5\r\n", Kind::Uneven, 3, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::LoggingWorld world{{1996, 5, 20, 9, 0, 0}};
    // Start runs before the files are written, so the call below is the first to compare them.
    ASSERT_FALSE(world.system.Start());
    const std::pair<std::string_view, const char*> files[] = {{kMasterLogFile, c.masterLog},
                                                              {kMasterValueLogFile, c.valueLog},
                                                              {kChannel0LogFile, c.channelLog}};
    for (const auto& [name, text] : files)
      if (text) world.Write(name, text);
    // One line in all cases, whatever the other three files hold: it must neither count in the
    // comparison nor be cut.
    world.Write(kChannelsLogFile, "x\r\n");  // a record only while a channel above 0 logs
    logging::EventFilesCheck check = logging::AlignEventFiles(world.system.directory);
    EXPECT_EQ(check.kind, c.kind);
    EXPECT_EQ(check.helpText.empty(), c.kind == Kind::Aligned) << check.helpText;
    EXPECT_EQ(world.Lines(kMasterLogFile).size(), c.masterLines);
    EXPECT_EQ(world.Lines(kMasterValueLogFile).size(), c.valueLines);
    EXPECT_EQ(world.Lines(kChannel0LogFile).size(), c.channelLines);
    EXPECT_EQ(world.Read(kChannelsLogFile), "x\r\n");
    if (c.kind == Kind::Uneven) {
      EXPECT_TRUE(check.helpText.ends_with("\nNothing was cut.")) << check.helpText;
    }
  }
  // What the files hold, named, when they differ.
  testsupport::LoggingWorld world{{1996, 5, 20, 9, 0, 0}};
  ASSERT_FALSE(world.system.Start());
  world.Write(kMasterLogFile, "a\r\n");
  world.Write(kMasterValueLogFile, "1\r\n2\r\n");
  // A missing file is listed with 0 lines rather than left out.
  EXPECT_EQ(logging::AlignEventFiles(world.system.directory).helpText,
            "The log files do not hold the same events:\n" +
                world.system.directory.PathOf(kMasterLogFile) + " holds 1 line\n" +
                world.system.directory.PathOf(kMasterValueLogFile) + " holds 2 lines\n" +
                world.system.directory.PathOf(kChannel0LogFile) +
                " holds 0 lines\nNothing was cut.");
  // A file that cannot be read cuts nothing.
  world.Write(kMasterValueLogFile, "");
  // The files now hold 1, 0 and 0 lines, which would be taken back as an event cut short. The
  // failed read alone keeps the line in masterlg.log.
  world.files.Fail(Op::Read, "/mastlg.log", EIO, 1);
  logging::EventFilesCheck check = logging::AlignEventFiles(world.system.directory);
  EXPECT_EQ(check.kind, logging::EventFilesCheck::Kind::Failed);
  EXPECT_EQ(check.helpText, "Cannot read " + world.system.directory.PathOf(kMasterValueLogFile) +
                                ": Input/output error");
  EXPECT_EQ(world.Read(kMasterLogFile), "a\r\n");
}

// The kind is the same as for a file without data, so only the failure tells the two apart.
TEST_F(LogEventFaults, AMasterfileThatCannotBeReadCountsAsEmpty) {
  world.Write(kMasterFile, " 20 \r\n21\r\n");
  world.files.Fail(Op::Read, "/MasterAD.log", EIO, 1);
  MasterEntry entry = world.system.masterfile.ReadMasterEntry(1);
  EXPECT_EQ(entry.kind, MasterEntry::Kind::Empty);
  ASSERT_TRUE(entry.failure);
  EXPECT_EQ(entry.failure->Text(),
            "Cannot read " + world.system.directory.PathOf(kMasterFile) + ": Input/output error");
  // The fault is used up, and the failed read is not remembered against later ones.
  EXPECT_EQ(world.system.masterfile.ReadMasterEntry(2).text, "21");
  fs::remove(world.system.directory.PathOf(kMasterFile));
  // Entry 2 was read just before, but a removed file must not be answered from what the reader
  // knew.
  entry = world.system.masterfile.ReadMasterEntry(2);
  EXPECT_EQ(entry.kind, MasterEntry::Kind::Empty);
  EXPECT_EQ(entry.failure->Text(), "Cannot open " + world.system.directory.PathOf(kMasterFile) +
                                       ": No such file or directory");
}

TEST_F(LogEventFaults, AFirstLineThatCannotBeWrittenStartsNoMasterfile) {
  world.files.Fail(Op::Write, "/MasterAD.log", ENOSPC, 1);
  logging::ActivateResult result = world.system.masterfile.ActivateInitial({1996, 5, 20, 9, 0, 0});
  EXPECT_EQ(result.kind, logging::ActivateResult::Kind::Failed);
  // The counter and the list move only once the line is in the file.
  EXPECT_EQ(world.global.masterStepCount, 0);
  EXPECT_TRUE(world.system.lists.list1.Empty());
  EXPECT_NE(result.helpText->find("No space left on device"), std::string::npos);
  EXPECT_EQ(world.system.masterfile.ActivateInitial({1996, 5, 20, 9, 0, 0}).kind,
            logging::ActivateResult::Kind::NewMasterfile);
  // One first line, not two: the failed try left none of its own.
  EXPECT_EQ(world.Read(kMasterFile), " 0 \r\n");
}

TEST_F(LogEventFaults, ACompositionThatFailsLeavesTheMasterfileAsItWas) {
  world.timing.stepTimeNumber = world.timing.stepSeconds = 1;
  auto& masterfile = world.system.masterfile;
  const core::LocalDateTime now{1996, 5, 20, 9, 0, 0};
  logging::EnterComposerField(masterfile, logging::ComposerField::StartTime, "10:00:00", now);
  ASSERT_EQ(masterfile.ActivateInitial({1996, 5, 20, 9, 0, 0}).kind, logging::ActivateResult::Kind::NewMasterfile);
  // From 10:00:00 on 5/20 to the same time on 5/21 at one entry a second is 24 * 3600 = 86400.
  logging::EnterComposerField(masterfile, logging::ComposerField::NextDate, "5/21/96",
                              now);  // 86400 entries
  logging::EnterComposerField(masterfile, logging::ComposerField::NextTime, "10:00:00", now);
  logging::EnterComposerField(masterfile, logging::ComposerField::NextUnitValue, "5", now);
  const struct {
    Op operation;
    int error;
    const char* text;
  } faults[] = {{Op::Write, ENOSPC, "Cannot write "}, {Op::Sync, EIO, "Cannot sync "}};
  for (const auto& fault : faults) {
    world.files.Fail(fault.operation, "/MasterAD.log", fault.error, 1);
    logging::ComposeResult result = masterfile.ClickAddToMaster();
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(*result.helpText, fault.text + world.system.directory.PathOf(kMasterFile) + ": " +
                                    std::strerror(fault.error));
    // File, step count and last time must stay in step. Had the last time moved on, the next click
    // would compose from the wrong start.
    EXPECT_EQ(world.Read(kMasterFile), " 0 \r\n");
    EXPECT_EQ(world.global.masterStepCount, 1);
    EXPECT_EQ(masterfile.LastTimeText(), "10:00:00 AM");
  }
  // The fields are not entered again, so a failed click must also keep what was typed. With the
  // first line " 0 " the count becomes 86401.
  EXPECT_EQ(masterfile.ClickAddToMaster().added, 86400);
  EXPECT_EQ(world.global.masterStepCount, 86401);
  EXPECT_EQ(masterfile.ReadMasterEntry(86401).text, "5");
}

}  // namespace
