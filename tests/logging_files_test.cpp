// The log directory on a real file system: whole lines or none, retries of interrupted and
// short writes, reported faults, the safe clearing of the directory, and Masterfile entries
// that always match a reading of the file from its start.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "logging/ItemReader.h"
#include "logging/LineIndex.h"
#include "logging/LogDirectory.h"
#include "logging/LogLine.h"
#include "logging/MasterReader.h"
#include "logging/PosixFileSystem.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/LoggingWorld.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using logging::FileFailure;
using logging::kChannel0LogFile;
using logging::kChannelsLogFile;
using logging::kMasterFile;
using logging::kMasterLogFile;
using logging::kMasterValueLogFile;
using logging::LogDirectory;
using logging::MasterEntry;
using logging::MasterReader;
using logging::PosixFileSystem;
using testsupport::FaultyFileSystem;
using Op = testsupport::FaultyFileSystem::Operation;

std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteAll(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// ---------------------------------------------------------------------------------------------
// One line, one write

// A write that is interrupted once, then takes a byte at a time, then runs out of space.
struct ScriptedWrites {
  static inline int interruptions = 0;
  static inline int bytesBeforeFull = -1;  // -1: never full
  static ssize_t Write(int descriptor, const void* data, size_t count) {
    if (interruptions > 0) {
      --interruptions;
      errno = EINTR;
      return -1;
    }
    if (bytesBeforeFull == 0) {
      errno = ENOSPC;
      return -1;
    }
    if (bytesBeforeFull > 0) --bytesBeforeFull;
    return ::write(descriptor, data, count > 0 ? 1 : 0);
  }
  static inline int syncError = 0;
  static int Sync(int descriptor) {
    if (syncError != 0) {
      errno = syncError;
      return -1;
    }
    return ::fdatasync(descriptor);
  }
  static inline int directorySyncs = 0;
  static inline int directorySyncError = 0;
  static int SyncDirectory(int descriptor) {
    ++directorySyncs;
    if (directorySyncError != 0) {
      errno = directorySyncError;
      return -1;
    }
    return ::fsync(descriptor);
  }
  static inline int cutBacks = 0;
  static int CutBack(int descriptor, off_t length) {
    ++cutBacks;
    return ::ftruncate(descriptor, length);
  }
};

class LineWrites : public ::testing::Test {
 protected:
  LineWrites() {
    ScriptedWrites::interruptions = 0;
    ScriptedWrites::bytesBeforeFull = -1;
    ScriptedWrites::syncError = 0;
    ScriptedWrites::directorySyncs = 0;
    ScriptedWrites::directorySyncError = 0;
    ScriptedWrites::cutBacks = 0;
  }
  testsupport::TemporaryDirectory base;
  PosixFileSystem files{{&ScriptedWrites::Write, &ScriptedWrites::Sync,
                         &ScriptedWrites::SyncDirectory, &ScriptedWrites::CutBack}};
  LogDirectory directory{files, base.Path()};
};

TEST_F(LineWrites, InterruptedAndShortWritesAreRetriedToTheWholeLine) {
  ScriptedWrites::interruptions = 3;
  EXPECT_FALSE(directory.AppendLine(kMasterLogFile, "5/20/96 8:50:00 PM"));
  EXPECT_FALSE(directory.AppendLine(kMasterLogFile, "5/21/96"));
  EXPECT_EQ(ReadAll(directory.PathOf(kMasterLogFile)), "5/20/96 8:50:00 PM\r\n5/21/96\r\n");
}

TEST_F(LineWrites, ADiskFullInTheMiddleOfALineLeavesNoPartOfIt) {
  ASSERT_FALSE(directory.AppendLine(kChannel0LogFile, "12.5"));
  ScriptedWrites::bytesBeforeFull = 2;
  std::optional<FileFailure> failure = directory.AppendLine(kChannel0LogFile, "243.75");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->Text(),
            "Cannot write " + directory.PathOf(kChannel0LogFile) + ": No space left on device");
  EXPECT_EQ(ReadAll(directory.PathOf(kChannel0LogFile)), "12.5\r\n");
  ScriptedWrites::bytesBeforeFull = -1;
  EXPECT_FALSE(directory.AppendLine(kChannel0LogFile, "243.75"));  // the next event retries
  EXPECT_EQ(ReadAll(directory.PathOf(kChannel0LogFile)), "12.5\r\n243.75\r\n");
}

// A line not known to be on the disk is taken back: its data, or the name of the file it made,
// could not be synced.
TEST_F(LineWrites, ALineThatCannotBeSyncedIsTakenBack) {
  for (int* error : {&ScriptedWrites::syncError, &ScriptedWrites::directorySyncError}) {
    fs::remove(directory.PathOf(kMasterValueLogFile));
    *error = EIO;
    std::optional<FileFailure> failure = directory.AppendLine(kMasterValueLogFile, "20");
    *error = 0;
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Text(),
              "Cannot sync " + directory.PathOf(kMasterValueLogFile) + ": Input/output error");
    EXPECT_EQ(ReadAll(directory.PathOf(kMasterValueLogFile)), "");
  }
  EXPECT_EQ(ScriptedWrites::cutBacks, 2);
}

