// The logger over a composed Masterfile: its steps and log events on the exact schedule, a
// used up or unreadable Masterfile, entries that give no setpoint, its faults, state and locks.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "core/TimeText.h"
#include "tests/support/MasterfileFixture.h"

namespace {

using logging::Field;
using logging::kChannel0LogFile;
using logging::kChannelsLogFile;
using logging::kMasterFile;
using logging::kMasterLogFile;
using logging::kMasterValueLogFile;
using logging::StepInterval;
using logging::StepOutcome;
using logging::TickResult;
using testsupport::At;
using testsupport::LoggerRun;

// The first entry is given only when the clock is past 10:00:00, so it comes at 10:00:01. That
// extra second does not move the schedule: the second entry still comes at 10:01:00, not at
// 10:01:01.
TEST_F(LoggerRun, TheStartSecondItselfDoesNotCount) {
  ElevenEntries();
  Start();
  EXPECT_EQ(RunSeconds(At(9, 59, 0), At(10, 2, 0)), (Steps{{"5/20/96 10:00:01 AM", "20"},
                                                           {"5/20/96 10:01:00 AM", "21"},
                                                           {"5/20/96 10:02:00 AM", "22"}}));
}

// At 10:05:30 the entries due from 10:00:00 to 10:05:00 are all late. A tick gives at most one of
// them, so the six take the ticks from :30 to :35, and the seventh is on time at 10:06:00. With
// these 60 s steps the logged values fit a next log time two steps after the scheduled time of the
// entry logged last: 24, due at 10:04:00, moves it to 10:06:00, so 25 at 10:05:35 is not logged
// and 26 is.
TEST_F(LoggerRun, ALateStartCatchesUpOneStepPerTick) {
  ElevenEntries();
  Start();
  EXPECT_EQ(RunSeconds(At(10, 5, 30), At(10, 6, 0)), (Steps{{"5/20/96 10:05:30 AM", "20"},
                                                            {"5/20/96 10:05:31 AM", "21"},
                                                            {"5/20/96 10:05:32 AM", "22"},
                                                            {"5/20/96 10:05:33 AM", "23"},
                                                            {"5/20/96 10:05:34 AM", "24"},
                                                            {"5/20/96 10:05:35 AM", "25"},
                                                            {"5/20/96 10:06:00 AM", "26"}}));
  // A catch-up step logs when its log time has passed: each one up to the present, then
  // every second step again.
  EXPECT_EQ(world.Lines(kMasterValueLogFile),
            (std::vector<std::string>{"20", "21", "22", "23", "24", "26"}));
}

// A tick before the start gives no step but already reports the start as the next step time.
// Channel 0 is not touched until the start has passed.
TEST_F(LoggerRun, BeforeTheStartTheOutputWaitsInLavender) {
  ElevenEntries();
  Start();
  TickResult early = Tick(At(9, 30, 0));
  EXPECT_EQ(early.output, logging::OutputState::AwaitingStart);
  EXPECT_EQ(core::TimeText(early.currentTime), "5/20/96 9:30:00 AM");
  EXPECT_EQ(core::TimeText(early.nextStepTime), "5/20/96 10:00:00 AM");
  EXPECT_EQ(early.step.kind, StepOutcome::Kind::None);
  EXPECT_FALSE(early.channelZeroForced);
  // One second past the start is the earliest tick that counts as started. It also forces channel
  // 0 into the log, seen both in the result and in its log flag.
  TickResult started = Tick(At(10, 0, 1));
  EXPECT_EQ(started.output, logging::OutputState::Locked);
  EXPECT_TRUE(started.channelZeroForced);
  EXPECT_EQ(world.table.logFlag[0], 1);
}

// The eleven entries 20 to 30 take the minutes 10:00 to 10:10, so the steps of 10:11 and 10:12
// find nothing left. Running out does not stop the logger: it goes on ticking, keeps the last
// setpoint and repeats the reminder at each further step.
TEST_F(LoggerRun, AUsedUpMasterfileAsksForABackup) {
  ElevenEntries();
  Start();
  RunSeconds(At(10, 0, 0), At(10, 10, 0));
  EXPECT_EQ(world.system.state.masterValueText, "30");
  EXPECT_EQ(world.control.masterSetpoint, 30);
  for (int minute = 11; minute <= 12; ++minute) {
    TickResult result = Tick(At(10, minute, 0));
    ASSERT_EQ(result.step.kind, StepOutcome::Kind::Exhausted);
    EXPECT_EQ(result.step.helpText,
              "Remember to make a backup of your logfiles in directory " +
                  world.system.directory.Path() +
                  " \nExit Program and use a file manager to move these logfiles.\nExamine files "
                  "in a spreadsheet or another analysing program.");
    EXPECT_EQ(world.system.lists.list3.Data(), logging::ListData::None);
  }
  EXPECT_EQ(world.control.masterSetpoint, 30);
  EXPECT_EQ(world.system.state.masterValueText, "30");
  // The eleventh entry falls on a log event, since every second step logs from the first one on,
  // so 30 is the last value in the file.
  EXPECT_EQ(world.Lines(kMasterValueLogFile).back(), "30");
  EXPECT_TRUE(world.global.loggerRunning);
}

// The activation asks for 60 s, but the composition spreads the ten steps from 20 to 30 over 10
// min 30 s, and 630 / 10 gives 63 s. The steps are therefore due at 10:00:00, 10:01:03, 10:02:06
// and 10:03:09, and only the first is seen a second late.
TEST_F(LoggerRun, TheIntervalOfTheLastCompositionPacesTheSteps) {
  Activate("10:00:00 AM", "20", 60);
  Compose("5/20/96", "10:10:30 AM", "30");
  Start();
  Steps steps = RunSeconds(At(10, 0, 0), At(10, 3, 10));
  EXPECT_EQ(steps, (Steps{{"5/20/96 10:00:01 AM", "20"},
                          {"5/20/96 10:01:03 AM", "21"},
                          {"5/20/96 10:02:06 AM", "22"},
                          {"5/20/96 10:03:09 AM", "23"}}));
}

// Seven entries from 0 to 6 over 60 s keep the 10 s step. Up to 10:00:35 the steps at :01, :10,
// :20 and :30 give 0, 1, 2 and 3, of which the first and third are logged.
TEST_F(LoggerRun, TwoStepsALogTime) {
  Activate("10:00:00 AM", "0", 10);
  Compose("5/20/96", "10:01:00 AM", "6");
  Start();
  RunSeconds(At(10, 0, 0), At(10, 0, 35));
  EXPECT_EQ(world.Lines(kMasterValueLogFile), (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(world.Lines(kMasterLogFile),
            (std::vector<std::string>{"5/20/96 10:00:01 AM", "5/20/96 10:00:20 AM"}));
  // The value list follows the log events, while list1 follows the steps and so holds all four
  // entries.
  EXPECT_EQ(world.system.lists.list3.Entries(), (std::deque<std::string>{"0", "2"}));
  EXPECT_EQ(world.system.lists.list1.Count(), 4u);
}

// From 11:59 PM to 12:02 AM there are three steps from 245 to 248, so the step stays 60 s across
// the change of date. The run ends on the second step, exactly at midnight, and with one step a
// log time both steps are logged.
TEST_F(LoggerRun, ALogEventAtMidnight) {
  world.timing.stepsPerLogtime = 1;
  now = {1996, 5, 20, 23, 0, 0};
  world.table.SelectLogChannel(1);
  world.table.channels[0].unitText = channels::UnitText::Text("243.75");
  world.table.channels[1].unitText = channels::UnitText::ZeroNumber();
  Activate("11:59:00 PM", "245", 60);
  Compose("5/21/96", "12:02:00 AM", "248");
  Start();
  RunSeconds({1996, 5, 20, 23, 59, 0}, At(0, 0, 0, 21));
  std::vector<std::string> stamps = world.Lines(kMasterLogFile);
  ASSERT_EQ(stamps.size(), 2u);
  // A time of exactly midnight is written as the date alone, so whatever reads the stamps must not
  // count on a time part.
  EXPECT_EQ(stamps[1], "5/21/96");
  std::vector<std::string> records = world.Lines(kChannelsLogFile);
  ASSERT_EQ(records.size(), 2u);
  // The short stamp is padded by 21 blanks to 28 characters, so the setpoint keeps its column.
  // Channel 1 holds the number zero rather than a text and is written with its blanks, as " 0 ".
  EXPECT_EQ(records[1], "5/21/96" + std::string(21, ' ') + "246" + std::string(11, ' ') + "243.75" +
                            std::string(8, ' ') + " 0 ");
  EXPECT_EQ(world.Lines(kChannel0LogFile), (std::vector<std::string>{"243.75", "243.75"}));
}

// With channel 3 selected a record holds the time stamp, the setpoint and channels 0 to 3. The
// time stamp takes two columns of 14: its 19 characters and 9 blanks make 28, and each later field
// but the last is filled up to 14.
TEST_F(LoggerRun, ChannelThreeLogsSixFieldsAndChannelsBelowRangeTheNumberZero) {
  world.table.SelectLogChannel(3);
  world.table.channels[0].unitText = channels::UnitText::ZeroNumber();
  world.table.channels[1].unitText = channels::UnitText::Text("1");
  world.table.channels[2].unitText = channels::UnitText::Text("2.25");
  world.table.channels[3].unitText = channels::UnitText::Text("3");
  ElevenEntries();
  Start();
  RunSeconds(At(10, 0, 0), At(10, 2, 0));
  EXPECT_EQ(world.Lines(kMasterLogFile).size(), 2u);
  EXPECT_EQ(world.Lines(kMasterValueLogFile), (std::vector<std::string>{"20", "22"}));
  EXPECT_EQ(world.Lines(kChannel0LogFile), (std::vector<std::string>{" 0 ", " 0 "}));
  std::vector<std::string> records = world.Lines(kChannelsLogFile);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1], "5/20/96 10:02:00 AM" + std::string(9, ' ') + "22" + std::string(12, ' ') +
                            " 0 " + std::string(11, ' ') + "1" + std::string(13, ' ') + "2.25" +
                            std::string(10, ' ') + "3");
  // The list shows the item of the line, without the blanks that the file keeps around the number
  // zero.
  EXPECT_EQ(world.system.lists.list4.Entries(), (std::deque<std::string>{"0", "0"}));
}

// The two lists start at different lengths, 1002 and 1001 entries, and the log event adds one to
// each. Both must end at 1001, so list3 loses two entries and list4 one, and the newest value
// stays at the end.
TEST_F(LoggerRun, AFullPairOfLogListsDropsItsFirstEntries) {
  ElevenEntries();
  Start();
  for (int i = 0; i < 1001; ++i) {
    world.system.lists.list3.Add("old");
    world.system.lists.list4.Add("old");
  }
  world.system.lists.list3.Add("first");  // the trim keeps 1001
  RunSeconds(At(10, 0, 0), At(10, 0, 1));
  EXPECT_EQ(world.system.lists.list3.Count(), 1001u);
  EXPECT_EQ(world.system.lists.list4.Count(), 1001u);
  EXPECT_EQ(world.system.lists.list3.Entries().back(), "20");
  EXPECT_EQ(world.system.lists.list3.Entries().front(), "old");
}

// An activation alone leaves nothing to follow. The refused start must change nothing: the logger
// does not run, the graph gets no source and list2 stays disabled, and there is no help text to
// say why.
TEST_F(LoggerRun, StartingWithoutComposedEntriesDoesNothing) {
  Activate("10:00:00 AM", "20", 60);
  logging::StartResult result = world.system.logger.StartLogger();
  EXPECT_FALSE(result.started);
  EXPECT_TRUE(result.helpText.empty());
  EXPECT_FALSE(world.global.loggerRunning);
  EXPECT_FALSE(world.system.graph.graphSource);
  EXPECT_FALSE(world.system.lists.list2.Enabled());
}

// A start sets the link in the control as well as in its result, because the setpoint has to
// follow the Masterfile from here on. List1 is emptied so that it shows the steps of this run
// only.
TEST_F(LoggerRun, StartForcesTheLinkAndEmptiesTheStepLists) {
  ElevenEntries();
  masterfile().DoubleClickList1();
  logging::StartResult result = world.system.logger.StartLogger();
  EXPECT_TRUE(result.started);
  EXPECT_TRUE(result.busy);
  EXPECT_EQ(result.helpText,
            "Interactive mode is now activated. MasterAD.log is the Main_control element.");
  EXPECT_EQ(result.mode, logging::LoggerMode::Listlog);
  EXPECT_TRUE(result.linkOn);
  EXPECT_EQ(world.control.linkOn, 1);
  EXPECT_TRUE(world.system.graph.graphSource);
  EXPECT_TRUE(world.system.lists.list1.Empty());
  EXPECT_TRUE(world.system.lists.list4.Enabled());
  // Again while running: only the first steps repeat.
  EXPECT_EQ(world.system.logger.StartLogger().helpText, "Main Logger is activated.");
}

// A stop holds back the steps but keeps the place in the Masterfile and the schedule. Entry 3 was
// due at 10:02:00 while stopped, so after the new start it is given late at 10:03:00, and entry 4,
// due at that same time, follows one tick later.
TEST_F(LoggerRun, StopAndStartAgainContinuesWithTheNextEntry) {
  ElevenEntries();
  Start();
  RunSeconds(At(10, 0, 0), At(10, 1, 0));
  logging::StopResult stopped = world.system.logger.StopLogger();
  EXPECT_EQ(stopped.mode, logging::LoggerMode::Manual);
  EXPECT_FALSE(world.global.loggerRunning);
  // The stop leaves the two steps in the list to be read; the next start is what clears them.
  EXPECT_EQ(world.system.lists.list1.Count(), 2u);
  EXPECT_EQ(RunSeconds(At(10, 1, 1), At(10, 2, 30)), Steps{});
  Start();
  EXPECT_TRUE(world.system.lists.list1.Empty());
  // The step number names the entry to be given next, here the third, and a start does not set it
  // back to 1.
  EXPECT_EQ(world.system.state.stepNumber, 3);
  EXPECT_EQ(RunSeconds(At(10, 3, 0), At(10, 3, 1)),
            (Steps{{"5/20/96 10:03:00 AM", "22"}, {"5/20/96 10:03:01 AM", "23"}}));
}

// A Masterfile with nothing in it gives an Empty step, unlike one whose entries are used up, which
// gives Exhausted. An empty file is passed over without a text, while one that cannot be opened is
// named with its path and the system's reason. In both cases the last setpoint, 20, is kept.
TEST_F(LoggerRun, AMasterfileEmptiedOrDeletedWhileLoggingGivesEmptySteps) {
  ElevenEntries();
  Start();
  RunSeconds(At(10, 0, 0), At(10, 0, 1));
  world.Write(kMasterFile, "");
  TickResult emptied = Tick(At(10, 1, 0));
  EXPECT_EQ(emptied.step.kind, StepOutcome::Kind::Empty);
  EXPECT_FALSE(emptied.step.helpText);
  EXPECT_EQ(world.system.lists.list1.Data(), logging::ListData::None);
  std::remove(world.system.directory.PathOf(kMasterFile).c_str());
  TickResult deleted = Tick(At(10, 2, 0));
  EXPECT_EQ(deleted.step.kind, StepOutcome::Kind::Empty);
  EXPECT_EQ(deleted.step.helpText, "Cannot open " + world.system.directory.PathOf(kMasterFile) +
                                       ": No such file or directory");
  EXPECT_EQ(world.system.state.masterValueText, "20");
  EXPECT_EQ(world.control.masterSetpoint, 20);
}

// A pipe or a device put in the Masterfile's place while logging is refused and said at every
// step, as an unreadable Masterfile is, and the pipe never holds a step up; the file put back
// is followed again from the entry the schedule has reached.
TEST_F(LoggerRun, APipeOrADeviceInTheMasterfilesPlaceIsRefusedAndSaid) {
  ElevenEntries();
  Start();
  RunSeconds(At(10, 0, 0), At(10, 0, 1));
  const std::string master = world.system.directory.PathOf(kMasterFile);
  const std::string kept = master + ".kept";
  // The Masterfile is moved aside rather than rewritten, so the same entries are there when it is
  // put back.
  ASSERT_EQ(std::rename(master.c_str(), kept.c_str()), 0);
  const struct {
    const char* name;
    int (*put)(const char* path);
  } cases[] = {
      {"a pipe nobody writes to", [](const char* path) { return ::mkfifo(path, 0644); }},
      {"a device", [](const char* path) { return ::symlink("/dev/null", path); }},
  };
  // The pipe gets the step of 10:01, the device that of 10:02 and the restored file that of 10:03.
  int minute = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.put(master.c_str()), 0);
    TickResult result = Tick(At(10, minute++, 0));
    EXPECT_EQ(result.step.kind, StepOutcome::Kind::Empty);
    EXPECT_EQ(result.step.helpText, "Cannot open " + master + ": Invalid argument");
    EXPECT_EQ(world.system.lists.list1.Data(), logging::ListData::None);
    EXPECT_EQ(world.control.masterSetpoint, 20);
    // Removing the name takes away the pipe or the link itself, not the device the link points to,
    // and frees the name for the next case.
    ASSERT_EQ(std::remove(master.c_str()), 0);
  }
  ASSERT_EQ(std::rename(kept.c_str(), master.c_str()), 0);
  TickResult back = Tick(At(10, minute, 0));
  EXPECT_EQ(back.step.kind, StepOutcome::Kind::Entry);
  // The refused steps still used up their places, those of 21 and 22, so the file is taken up
  // again at its fourth entry.
  EXPECT_EQ(back.step.masterValueText, "23");
  EXPECT_FALSE(back.step.helpText);
  EXPECT_EQ(world.control.masterSetpoint, 23);
}

// With every second step logged, "abc" at 10:01 falls between the log events and leaves no line.
// The step of -5 logs the text as written, though the setpoint it gives is 0.
TEST_F(LoggerRun, AnEntryThatIsNoNumberKeepsTheSetpoint) {
  ElevenEntries();
  world.Write(kMasterFile, " 20 \r\nabc\r\n-5\r\n");
  Start();
  RunSeconds(At(10, 0, 0), At(10, 2, 0));
  EXPECT_EQ(world.Lines(kMasterValueLogFile), (std::vector<std::string>{"20", "-5"}));
  EXPECT_EQ(world.control.masterSetpoint, 0);  // a negative entry sets 0
  EXPECT_EQ(world.system.lists.list1.Entries(), (std::deque<std::string>{"20", "abc", "-5"}));
}

// An entry that gives no setpoint ("240 24" is two numbers, not one) is named with its file and
// line, and the log event of its step records the setpoint the output still follows, in every
// file and list of the event alike, one line an event.
TEST_F(LoggerRun, ALogEventOfAnEntryThatGivesNoSetpointRecordsTheSetpointKept) {
  // With one step a log time each entry has its own log event, including those that give no
  // setpoint.
  world.timing.stepsPerLogtime = 1;
  world.table.SelectLogChannel(1);
  ElevenEntries();
  world.Write(kMasterFile, " 20 \r\n240 24\r\n-5\r\nnan\r\n\r\n1e3\r\njunk\r\n");
  Start();
  std::vector<std::string> help;
  // The first tick is at 10:00:01 because the start second does not count; the others are on the
  // full minute. A step without a help text is noted as "-", so the position in the list still
  // tells the entry.
  for (int minute = 0; minute < 7; ++minute)
    help.push_back(Tick(At(10, minute, minute == 0 ? 1 : 0)).step.helpText.value_or("-"));
  const std::string master = world.system.directory.PathOf(kMasterFile);
  EXPECT_EQ(help, (std::vector<std::string>{
                      "-",
                      master + " line 2: \"240 24\" is no setpoint; the setpoint stays 20.",
                      "-",
                      master + " line 4: \"nan\" is no setpoint; the setpoint stays 0.",
                      master + " line 5: \"\" is no setpoint; the setpoint stays 0.",
                      "-",
                      master + " line 7: \"junk\" is no setpoint; the setpoint stays 1000.",
                  }));
  const std::vector<std::string> logged{"20", "20", "-5", "0", "0", "1e3", "1000"};
  EXPECT_EQ(world.Lines(kMasterValueLogFile), logged);
  EXPECT_EQ(world.system.lists.list3.Entries(),
            std::deque<std::string>(logged.begin(), logged.end()));
  const std::vector<std::string> records = world.Lines(kChannelsLogFile);
  ASSERT_EQ(records.size(), logged.size());
  // The setpoint starts at column 28, after the two columns of the time stamp. The blank compared
  // with it makes sure that the field ends there, so "20" does not match a longer number such as
  // "200".
  for (std::size_t i = 0; i < records.size(); ++i)
    EXPECT_EQ(records[i].substr(28, logged[i].size() + 1), logged[i] + " ") << i;
  EXPECT_EQ(world.Lines(kMasterLogFile).size(), logged.size());
  EXPECT_EQ(world.Lines(kChannel0LogFile).size(), logged.size());
  // The Masterfile's own list shows the file as it is.
  EXPECT_EQ(world.system.lists.list1.Entries(),
            (std::deque<std::string>{"20", "240 24", "-5", "nan", "", "1e3", "junk"}));
  EXPECT_EQ(world.control.masterSetpoint, 1000);
}