// The name of a file a line created is synced with its directory, once.
TEST_F(LineWrites, ANewFileSyncsItsDirectoryOnce) {
  ASSERT_FALSE(directory.Ensure());
  ScriptedWrites::directorySyncs = 0;
  EXPECT_FALSE(directory.AppendLine(kChannel0LogFile, "1"));
  EXPECT_EQ(ScriptedWrites::directorySyncs, 1);
  EXPECT_FALSE(directory.AppendLine(kChannel0LogFile, "2"));
  EXPECT_EQ(ScriptedWrites::directorySyncs, 1);
}

TEST_F(LineWrites, AMissingDirectoryIsCreatedAgain) {
  EXPECT_FALSE(directory.Ensure());
  EXPECT_TRUE(fs::is_directory(base.Path() + "/tavlor1/logg"));
  fs::remove_all(base.Path() + "/tavlor1");
  EXPECT_FALSE(directory.AppendLine(kMasterValueLogFile, "20"));
  EXPECT_EQ(ReadAll(directory.PathOf(kMasterValueLogFile)), "20\r\n");
}

TEST_F(LineWrites, ABlockedDirectoryIsReportedWithItsPath) {
  WriteAll(base.Path() + "/tavlor1", "a file where the directory should be");
  std::optional<FileFailure> failure = directory.Ensure();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->Text(),
            "Cannot create the directory " + directory.Path() + ": Not a directory");
  failure = directory.AppendLine(kMasterValueLogFile, "20");
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->Text().find(directory.Path()), std::string::npos);
}

// A file cut short, or saved by hand without its last line end, gets it before the next line.
TEST_F(LineWrites, ALineIsNeverGluedToALastLineWithoutItsEnd) {
  ASSERT_FALSE(directory.Ensure());
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"", "62\r\n"},
      {"55\r\n", "55\r\n62\r\n"},
      {"55", "55\r\n62\r\n"},
      {"55\r", "55\r\n62\r\n"},
      {"55\n", "55\n62\r\n"},  // a line end of its own kind is one
  };
  for (const auto& c : cases) {
    WriteAll(directory.PathOf(kChannel0LogFile), c.before);
    EXPECT_FALSE(directory.AppendLine(kChannel0LogFile, "62"));
    EXPECT_EQ(ReadAll(directory.PathOf(kChannel0LogFile)), c.after) << c.before;
  }
}

// A link or a pipe in a log file's place is refused like an unwritable file: nothing reaches
// the link's target, and the pipe cannot stop the program.
TEST_F(LineWrites, OnlyARegularFileTakesLogLines) {
  ASSERT_FALSE(directory.Ensure());
  const std::string target = base.Path() + "/target";
  WriteAll(target, "keep\r\n");
  fs::create_symlink(target, directory.PathOf(kChannel0LogFile));
  std::optional<FileFailure> failure = directory.AppendLine(kChannel0LogFile, "1");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->Text(), "Cannot open " + directory.PathOf(kChannel0LogFile) +
                                 ": Too many levels of symbolic links");
  EXPECT_EQ(ReadAll(target), "keep\r\n");
  ASSERT_EQ(mkfifo(directory.PathOf(kMasterLogFile).c_str(), 0644), 0);
  const int reader = open(directory.PathOf(kMasterLogFile).c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_TRUE(directory.AppendLine(kMasterLogFile, "1"));
  close(reader);
}