// An entry that gives no setpoint is named once, at its step; a log file fault is named at
// every event it spoils and taken back by the first event written whole again.
TEST_F(LoggerRun, FaultsAreSaidAndUnsaid) {
  ElevenEntries();
  world.Write(kMasterFile, " 20 \r\nnan\r\n\r\n23\r\n24\r\n25\r\n26\r\n");
  Start();
  std::vector<std::string> help;
  auto stepAt = [&](int minute, int second) {
    TickResult result = Tick(At(10, minute, second));
    help.push_back(result.step.helpText.value_or("-"));
  };
  stepAt(0, 1);
  stepAt(1, 0);
  stepAt(2, 0);
  stepAt(3, 0);
  // The fault is set only now, between entries 4 and 5, so that it meets the log event of entry 5.
  // Entry 6 has no log event and can neither repeat the fault nor take it back, hence its "-".
  world.files.Fail(testsupport::FaultyFileSystem::Operation::Write, "/mastlg.log", ENOSPC, 1);
  stepAt(4, 0);  // entry 5 logs, mastlg.log full
  stepAt(5, 0);
  stepAt(6, 0);  // entry 7 logs whole again
  const std::string master = world.system.directory.PathOf(kMasterFile);
  EXPECT_EQ(help, (std::vector<std::string>{
                      "-",
                      master + " line 2: \"nan\" is no setpoint; the setpoint stays 20.",
                      master + " line 3: \"\" is no setpoint; the setpoint stays 20.",
                      "-",
                      "Cannot write " + world.system.directory.PathOf(kMasterValueLogFile) +
                          ": No space left on device",
                      "-",
                      "The log files are written again.",
                  }));
  // The failed write does not hold up the steps, so the setpoint has followed the entries to the
  // last one.
  EXPECT_EQ(world.control.masterSetpoint, 26);
}

// The state is read after two steps of a 63 s schedule: the step number is already that of the
// third entry, due two intervals after the start, at 10:02:06.
TEST_F(LoggerRun, TheStateByName) {
  Activate("10:00:00 AM", "20", 60);
  Compose("5/20/96", "10:10:30 AM", "30");
  Start();
  RunSeconds(At(10, 0, 0), At(10, 1, 3));
  auto value = [&](std::string_view name) {
    return logging::LogStateValue(world.system, world.global, name).value_or("?");
  };
  EXPECT_EQ(value("StartReached"), "true");
  EXPECT_EQ(value("StepNumber"), "3");
  EXPECT_EQ(value("NextStepTime"), "5/20/96 10:02:06 AM");
  EXPECT_EQ(value("NextLogTime"), "5/20/96 10:02:03 AM");  // step 1 plus one log time
  EXPECT_EQ(value("MasterValueText"), "21");
  EXPECT_EQ(value("MasterStepCount"), "11");
  EXPECT_EQ(value("StepInterval"), "63");
  EXPECT_EQ(value("GraphSource"), "true");
  EXPECT_EQ(value("LogDirectory"), world.base.Path() + "/tavlor1/logg");
  EXPECT_FALSE(logging::LogStateValue(world.system, world.global, "Nothing"));
  // The number of names equals that of the values checked above, so a name added to the state
  // fails here until this test covers it.
  EXPECT_EQ(logging::LogStateNames().size(), 9u);
}