TEST(FileDescriptor, MovesAndClosesOnce) {
  testsupport::TemporaryDirectory base;
  int raw = ::open((base.Path() + "/f").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(raw, 0);
  logging::FileDescriptor first(raw);
  logging::FileDescriptor second(std::move(first));
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(second.Get(), raw);
  EXPECT_EQ(second.Close(), 0);
  EXPECT_EQ(::fcntl(raw, F_GETFD), -1);  // closed
  EXPECT_EQ(second.Close(), 0);          // and not closed twice
}

// ---------------------------------------------------------------------------------------------
// Faults of a log event

class LogEventFaults : public ::testing::Test {
 protected:
  LogEventFaults() {
    world.system.Start();
    world.table.SelectLogChannel(1);
    world.table.channels[0].unitText = channels::UnitText::Text("150");
    world.table.channels[1].unitText = channels::UnitText::Text("1");
    world.system.state.masterValueText = "20";
  }
  logging::LogEvent Event(int second) {
    // Each event is due: the next log time is the event's own time.
    core::TimePoint at = core::TimePoint::FromLocal({1996, 5, 20, 10, 0, second});
    world.system.state.nextLogTime = at;
    return world.system.records.WriteLogRecords(at, world.system.state);
  }
  testsupport::LoggingWorld world{{1996, 5, 20, 9, 0, 0}};
};

TEST_F(LogEventFaults, AFileThatFailsDoesNotStopTheOthers) {
  struct Case {
    Op operation;
    int error;
    const char* action;
    const char* reason;
  };
  const Case cases[] = {
      {Op::Write, ENOSPC, "write", "No space left on device"},
      {Op::Sync, EIO, "sync", "Input/output error"},
      {Op::OpenAppend, EACCES, "open", "Permission denied"},
  };
  int second = 0;
  for (const Case& c : cases) {
    world.files.Fail(c.operation, "/adc0.log", c.error, 1);
    std::size_t before = world.Lines(kChannel0LogFile).size();
    logging::LogEvent event = Event(second++);
    ASSERT_TRUE(event.due);
    EXPECT_EQ(event.files.Text(), std::string("Cannot ") + c.action + " " +
                                      world.system.directory.PathOf(kChannel0LogFile) + ": " +
                                      c.reason);
    EXPECT_EQ(world.Lines(kChannel0LogFile).size(), before);
    EXPECT_EQ(world.Read(kChannel0LogFile).size() % 5, 0u);  // whole "150\r\n" lines only
    EXPECT_EQ(world.Lines(kMasterLogFile).size(), static_cast<std::size_t>(second));
    EXPECT_EQ(world.Lines(kMasterValueLogFile).size(), static_cast<std::size_t>(second));
    EXPECT_EQ(world.Lines(kChannelsLogFile).size(), static_cast<std::size_t>(second));
    // The next event writes it again.
    EXPECT_TRUE(Event(second++).files.Ok());
    EXPECT_EQ(world.Lines(kChannel0LogFile).size(), before + 1);
  }
}

TEST_F(LogEventFaults, AFullDiskFailsEveryFileOfTheEventByName) {
  world.files.Fail(Op::Write, ".log", ENOSPC);
  logging::LogEvent event = Event(0);
  ASSERT_EQ(event.files.Failures().size(), 4u);
  for (std::string_view name :
       {kMasterLogFile, kMasterValueLogFile, kChannel0LogFile, kChannelsLogFile})
    EXPECT_NE(event.files.Text().find(world.system.directory.PathOf(name)), std::string::npos);
  EXPECT_EQ(world.Read(kMasterLogFile), "");
  // The lists still show the event.
  EXPECT_EQ(world.system.lists.list3.Count(), 1u);
}

TEST_F(LogEventFaults, AMasterfileThatCannotBeReadCountsAsEmpty) {
  world.Write(kMasterFile, " 20 \r\n21\r\n");
  world.files.Fail(Op::Read, "/MasterAD.log", EIO, 1);
  MasterEntry entry = world.system.masterfile.ReadMasterEntry(1);
  EXPECT_EQ(entry.kind, MasterEntry::Kind::Empty);
  ASSERT_TRUE(entry.failure);
  EXPECT_EQ(entry.failure->Text(),
            "Cannot read " + world.system.directory.PathOf(kMasterFile) + ": Input/output error");
  EXPECT_EQ(world.system.masterfile.ReadMasterEntry(2).text, "21");
  fs::remove(world.system.directory.PathOf(kMasterFile));
  entry = world.system.masterfile.ReadMasterEntry(2);
  EXPECT_EQ(entry.kind, MasterEntry::Kind::Empty);
  EXPECT_EQ(entry.failure->Text(), "Cannot open " + world.system.directory.PathOf(kMasterFile) +
                                       ": No such file or directory");
}

TEST_F(LogEventFaults, AFirstLineThatCannotBeWrittenStartsNoMasterfile) {
  world.files.Fail(Op::Write, "/MasterAD.log", ENOSPC, 1);
  logging::ActivateResult result = world.system.masterfile.ActivateInitial({1996, 5, 20, 9, 0, 0});
  EXPECT_EQ(result.kind, logging::ActivateResult::Kind::Failed);
  EXPECT_EQ(world.global.masterStepCount, 0);
  EXPECT_TRUE(world.system.lists.list1.Empty());
  EXPECT_NE(result.helpText->find("No space left on device"), std::string::npos);
  EXPECT_EQ(world.system.masterfile.ActivateInitial({1996, 5, 20, 9, 0, 0}).kind,
            logging::ActivateResult::Kind::NewMasterfile);
  EXPECT_EQ(world.Read(kMasterFile), " 0 \r\n");
}

TEST_F(LogEventFaults, ACompositionThatFailsLeavesTheMasterfileAsItWas) {
  world.timing.stepTimeNumber = world.timing.stepSeconds = 1;
  auto& masterfile = world.system.masterfile;
  const core::LocalDateTime now{1996, 5, 20, 9, 0, 0};
  logging::EnterComposerField(masterfile, logging::ComposerField::StartTime, "10:00:00", now);
  ASSERT_EQ(masterfile.ActivateInitial({1996, 5, 20, 9, 0, 0}).kind, logging::ActivateResult::Kind::NewMasterfile);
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
    EXPECT_EQ(world.Read(kMasterFile), " 0 \r\n");
    EXPECT_EQ(world.global.masterStepCount, 1);
    EXPECT_EQ(masterfile.LastTimeText(), "10:00:00 AM");
  }
  EXPECT_EQ(masterfile.ClickAddToMaster().added, 86400);
  EXPECT_EQ(world.global.masterStepCount, 86401);
  EXPECT_EQ(masterfile.ReadMasterEntry(86401).text, "5");
}

// ---------------------------------------------------------------------------------------------
// Clearing the log directory

TEST(ClearLogDirectory, RegularFilesDirectlyInsideOnly) {
  testsupport::LoggingWorld world{{1996, 5, 20, 9, 0, 0}};
  const std::string dir = world.system.directory.Path();
  const std::string outside = world.base.Path() + "/outside";
  ASSERT_FALSE(world.system.Start());
  fs::create_directories(outside);
  WriteAll(outside + "/keep.txt", "keep");
  WriteAll(dir + "/adc0.log", "1\r\n");
  WriteAll(dir + "/notes", "x");
  fs::create_directories(dir + "/sub");
  WriteAll(dir + "/sub/inner.log", "inner");
  fs::create_symlink(outside + "/keep.txt", dir + "/link.log");
  fs::create_directory_symlink(outside, dir + "/linkdir");

  EXPECT_TRUE(world.system.masterfile.ClearLogDirectory().Ok());
  EXPECT_FALSE(fs::exists(dir + "/adc0.log"));
  EXPECT_FALSE(fs::exists(dir + "/notes"));
  EXPECT_EQ(ReadAll(dir + "/sub/inner.log"), "inner");
  EXPECT_TRUE(fs::is_symlink(dir + "/link.log"));
  EXPECT_TRUE(fs::is_symlink(dir + "/linkdir"));
  EXPECT_EQ(ReadAll(outside + "/keep.txt"), "keep");
}

TEST(ClearLogDirectory, ALinkInPlaceOfTheDirectoryIsNotFollowed) {
  testsupport::LoggingWorld world{{1996, 5, 20, 9, 0, 0}};
  const std::string outside = world.base.Path() + "/outside";
  fs::create_directories(outside);
  fs::create_directories(world.base.Path() + "/tavlor1");
  WriteAll(outside + "/keep.txt", "keep");
  fs::create_directory_symlink(outside, world.system.directory.Path());
  logging::FileReport report = world.system.masterfile.ClearLogDirectory();
  ASSERT_FALSE(report.Ok());
  EXPECT_EQ(report.Text(),
            "Cannot list " + world.system.directory.Path() + ": Too many levels of symbolic links");
  EXPECT_EQ(ReadAll(outside + "/keep.txt"), "keep");
  // A new Masterfile is not started on top of the files it could not clear.
  WriteAll(outside + "/MasterAD.log", " 5 \r\n6\r\n");
  EXPECT_EQ(world.system.masterfile.ActivateInitial({1996, 5, 20, 9, 0, 0}).kind, logging::ActivateResult::Kind::Failed);
  EXPECT_EQ(ReadAll(outside + "/MasterAD.log"), " 5 \r\n6\r\n");
}

TEST(ClearLogDirectory, AFileThatCannotBeDeletedIsReportedAndTheRestGoes) {
  testsupport::LoggingWorld world{{1996, 5, 20, 9, 0, 0}};
  const std::string dir = world.system.directory.Path();
  ASSERT_FALSE(world.system.Start());
  WriteAll(dir + "/notes", "x");
  WriteAll(dir + "/MasterAD.log", "");  // no data: nothing to keep, so it is deleted
  world.files.Fail(Op::Remove, "/MasterAD.log", EACCES);
  logging::ActivateResult result = world.system.masterfile.ActivateInitial({1996, 5, 20, 9, 0, 0});
  EXPECT_EQ(result.kind, logging::ActivateResult::Kind::Failed);
  EXPECT_EQ(*result.helpText, "Cannot delete " + dir + "/MasterAD.log: Permission denied");
  EXPECT_FALSE(fs::exists(dir + "/notes"));
  EXPECT_EQ(ReadAll(dir + "/MasterAD.log"), "");  // not continued with a new start
}

// ---------------------------------------------------------------------------------------------
// The archive of a finished run

class Archive : public ::testing::Test {
 protected:
  Archive() { EXPECT_FALSE(world.system.Start()); }
  std::string Archived(const std::string& folder, std::string_view name) const {
    return ReadAll(world.base.Path() + "/tavlor1/archive/" + folder + "/" + std::string(name));
  }
  const core::LocalDateTime now{1996, 5, 20, 9, 30, 5};
  testsupport::LoggingWorld world{now};
  const std::string dir = world.system.directory.Path();
};