// The locks depend on whether the logger runs and on how many entries the Masterfile has. A
// running logger and a stopped one with a single entry lock the same fields; they differ only in
// the output, which is locked exactly when the logger does not run.
TEST_F(LoggerRun, ModeLocksByState) {
  struct Case {
    bool running;
    int count;
    bool startDate, stepTime, setpoint, nextDate;  // locked
    bool activateHidden;
  };
  const Case cases[] = {
      {true, 11, true, true, true, false, true},
      {false, 0, false, false, false, true, false},
      {false, 1, true, true, true, false, true},
      {false, 11, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    world.global.loggerRunning = c.running;
    world.global.masterStepCount = c.count;
    // The action is set to a visible one before each case, since a case that hides it would
    // otherwise pass its Hidden on to the next.
    masterfile().activateAction = logging::ActivateAction::NewStarttime;
    logging::ModeLocks locks = world.system.logger.ApplyModeColours(c.running);
    // A field missing from the locks gives no value, which equals neither true nor false, so its
    // comparison fails instead of passing as unlocked.
    auto lockOf = [&](Field field) -> std::optional<bool> {
      for (const logging::FieldLock& fl : locks.fields)
        if (fl.field == field) return fl.locked;
      return std::nullopt;
    };
    EXPECT_EQ(locks.fields.size(), logging::kFieldCount);
    EXPECT_EQ(lockOf(Field::StartDate), c.startDate);
    EXPECT_EQ(lockOf(Field::StartTime), c.startDate);
    EXPECT_EQ(lockOf(Field::StepTime), c.stepTime);
    EXPECT_EQ(lockOf(Field::StepUnit), c.stepTime);
    EXPECT_EQ(lockOf(Field::Setpoint), c.setpoint);
    EXPECT_EQ(lockOf(Field::NextDate), c.nextDate);
    EXPECT_EQ(lockOf(Field::NextUnitValue), c.nextDate);
    EXPECT_EQ(locks.activateHidden, c.activateHidden);
    // Hiding must reach the Masterfile's own action too, not only the returned locks, and an
    // action that is not to be hidden must not become Hidden.
    EXPECT_EQ(masterfile().activateAction == logging::ActivateAction::Hidden, c.activateHidden);
    EXPECT_EQ(locks.outputLocked, !c.running);
  }
}

}  // namespace