TEST_F(Archive, TheLogFilesWithDataAndTheirLines) {
  world.Write(kMasterFile, " 20 \r\n21\r\n22");  // a last line without its line end counts
  world.Write(kChannel0LogFile, "1\r\n");
  world.Write(kMasterLogFile, "");
  world.Write("notes", "a\nb\n");
  fs::create_symlink(dir + "/notes", dir + "/" + std::string(kChannelsLogFile));
  logging::FinishedRun run = logging::FindFinishedRun(world.system.directory);
  EXPECT_EQ(run.files, (std::vector<std::string>{"MasterAD.log", "adc0.log"}));
  EXPECT_EQ(run.lines, 4);
}

TEST_F(Archive, ANewMasterfileMovesTheRunAndClearsTheRest) {
  world.Write(kMasterFile, " 20 \r\n21\r\n");
  world.Write(kMasterValueLogFile, "20\r\n");
  world.Write(kChannelsLogFile, "x\r\n");
  world.Write("notes", "x");
  logging::ActivateResult result = world.system.masterfile.ActivateInitial(now);
  EXPECT_EQ(result.kind, logging::ActivateResult::Kind::NewMasterfile);
  EXPECT_EQ(result.archiveFolder, world.base.Path() + "/tavlor1/archive/1996-05-20 09-30-05");
  EXPECT_EQ(Archived("1996-05-20 09-30-05", kMasterFile), " 20 \r\n21\r\n");
  EXPECT_EQ(Archived("1996-05-20 09-30-05", kMasterValueLogFile), "20\r\n");
  EXPECT_EQ(Archived("1996-05-20 09-30-05", kChannelsLogFile), "x\r\n");
  EXPECT_FALSE(fs::exists(dir + "/notes"));
  EXPECT_FALSE(fs::exists(dir + "/adcx.log"));
  EXPECT_EQ(world.Read(kMasterFile), " 0 \r\n");

  // Again within the same second: a folder of its own, the first one kept as it was.
  world.system.lists.list1.Clear();
  result = world.system.masterfile.ActivateInitial(now);
  EXPECT_EQ(result.archiveFolder, world.base.Path() + "/tavlor1/archive/1996-05-20 09-30-05 (2)");
  EXPECT_EQ(Archived("1996-05-20 09-30-05 (2)", kMasterFile), " 0 \r\n");
  EXPECT_EQ(Archived("1996-05-20 09-30-05", kMasterFile), " 20 \r\n21\r\n");
}

TEST_F(Archive, AFileThatCannotBeMovedStopsEverything) {
  world.Write(kMasterFile, " 20 \r\n");
  world.Write(kChannel0LogFile, "1\r\n");
  world.files.Fail(Op::Move, "/adc0.log", EXDEV);
  logging::ActivateResult result = world.system.masterfile.ActivateInitial(now);
  EXPECT_EQ(result.kind, logging::ActivateResult::Kind::Failed);
  EXPECT_EQ(*result.helpText, "Cannot move " + dir + "/adc0.log: Invalid cross-device link");
  EXPECT_EQ(world.Read(kChannel0LogFile), "1\r\n");  // neither moved nor deleted
  EXPECT_EQ(Archived("1996-05-20 09-30-05", kMasterFile), " 20 \r\n");
  EXPECT_EQ(world.global.masterStepCount, 0);
}

TEST(PosixMove, NeverReplacesAndNeverMovesALink) {
  testsupport::TemporaryDirectory base;
  PosixFileSystem files;
  const std::string from = base.Path() + "/from", to = base.Path() + "/to";
  fs::create_directories(from);
  fs::create_directories(to);
  WriteAll(from + "/a", "new");
  WriteAll(to + "/a", "old");
  EXPECT_EQ(files.Move(from, "a", to), std::errc::file_exists);
  EXPECT_EQ(ReadAll(to + "/a"), "old");
  fs::create_symlink(from + "/a", from + "/link");
  EXPECT_EQ(files.Move(from, "link", to), std::errc::too_many_symbolic_link_levels);
  EXPECT_EQ(files.Move(from, "../from/a", to), std::errc::invalid_argument);
  WriteAll(from + "/b", "b");
  EXPECT_FALSE(files.Move(from, "b", to));
  EXPECT_EQ(ReadAll(to + "/b"), "b");
  EXPECT_FALSE(fs::exists(from + "/b"));
}

// ---------------------------------------------------------------------------------------------
// Masterfile entries

// Entry n as reading the text from its start gives it: the naive way the index must match.
MasterEntry ReadFromStart(const std::string& text, std::int64_t n, int digits) {
  MasterEntry entry;
  if (text.empty()) return entry;
  std::int64_t count = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (++count == n) {
      entry.kind = MasterEntry::Kind::Entry;
      // Too long an item is no entry; control characters never pass.
      std::string item(logging::LineItem(line));
      std::string kept;
      if (item.size() <= logging::kMaxEntryLength)
        for (char c : item)
          if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) kept += c;
      entry.text = kept.substr(0, static_cast<std::size_t>(digits));
      return entry;
    }
    if (end == std::string::npos) break;
    at = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
  }
  entry.kind = MasterEntry::Kind::Exhausted;
  return entry;
}

class MasterEntries : public ::testing::Test {
 protected:
  MasterEntries() { directory.Ensure(); }
  void Put(std::string_view text) { WriteAll(directory.PathOf(kMasterFile), text); }
  // Every entry, and one past the last, against a reading from the start.
  void ExpectAllMatch(const std::string& text, int digits = 6) {
    const auto lines = static_cast<std::int64_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }));
    for (std::int64_t n = 1; n <= lines + 2; ++n) {
      MasterEntry expected = ReadFromStart(text, n, digits);
      MasterEntry got = reader.ReadMasterEntry(n, digits);
      ASSERT_EQ(got.kind, expected.kind) << "entry " << n;
      ASSERT_EQ(got.text, expected.text) << "entry " << n;
    }
  }
  testsupport::TemporaryDirectory base;
  PosixFileSystem files;
  LogDirectory directory{files, base.Path()};
  MasterReader reader{directory};
};

TEST_F(MasterEntries, ItemsOfEveryKindOfLine) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"composed", " 20 \r\n21\r\n22\r\n", {"20", "21", "22"}},
      {"line feeds only", "1\n2\n", {"1", "2"}},
      {"no line end at the end", "1\r\n2", {"1", "2"}},
      {"a CR at the very end", "1\r\n2\r", {"1", "2"}},
      {"a CR alone ends a line", "1\r2\r\n", {"1", "2"}},
      {"CR, LF and CR LF mixed", "1\r\r2\n\r3\r\n\n4", {"1", "", "2", "", "3", "", "4"}},
      {"empty lines count", "1\r\n\r\n\n3\r\n", {"1", "", "", "3"}},
      {"commas and blanks", "  4 5 , 6\r\n,7\r\n\t8\t\r\n", {"4 5", "", "8"}},
      {"NUL and other control characters are dropped",
       std::string("1\0"
                   "2\x01\r\n3\x7f\r\n",
                   10),
       {"12", "3"}},
      {"an item too long is none", std::string(256, '7') + "\r\n" + std::string(255, '7') + "\r\n",
       {"", "777777"}},
      {"cut to digits", "123456789\r\n", {"123456"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.text);
    MasterReader reader{directory};  // the rule itself, not the noticing of a change
    for (std::size_t i = 0; i < c.entries.size(); ++i) {
      MasterEntry entry = reader.ReadMasterEntry(static_cast<std::int64_t>(i) + 1, 6);
      EXPECT_EQ(entry.kind, MasterEntry::Kind::Entry);
      EXPECT_EQ(entry.text, c.entries[i]);
    }
    EXPECT_EQ(reader.ReadMasterEntry(static_cast<std::int64_t>(c.entries.size()) + 1, 6).kind,
              MasterEntry::Kind::Exhausted);
  }
  Put("");
  EXPECT_EQ(reader.ReadMasterEntry(1, 6).kind, MasterEntry::Kind::Empty);
  EXPECT_FALSE(reader.ReadMasterEntry(1, 6).failure);
}

// Every reader takes the same lines whatever ends them, also where a CR LF is split between
// two reads of 64 KiB: the logger's step, the list's reload and the graph's items.
TEST_F(MasterEntries, EveryLineEndAlikeByEveryReaderAlsoAcrossTwoReads) {
  constexpr std::size_t kRead = 64 * 1024;
  for (std::string_view end : {"\r", "\n", "\r\n"}) {
    // The line end of the item before the last starts two bytes before, one byte before, or
    // right at the boundary of the first read.
    for (std::size_t endAt : {kRead - 2, kRead - 1, kRead}) {
      SCOPED_TRACE(::testing::Message() << "end " << end.size() << " at " << endAt);
      const std::size_t sevens = (kRead - 4) / (1 + end.size());
      std::string text;
      for (std::size_t i = 0; i < sevens; ++i) text.append("7").append(end);
      const std::string before(endAt - text.size(), '2');
      text.append(before).append(end).append("3").append(end);
      Put(text);
      MasterReader reader{directory};
      const auto count = static_cast<std::int64_t>(sevens) + 2;
      EXPECT_EQ(reader.ReadMasterEntry(count - 2, 6).text, "7");
      EXPECT_EQ(reader.ReadMasterEntry(count - 1, 6).text, before);
      EXPECT_EQ(reader.ReadMasterEntry(count, 6).text, "3");
      EXPECT_EQ(reader.ReadMasterEntry(count + 1, 6).kind, MasterEntry::Kind::Exhausted);
      logging::MasterEntries last = reader.ReadLastEntries(3);
      EXPECT_EQ(last.total, count);
      EXPECT_EQ(last.last, (std::vector<std::string>{"7", before, "3"}));
      std::vector<std::string> items;
      std::int64_t lastLine = 0;
      EXPECT_FALSE(
          logging::ReadItems(directory, kMasterFile, [&](std::string_view item, std::int64_t line) {
            items.emplace_back(item);
            lastLine = line;
          }));
      EXPECT_EQ(lastLine, count);
      ASSERT_EQ(items.size(), static_cast<std::size_t>(count));
      EXPECT_EQ(std::vector<std::string>(items.end() - 3, items.end()),
                (std::vector<std::string>{"7", before, "3"}));
      EXPECT_EQ(std::count(items.begin(), items.end(), "7"), static_cast<long>(sevens));
    }
  }
}

// Only a regular file is read: a pipe (whose reads could wait or never end), a device or a
// directory in the Masterfile's place is refused by every reader, and said.
TEST_F(MasterEntries, EveryReaderRefusesAnythingButARegularFile) {
  const std::string master = directory.PathOf(kMasterFile);
  const struct {
    const char* name;
    std::function<int()> put;
    const char* reason;
  } cases[] = {
      {"pipe", [&] { return ::mkfifo(master.c_str(), 0644); }, "Invalid argument"},
      {"device", [&] { return ::symlink("/dev/zero", master.c_str()); }, "Invalid argument"},
      {"directory", [&] { return ::mkdir(master.c_str(), 0755); }, "Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.put(), 0);
    const std::string refused = "Cannot open " + master + ": " + c.reason;
    MasterEntry entry = reader.ReadMasterEntry(1, 6);
    EXPECT_EQ(entry.kind, MasterEntry::Kind::Empty);
    ASSERT_TRUE(entry.failure);
    EXPECT_EQ(entry.failure->Text(), refused);
    logging::MasterEntries last = reader.ReadLastEntries(1001);
    EXPECT_EQ(last.total, 0);
    ASSERT_TRUE(last.failure);
    EXPECT_EQ(last.failure->Text(), refused);
    int items = 0;
    std::optional<FileFailure> failure = logging::ReadItems(
        directory, kMasterFile, [&](std::string_view, std::int64_t) { ++items; });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Text(), refused);
    EXPECT_EQ(items, 0);
    fs::remove(master);
  }
}

TEST_F(MasterEntries, ChangesByHandAreSeenAtOnce) {
  Put(" 20 \r\n21\r\n22\r\n");
  EXPECT_EQ(reader.ReadMasterEntry(3, 6).text, "22");
  EXPECT_EQ(reader.ReadMasterEntry(4, 6).kind, MasterEntry::Kind::Exhausted);
  std::ofstream(directory.PathOf(kMasterFile), std::ios::binary | std::ios::app) << "23\r\n";
  EXPECT_EQ(reader.ReadMasterEntry(4, 6).text, "23");
  // Rewritten through a new file, as an editor saves it.
  WriteAll(directory.PathOf(kMasterFile) + ".new", "7\r\n8\r\n");
  fs::rename(directory.PathOf(kMasterFile) + ".new", directory.PathOf(kMasterFile));
  EXPECT_EQ(reader.ReadMasterEntry(2, 6).text, "8");
  EXPECT_EQ(reader.ReadMasterEntry(3, 6).kind, MasterEntry::Kind::Exhausted);
  // Cut short in place.
  ASSERT_EQ(::truncate(directory.PathOf(kMasterFile).c_str(), 3), 0);
  EXPECT_EQ(reader.ReadMasterEntry(1, 6).text, "7");
  EXPECT_EQ(reader.ReadMasterEntry(2, 6).kind, MasterEntry::Kind::Exhausted);
  fs::remove(directory.PathOf(kMasterFile));
  EXPECT_EQ(reader.ReadMasterEntry(1, 6).kind, MasterEntry::Kind::Empty);
}

TEST_F(MasterEntries, RandomFilesAndEditsMatchAReadingFromTheStart) {
  std::mt19937 random(20260522);
  const std::string alphabet("0123456789 ,.-\r\n\rx\0", 19);
  std::string text;
  Put(text);
  for (int round = 0; round < 60; ++round) {
    std::string piece;
    int length = static_cast<int>(random() % 200);
    for (int i = 0; i < length; ++i) piece += alphabet[random() % alphabet.size()];
    switch (random() % 4) {
      case 0:  // appended
      case 1:
        text += piece;
        std::ofstream(directory.PathOf(kMasterFile), std::ios::binary | std::ios::app) << piece;
        break;
      case 2:  // replaced by a new file, of another size
        text = piece.size() == text.size() ? piece + "x" : piece;
        WriteAll(directory.PathOf(kMasterFile) + ".new", text);
        fs::rename(directory.PathOf(kMasterFile) + ".new", directory.PathOf(kMasterFile));
        break;
      case 3:  // cut short in place
        text.resize(text.size() / 2);
        ASSERT_EQ(
            ::truncate(directory.PathOf(kMasterFile).c_str(), static_cast<off_t>(text.size())), 0);
        break;
    }
    ExpectAllMatch(text, 1 + static_cast<int>(random() % 11));
  }
}

TEST(LineIndex, ItemsDoNotDependOnHowTheBytesArrive) {
  std::mt19937 random(7);
  const std::string alphabet("0123456789  ,\r\n\n\t.x", 20);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int i = static_cast<int>(random() % 300); i > 0; --i)
      text += alphabet[random() % alphabet.size()];
    logging::LineIndex whole;
    whole.Feed(text);
    logging::LineIndex pieces;
    for (std::size_t at = 0; at < text.size();) {
      std::size_t length = std::min<std::size_t>(1 + random() % 9, text.size() - at);
      pieces.Feed(std::string_view(text).substr(at, length));
      at += length;
    }
    ASSERT_EQ(pieces.CountAtEnd(), whole.CountAtEnd());
    for (std::int64_t i = 0; i < whole.CountAtEnd(); ++i) {
      ASSERT_EQ(pieces.ItemOf(i).start, whole.ItemOf(i).start);
      ASSERT_EQ(pieces.ItemOf(i).length, whole.ItemOf(i).length);
    }
  }
}

// The Masterfile as it was for its first read, and as it is rewritten in place right after it.
class RewrittenFile : public logging::ReadFile {
 public:
  RewrittenFile(std::string before, std::string after, bool rewriteAfterFirstRead)
      : before_(std::move(before)), after_(std::move(after)), pending_(rewriteAfterFirstRead) {}
  std::error_code Identity(logging::FileIdentity& identity) override {
    identity = {1, 1, static_cast<std::int64_t>(before_.size()), 0, 0};
    return {};
  }
  std::error_code ReadAt(std::int64_t offset, std::span<char> buffer,
                         std::size_t& count) override {
    const std::string& text = pending_ ? before_ : after_;
    if (pending_) pending_ = false;
    const auto at = std::min(static_cast<std::size_t>(offset), text.size());
    count = text.copy(buffer.data(), buffer.size(), at);
    return {};
  }

 private:
  std::string before_, after_;
  bool pending_;
};

class RewritingFileSystem : public FaultyFileSystem {
 public:
  using FaultyFileSystem::FaultyFileSystem;
  std::error_code OpenRead(const std::string& path,
                           std::unique_ptr<logging::ReadFile>& file) override {
    file = std::make_unique<RewrittenFile>("1\r\n22\r\n", "1\r\n\n55\r\n", opens_++ == 0);
    (void)path;
    return {};
  }
  std::error_code Identity(const std::string&, logging::FileIdentity& identity) override {
    identity = {1, 1, 7, 0, 0};
    return {};
  }

 private:
  int opens_ = 0;
};

TEST_F(MasterEntries, AFileRewrittenWhileReadGivesNoPieceOfTwoLines) {
  RewritingFileSystem rewriting{files};
  LogDirectory moving{rewriting, base.Path()};
  MasterReader reader{moving};
  // Entry 2 of the file as it is now (an empty line), not "5" of the bytes that moved under it.
  logging::MasterEntry entry = reader.ReadMasterEntry(2, 6);
  EXPECT_EQ(entry.kind, MasterEntry::Kind::Entry);
  EXPECT_EQ(entry.text, "");
}

// A huge line is read once, and the logger's step, the list and the graph read its item
// alike: too long to be an entry.
TEST_F(MasterEntries, AHugeLineIsReadOnceAndAlikeByEveryReader) {
  for (const std::string& huge : {std::string(10 * 1024 * 1024, ' ') + "2" + std::string(1000, 'y'),
                                  std::string(10 * 1024 * 1024, '7')}) {
    Put(" 1 \r\n" + huge + "\r\n3\r\n");
    MasterReader reader{directory};
    EXPECT_EQ(reader.ReadMasterEntry(2, 11).kind, MasterEntry::Kind::Entry);
    EXPECT_EQ(reader.ReadMasterEntry(2, 11).text, "");
    EXPECT_EQ(reader.ReadMasterEntry(3, 6).text, "3");
    EXPECT_EQ(reader.ReadMasterEntry(4, 6).kind, MasterEntry::Kind::Exhausted);
    logging::MasterEntries last = reader.ReadLastEntries(2);
    EXPECT_EQ(last.total, 3);
    EXPECT_EQ(last.last, (std::vector<std::string>{"", "3"}));
    std::vector<std::string> items;
    EXPECT_FALSE(logging::ReadItems(directory, kMasterFile, [&](std::string_view item, std::int64_t) {
      items.emplace_back(item);
    }));
    EXPECT_EQ(items, (std::vector<std::string>{"1", "", "3"}));
  }
}

}  // namespace
