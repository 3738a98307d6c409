// The log directory on a real file system: whole lines or none, retries of interrupted and
// short writes, a log event whole in all of its files or in none, reported faults, the safe
// clearing of the directory, and Masterfile entries that always match a reading of the file from
// its start.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "logging/EventFiles.h"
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

// Tests the log files through real files in a temporary directory, with faults put in at two
// levels. ScriptedWrites stands in for the system calls below PosixFileSystem and so reaches the
// inside of a single line, while FaultyFileSystem, through LoggingWorld, fails a whole operation
// on files picked by path. After an action the tests compare the bytes on the disk, read by a path
// of their own, with the reported failure and the counters in memory. The Masterfile tests compare
// the reader, which keeps what it learned between calls, with a slow reading from the start of the
// text.
std::string ReadAll(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Writes without the code under test and replaces the old content. The stream is a temporary, so
// it is flushed and closed at the end of the statement and the next line of a test sees the whole
// file.
void WriteAll(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// ---------------------------------------------------------------------------------------------
// One line, one write

// A write that is interrupted once, then takes a byte at a time, then runs out of space.
struct ScriptedWrites {
  // The number of calls still to be interrupted, counted down by Write. The state is static
  // because PosixFileSystem is given plain function pointers, which cannot carry an object.
  static inline int interruptions = 0;
  // The number of one-byte writes that still succeed. With 2, two bytes reach the file and the
  // third call fails with ENOSPC, as does every later one until the value is set again.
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
    // Takes one byte of whatever is offered, so a caller that does not go on after a short write
    // leaves a single character in the file.
    return ::write(descriptor, data, count > 0 ? 1 : 0);
  }
  // An errno value for Sync to fail with, or 0 for a real fdatasync. It stays in force until a
  // test clears it, and directorySyncError works the same way.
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
    // Counted before the error is looked at, so a failed directory sync counts too.
    ++directorySyncs;
    if (directorySyncError != 0) {
      errno = directorySyncError;
      return -1;
    }
    return ::fsync(descriptor);
  }
  static inline int cutBacks = 0;
  // Counts the call and then really shortens the file, so a test can check both that a line was
  // taken back and what is left on the disk.
  static int CutBack(int descriptor, off_t length) {
    ++cutBacks;
    return ::ftruncate(descriptor, length);
  }
};

// The fixture for single lines: a LogDirectory on a real file system whose write, sync, directory
// sync and cut-back calls go through ScriptedWrites. The members are declared in the order they
// depend on each other, as `directory` needs both `files` and `base`.
class LineWrites : public ::testing::Test {
 protected:
  // Static values outlive a test, so they are reset here before each one. A full disk left over
  // from one test would otherwise fail the next.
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
  // All three interruptions are used up before the first byte of the first line is taken. Its 18
  // characters and the CR LF then need 20 one-byte writes. AppendLine returns a failure or
  // nothing, so EXPECT_FALSE here means success.
  ScriptedWrites::interruptions = 3;
  EXPECT_FALSE(directory.AppendLine(kMasterLogFile, "5/20/96 8:50:00 PM"));
  EXPECT_FALSE(directory.AppendLine(kMasterLogFile, "5/21/96"));
  EXPECT_EQ(ReadAll(directory.PathOf(kMasterLogFile)), "5/20/96 8:50:00 PM\r\n5/21/96\r\n");
}

TEST_F(LineWrites, ADiskFullInTheMiddleOfALineLeavesNoPartOfIt) {
  ASSERT_FALSE(directory.AppendLine(kChannel0LogFile, "12.5"));
  // Set after the first line, so that line is complete. Of "243.75" the "2" and the "4" reach the
  // file before the disk is full, and the check on the content shows that they were taken out
  // again.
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
  // Two rounds through the same checks, first with the data sync failing and then with the sync of
  // the directory. The pointer lets the loop set and clear the chosen error, and it is cleared
  // before any ASSERT can leave the test.
  for (int* error : {&ScriptedWrites::syncError, &ScriptedWrites::directorySyncError}) {
    // The append has to create the file, because a directory is synced for a new name and not for
    // a line in an existing file. In the first round there is nothing to remove, which fs::remove
    // accepts.
    fs::remove(directory.PathOf(kMasterValueLogFile));
    *error = EIO;
    std::optional<FileFailure> failure = directory.AppendLine(kMasterValueLogFile, "20");
    *error = 0;
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->Text(),
              "Cannot sync " + directory.PathOf(kMasterValueLogFile) + ": Input/output error");
    EXPECT_EQ(ReadAll(directory.PathOf(kMasterValueLogFile)), "");
  }
  // One cut-back in each round. ReadAll also gives an empty string for a missing file, so this
  // count is what shows that the line was written and then taken back.
  EXPECT_EQ(ScriptedWrites::cutBacks, 2);
}

// The name of a file a line created is synced with its directory, once.
TEST_F(LineWrites, ANewFileSyncsItsDirectoryOnce) {
  ASSERT_FALSE(directory.Ensure());
  // Reset after Ensure, so that a sync done while making the directories is not mixed up with
  // those of the two appends.
  ScriptedWrites::directorySyncs = 0;
  EXPECT_FALSE(directory.AppendLine(kChannel0LogFile, "1"));
  EXPECT_EQ(ScriptedWrites::directorySyncs, 1);
  EXPECT_FALSE(directory.AppendLine(kChannel0LogFile, "2"));
  EXPECT_EQ(ScriptedWrites::directorySyncs, 1);
}

TEST_F(LineWrites, AMissingDirectoryIsCreatedAgain) {
  EXPECT_FALSE(directory.Ensure());
  EXPECT_TRUE(fs::is_directory(base.Path() + "/tavlor1/logg"));
  // The same LogDirectory object goes on after its directory has vanished, so an append cannot
  // rely on an earlier Ensure having succeeded.
  fs::remove_all(base.Path() + "/tavlor1");
  EXPECT_FALSE(directory.AppendLine(kMasterValueLogFile, "20"));
  EXPECT_EQ(ReadAll(directory.PathOf(kMasterValueLogFile)), "20\r\n");
}

TEST_F(LineWrites, ABlockedDirectoryIsReportedWithItsPath) {
  // A plain file named like the parent directory makes every path below it fail with ENOTDIR,
  // which is the "Not a directory" of the message.
  WriteAll(base.Path() + "/tavlor1", "a file where the directory should be");
  std::optional<FileFailure> failure = directory.Ensure();
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->Text(),
            "Cannot create the directory " + directory.Path() + ": Not a directory");
  // The append fails as well and does not hide the cause. Here the test asks for the path alone
  // and leaves the rest of the wording open.
  failure = directory.AppendLine(kMasterValueLogFile, "20");
  ASSERT_TRUE(failure);
  EXPECT_NE(failure->Text().find(directory.Path()), std::string::npos);
}

// A file cut short, or saved by hand without its last line end, gets it before the next line.
TEST_F(LineWrites, ALineIsNeverGluedToALastLineWithoutItsEnd) {
  ASSERT_FALSE(directory.Ensure());
  // The file's content before the append, and after "62" has been added. "55\r" already has half
  // of its line end and gets just the LF, "55" gets both characters, and an empty file gets no
  // line end in front.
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
  // The link points to a file that exists and can be written, so following it would succeed and
  // change the target. The open has to fail with ELOOP instead.
  fs::create_symlink(target, directory.PathOf(kChannel0LogFile));
  std::optional<FileFailure> failure = directory.AppendLine(kChannel0LogFile, "1");
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->Text(), "Cannot open " + directory.PathOf(kChannel0LogFile) +
                                 ": Too many levels of symbolic links");
  EXPECT_EQ(ReadAll(target), "keep\r\n");
  ASSERT_EQ(mkfifo(directory.PathOf(kMasterLogFile).c_str(), 0644), 0);
  // With a reader present, opening the pipe for writing could succeed, so the refusal below cannot
  // come from a missing reader. O_NONBLOCK lets this open return at once although nobody writes
  // yet.
  const int reader = open(directory.PathOf(kMasterLogFile).c_str(), O_RDONLY | O_NONBLOCK);
  EXPECT_TRUE(directory.AppendLine(kMasterLogFile, "1"));
  close(reader);
}

// The last byte is looked at in the file open for appending: a link put in its name meanwhile
// is not read through.
TEST_F(LineWrites, TheLastByteIsNeverReadThroughALink) {
  ASSERT_FALSE(directory.Ensure());
  WriteAll(directory.PathOf(kChannel0LogFile), "55\n");
  std::unique_ptr<logging::AppendFile> file;
  ASSERT_FALSE(directory.OpenAppend(kChannel0LogFile, file));
  WriteAll(base.Path() + "/target", "no line end");
  fs::remove(directory.PathOf(kChannel0LogFile));
  fs::create_symlink(base.Path() + "/target", directory.PathOf(kChannel0LogFile));
  EXPECT_EQ(directory.MissingLineEnd(kChannel0LogFile, *file), "");
  file->Close();
}

TEST(FileDescriptor, MovesAndClosesOnce) {
  testsupport::TemporaryDirectory base;
  int raw = ::open((base.Path() + "/f").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(raw, 0);
  logging::FileDescriptor first(raw);
  logging::FileDescriptor second(std::move(first));
  // Ownership has moved: if both objects still held the number, the second close could hit a
  // descriptor that had been reused in the meantime.
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(second.Get(), raw);
  EXPECT_EQ(second.Close(), 0);
  // fcntl answers -1 for a number that is not open, so this checks the real descriptor and not
  // just what the object says of itself.
  EXPECT_EQ(::fcntl(raw, F_GETFD), -1);  // closed
  EXPECT_EQ(second.Close(), 0);          // and not closed twice
}

// ---------------------------------------------------------------------------------------------
// Every system call of the file layer through one seam

// Fails the calls named in `rules`, each its count of times (-1: always) with its errno;
// every other call is the real one.
struct FailingCalls {
  struct Rule {
    int error;
    int times;
  };
  static inline std::map<std::string, Rule> rules;
  static bool Fails(const char* name) {
    auto rule = rules.find(name);
    if (rule == rules.end() || rule->second.times == 0) return false;
    if (rule->second.times > 0) --rule->second.times;
    errno = rule->second.error;
    return true;
  }
  static logging::SystemCalls Calls() {
    logging::SystemCalls calls;
    calls.open = [](const char* path, int flags, mode_t mode) {
      return Fails("open") ? -1 : ::open(path, flags, mode);
    };
    calls.close = [](int descriptor) {
      if (!Fails("close")) return ::close(descriptor);
      int error = errno;
      ::close(descriptor);  // freed all the same, as Linux does
      errno = error;
      return -1;
    };
    calls.fstat = [](int descriptor, struct stat* status) {
      return Fails("fstat") ? -1 : ::fstat(descriptor, status);
    };
    calls.fstatat = [](int directory, const char* name, struct stat* status, int flags) {
      return Fails("fstatat") ? -1 : ::fstatat(directory, name, status, flags);
    };
    calls.pread = [](int descriptor, void* buffer, size_t count, off_t offset) -> ssize_t {
      return Fails("pread") ? -1 : ::pread(descriptor, buffer, count, offset);
    };
    calls.mkdir = [](const char* path, mode_t mode) {
      return Fails("mkdir") ? -1 : ::mkdir(path, mode);
    };
    calls.renameat2 = [](int from, const char* name, int to, const char* newName,
                         unsigned int flags) {
      return Fails("renameat2") ? -1 : ::renameat2(from, name, to, newName, flags);
    };
    calls.linkat = [](int from, const char* name, int to, const char* newName, int flags) {
      return Fails("linkat") ? -1 : ::linkat(from, name, to, newName, flags);
    };
    calls.unlinkat = [](int directory, const char* name, int flags) {
      return Fails("unlinkat") ? -1 : ::unlinkat(directory, name, flags);
    };
    calls.mkostemp = [](char* pathTemplate, int flags) {
      return Fails("mkostemp") ? -1 : ::mkostemp(pathTemplate, flags);
    };
    calls.rename = [](const char* from, const char* to) {
      return Fails("rename") ? -1 : ::rename(from, to);
    };
    calls.lstat = [](const char* path, struct stat* status) {
      return Fails("lstat") ? -1 : ::lstat(path, status);
    };
    return calls;
  }
};

// A failing call reaches the caller with its reason and leaves nothing half done behind; an
// interrupted one is made again.
TEST(SystemCallSeam, AFailingCallReachesTheCaller) {
  testsupport::TemporaryDirectory base;
  PosixFileSystem files{FailingCalls::Calls()};
  LogDirectory directory{files, base.Path()};
  const std::string adc0 = directory.PathOf(kChannel0LogFile);
  const std::string archive = base.Path() + "/tavlor1/archive";
  auto append = [&] {
    std::optional<FileFailure> failure = directory.AppendLine(kChannel0LogFile, "1");
    return failure ? failure->Text() : "";
  };
  auto read = [&] {
    std::optional<FileFailure> failure =
        logging::ReadItems(directory, kChannel0LogFile, [](std::string_view, std::int64_t) {});
    return failure ? failure->Text() : "";
  };
  auto move = [&] { return files.Move(directory.Path(), "adc0.log", archive).message(); };
  auto remove = [&] { return files.Remove(directory.Path(), "adc0.log").message(); };
  auto replace = [&] { return files.Replace(directory.PathOf("limits.conf"), "a=1\n").message(); };
  auto status = [&] {
    logging::FileKind kind;
    return files.Status(adc0, kind).message();
  };
  auto ensure = [&] {
    fs::remove_all(base.Path() + "/tavlor1");
    std::optional<FileFailure> failure = directory.Ensure();
    EXPECT_FALSE(fs::exists(directory.Path()));
    // The directory and its file again, for the checks below.
    directory.Ensure();
    WriteAll(adc0, "1\r\n");
    fs::create_directories(archive);
    return failure ? failure->Text() : "";
  };
  using Failing = std::vector<std::pair<std::string, int>>;
  const struct {
    Failing failing;
    std::function<std::string()> action;
    std::string said;
  } cases[] = {
      {{{"open", EACCES}}, append, "Cannot open " + adc0 + ": Permission denied"},
      {{{"fstat", EIO}}, append, "Cannot open " + adc0 + ": Input/output error"},
      {{{"pread", EIO}}, read, "Cannot read " + adc0 + ": Input/output error"},
      {{{"fstatat", EACCES}}, move, "Permission denied"},
      {{{"renameat2", EXDEV}}, move, "Invalid cross-device link"},
      // A file system without the no-replace rename, and its hard link refused.
      {{{"renameat2", EINVAL}, {"linkat", EMLINK}}, move, "Too many links"},
      {{{"unlinkat", EBUSY}}, remove, "Device or resource busy"},
      {{{"mkostemp", ENOSPC}}, replace, "No space left on device"},
      {{{"close", EIO}}, replace, "Input/output error"},
      {{{"rename", EIO}}, replace, "Input/output error"},
      {{{"lstat", EIO}}, status, "Input/output error"},
      {{{"mkdir", EACCES}},
       ensure,
       "Cannot create the directory " + directory.Path() + ": Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing.back().first);
    ASSERT_FALSE(directory.Ensure());
    fs::create_directories(archive);
    WriteAll(adc0, "1\r\n");
    FailingCalls::rules.clear();
    for (const auto& [call, error] : c.failing) FailingCalls::rules[call] = {error, 1};
    EXPECT_EQ(c.action(), c.said);
    FailingCalls::rules.clear();
    // Nothing of the failed call stays: no line, no file moved, none beside limits.conf.
    EXPECT_EQ(ReadAll(adc0), "1\r\n");
    EXPECT_FALSE(fs::exists(archive + "/adc0.log"));
    for (const auto& entry : fs::directory_iterator(directory.Path()))
      EXPECT_EQ(entry.path().filename(), "adc0.log");
  }

  // Interrupted once, each call is made again and the work is done.
  for (const char* call : {"open", "fstat", "pread", "fstatat", "renameat2", "unlinkat", "mkostemp",
                           "rename", "lstat", "mkdir"}) {
    SCOPED_TRACE(call);
    fs::remove_all(base.Path() + "/tavlor1");
    FailingCalls::rules = {{call, {EINTR, 1}}};
    ASSERT_FALSE(directory.Ensure());
    EXPECT_EQ(append(), "");
    EXPECT_EQ(read(), "");
    EXPECT_FALSE(files.Replace(directory.PathOf("limits.conf"), "a=1\n"));
    fs::create_directories(archive);
    EXPECT_FALSE(files.Move(directory.Path(), "adc0.log", archive));
    EXPECT_FALSE(files.Remove(directory.Path(), "limits.conf"));
    EXPECT_EQ(ReadAll(archive + "/adc0.log"), "1\r\n");
    EXPECT_EQ(FailingCalls::rules[call].times, 0);  // it was called, and interrupted
  }
  // A call that says nothing but EINTR is given up in the end instead of hanging the program.
  FailingCalls::rules = {{"pread", {EINTR, -1}}};
  WriteAll(adc0, "1\r\n");
  EXPECT_EQ(read(), "Cannot read " + adc0 + ": Interrupted system call");
  FailingCalls::rules.clear();
}

// ---------------------------------------------------------------------------------------------
// Faults of a log event

class LogEventFaults : public ::testing::Test {
 protected:
  // Selecting channel 1 makes channels 0 and 1 log, so an event writes to adc0.log and to adcx.log
  // besides the two Masterfile logs. The values are fixed: a line of adc0.log is "150".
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
    // WriteLogRecords writes when the next log time is reached. Setting that time to the event's
    // own makes every call due, whatever the event before it left behind.
    world.system.state.nextLogTime = at;
    return world.system.records.WriteLogRecords(at, world.system.state);
  }
  testsupport::LoggingWorld world{{1996, 5, 20, 9, 0, 0}};
};

// Whichever file of an event fails, and however, the event is in all of its files or in none:
// line N of each is the same event, and the Masterlog lists hold what the files hold.
TEST_F(LogEventFaults, AFileThatFailsTakesTheWholeEventBack) {
  struct Fault {
    Op operation;
    int error;
    const char* action;
    const char* reason;
  };
  const Fault faults[] = {
      {Op::OpenAppend, EACCES, "open", "Permission denied"},
      {Op::Write, ENOSPC, "write", "No space left on device"},
      {Op::Sync, EIO, "sync", "Input/output error"},
  };
  const std::string_view eventFiles[] = {kMasterLogFile, kMasterValueLogFile, kChannel0LogFile,
                                         kChannelsLogFile};
  int second = 0;
  std::size_t logged = 0;
  auto expectAligned = [&] {
    for (std::string_view name : eventFiles) {
      EXPECT_EQ(world.Lines(name).size(), logged) << name;
      EXPECT_TRUE(world.Read(name).ends_with("\r\n") || world.Read(name).empty()) << name;
    }
    EXPECT_EQ(world.system.lists.list3.Count(), logged);
    EXPECT_EQ(world.system.lists.list4.Count(), logged);
  };
  for (std::string_view name : eventFiles) {
    for (const Fault& fault : faults) {
      SCOPED_TRACE(std::string(name) + " fails to " + fault.action);
      world.files.Fail(fault.operation, "/" + std::string(name), fault.error, 1);
      logging::LogEvent event = Event(second++);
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
  world.files.Fail(Op::Write, ".log", ENOSPC);
  logging::LogEvent event = Event(0);
  EXPECT_FALSE(event.written);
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
  ASSERT_TRUE(Event(0).written);
  world.files.Fail(Op::Write, "/adcx.log", ENOSPC, 1);
  world.files.Fail(Op::CutBack, "/mastlg.log", EIO, 1);
  logging::LogEvent event = Event(1);
  EXPECT_FALSE(event.written);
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
    ASSERT_FALSE(world.system.Start());
    const std::pair<std::string_view, const char*> files[] = {{kMasterLogFile, c.masterLog},
                                                              {kMasterValueLogFile, c.valueLog},
                                                              {kChannel0LogFile, c.channelLog}};
    for (const auto& [name, text] : files)
      if (text) world.Write(name, text);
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
  EXPECT_EQ(logging::AlignEventFiles(world.system.directory).helpText,
            "The log files do not hold the same events:\n" +
                world.system.directory.PathOf(kMasterLogFile) + " holds 1 line\n" +
                world.system.directory.PathOf(kMasterValueLogFile) + " holds 2 lines\n" +
                world.system.directory.PathOf(kChannel0LogFile) +
                " holds 0 lines\nNothing was cut.");
  // A file that cannot be read cuts nothing.
  world.Write(kMasterValueLogFile, "");
  world.files.Fail(Op::Read, "/mastlg.log", EIO, 1);
  logging::EventFilesCheck check = logging::AlignEventFiles(world.system.directory);
  EXPECT_EQ(check.kind, logging::EventFilesCheck::Kind::Failed);
  EXPECT_EQ(check.helpText, "Cannot read " + world.system.directory.PathOf(kMasterValueLogFile) +
                                ": Input/output error");
  EXPECT_EQ(world.Read(kMasterLogFile), "a\r\n");
}

TEST_F(LogEventFaults, AMasterfileThatCannotBeReadCountsAsEmpty) {
  world.Write(kMasterFile, " 20 \r\n21\r\n");
  world.files.Fail(Op::Read, "/MasterAD.log", EIO, 1);
  MasterEntry entry = world.system.masterfile.ReadMasterEntry(1);
  // An unreadable file has the same kind as an empty one, and `failure` tells them apart: it is
  // set here and stays unset for a file that is really empty.
  EXPECT_EQ(entry.kind, MasterEntry::Kind::Empty);
  ASSERT_TRUE(entry.failure);
  EXPECT_EQ(entry.failure->Text(),
            "Cannot read " + world.system.directory.PathOf(kMasterFile) + ": Input/output error");
  // The read fault was for one call. The next request succeeds, so the failed read has left
  // nothing wrong in what the reader keeps.
  EXPECT_EQ(world.system.masterfile.ReadMasterEntry(2).text, "21");
  fs::remove(world.system.directory.PathOf(kMasterFile));
  entry = world.system.masterfile.ReadMasterEntry(2);
  EXPECT_EQ(entry.kind, MasterEntry::Kind::Empty);
  EXPECT_EQ(entry.failure->Text(), "Cannot open " + world.system.directory.PathOf(kMasterFile) +
                                       ": No such file or directory");
}

TEST_F(LogEventFaults, AFirstLineThatCannotBeWrittenStartsNoMasterfile) {
  // A Masterfile begins with its start entry. When that line cannot be written, the step count
  // stays 0 and the list empty, so the same click can be repeated and then starts the Masterfile
  // normally.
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
  // Steps of 1 s turn the one day between the start and the next time into 86400 entries, so the
  // composition is far larger than a single line.
  world.timing.stepTimeNumber = world.timing.stepSeconds = 1;
  auto& masterfile = world.system.masterfile;
  const core::LocalDateTime now{1996, 5, 20, 9, 0, 0};
  logging::EnterComposerField(masterfile, logging::ComposerField::StartTime, "10:00:00", now);
  // The start entry is written first and is what must be left after the failures below: the line "
  // 0 " and a step count of 1.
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
  // The composition is all or nothing. A failed write and a failed sync both have to leave the
  // file, the step count and the last time as they were, or a retry would begin at the wrong
  // place.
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
  // The retry needs no new input, as the fields and the last time survived both failures. 86400
  // new entries and the start entry make 86401, and the last one holds the end value 5.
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
  // One link to a file and one to a directory, both leading outside the log directory. Clearing
  // may neither delete the links nor reach through them to keep.txt.
  fs::create_symlink(outside + "/keep.txt", dir + "/link.log");
  fs::create_directory_symlink(outside, dir + "/linkdir");

  // Leaving the subdirectory and the links in place is no failure, so the report is empty although
  // the directory still has entries.
  EXPECT_TRUE(world.system.masterfile.ClearLogDirectory().Ok());
  EXPECT_FALSE(fs::exists(dir + "/adc0.log"));
  EXPECT_FALSE(fs::exists(dir + "/notes"));
  EXPECT_EQ(ReadAll(dir + "/sub/inner.log"), "inner");
  EXPECT_TRUE(fs::is_symlink(dir + "/link.log"));
  EXPECT_TRUE(fs::is_symlink(dir + "/linkdir"));
  EXPECT_EQ(ReadAll(outside + "/keep.txt"), "keep");
}

// The log directory may be a link an administrator made: it is followed, the links inside it
// are not, and a finished run goes into the archive beside the link.
TEST(ClearLogDirectory, ALinkedLogDirectoryIsFollowedAndTheLinksInsideItAreNot) {
  const core::LocalDateTime now{1996, 5, 20, 9, 0, 0};
  testsupport::LoggingWorld world{now};
  const std::string dir = world.system.directory.Path();
  const std::string disk = world.base.Path() + "/disk", elsewhere = world.base.Path() + "/else";
  fs::create_directories(disk);
  fs::create_directories(elsewhere);
  fs::create_directories(world.base.Path() + "/tavlor1");
  fs::create_directory_symlink(disk, dir);
  ASSERT_FALSE(world.system.Start());
  WriteAll(disk + "/MasterAD.log", " 5 \r\n6\r\n");
  WriteAll(disk + "/adc0.log", "1\r\n");
  WriteAll(elsewhere + "/keep.txt", "keep");
  fs::create_symlink(elsewhere + "/keep.txt", disk + "/masterlg.log");
  fs::create_directory_symlink(elsewhere, disk + "/linkdir");

  logging::ActivateResult result = world.system.masterfile.ActivateInitial(now);
  ASSERT_EQ(result.kind, logging::ActivateResult::Kind::NewMasterfile) << *result.helpText;
  EXPECT_EQ(result.archiveFolder, world.base.Path() + "/tavlor1/archive/1996-05-20 09-00-00");
  EXPECT_EQ(ReadAll(result.archiveFolder + "/MasterAD.log"), " 5 \r\n6\r\n");
  EXPECT_EQ(ReadAll(result.archiveFolder + "/adc0.log"), "1\r\n");
  EXPECT_FALSE(fs::exists(result.archiveFolder + "/masterlg.log"));
  EXPECT_TRUE(fs::is_symlink(dir));
  EXPECT_EQ(ReadAll(disk + "/MasterAD.log"), " 0 \r\n");
  EXPECT_FALSE(fs::exists(disk + "/adc0.log"));
  EXPECT_TRUE(fs::is_symlink(disk + "/masterlg.log"));
  EXPECT_TRUE(fs::is_symlink(disk + "/linkdir"));
  EXPECT_EQ(ReadAll(elsewhere + "/keep.txt"), "keep");
  // A line for the file behind a link inside goes nowhere, not even to check its last byte.
  EXPECT_TRUE(world.system.directory.AppendLine(kMasterLogFile, "x"));
  EXPECT_EQ(ReadAll(elsewhere + "/keep.txt"), "keep");
}

TEST(ClearLogDirectory, AFileThatCannotBeDeletedIsReportedAndTheRestGoes) {
  testsupport::LoggingWorld world{{1996, 5, 20, 9, 0, 0}};
  const std::string dir = world.system.directory.Path();
  ASSERT_FALSE(world.system.Start());
  WriteAll(dir + "/notes", "x");
  WriteAll(dir + "/MasterAD.log", "");  // no data: nothing to keep, so it is deleted
  // Given without a count, so the fault stays for the whole test.
  world.files.Fail(Op::Remove, "/MasterAD.log", EACCES);
  logging::ActivateResult result = world.system.masterfile.ActivateInitial({1996, 5, 20, 9, 0, 0});
  EXPECT_EQ(result.kind, logging::ActivateResult::Kind::Failed);
  EXPECT_EQ(*result.helpText, "Cannot delete " + dir + "/MasterAD.log: Permission denied");
  // One file that refuses to go does not end the clearing: the others are deleted, and the
  // activation fails afterwards.
  EXPECT_FALSE(fs::exists(dir + "/notes"));
  EXPECT_EQ(ReadAll(dir + "/MasterAD.log"), "");  // not continued with a new start
}

// ---------------------------------------------------------------------------------------------
// The archive of a finished run

class Archive : public ::testing::Test {
 protected:
  Archive() { EXPECT_FALSE(world.system.Start()); }
  // A missing file reads as an empty string, so the callers compare with text that is not empty.
  std::string Archived(const std::string& folder, std::string_view name) const {
    return ReadAll(world.base.Path() + "/tavlor1/archive/" + folder + "/" + std::string(name));
  }
  // Has to stand before `world`, which is built from it, and `dir` after it, because members are
  // initialised in the order they are declared.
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
  // Three lines of MasterAD.log and one of adc0.log make 4. The empty log, the file with a foreign
  // name and the link count neither as files nor by their lines.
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
  // The folder is named after the time of the activation, with two digits for each part, so
  // 9:30:05 becomes 09-30-05.
  EXPECT_EQ(result.archiveFolder, world.base.Path() + "/tavlor1/archive/1996-05-20 09-30-05");
  EXPECT_EQ(Archived("1996-05-20 09-30-05", kMasterFile), " 20 \r\n21\r\n");
  EXPECT_EQ(Archived("1996-05-20 09-30-05", kMasterValueLogFile), "20\r\n");
  EXPECT_EQ(Archived("1996-05-20 09-30-05", kChannelsLogFile), "x\r\n");
  // "notes" is not a log file, so it is not archived but removed with the rest. After the
  // activation the directory holds just the new start entry.
  EXPECT_FALSE(fs::exists(dir + "/notes"));
  EXPECT_FALSE(fs::exists(dir + "/adcx.log"));
  EXPECT_EQ(world.Read(kMasterFile), " 0 \r\n");

  // Again within the same second: a folder of its own, the first one kept as it was.
  world.system.lists.list1.Clear();
  // With list1 emptied, the activation starts a new Masterfile again. The run it archives is the
  // single line written a moment ago, and the taken folder name gets " (2)" added.
  result = world.system.masterfile.ActivateInitial(now);
  EXPECT_EQ(result.archiveFolder, world.base.Path() + "/tavlor1/archive/1996-05-20 09-30-05 (2)");
  EXPECT_EQ(Archived("1996-05-20 09-30-05 (2)", kMasterFile), " 0 \r\n");
  EXPECT_EQ(Archived("1996-05-20 09-30-05", kMasterFile), " 20 \r\n21\r\n");
}

TEST_F(Archive, AFileThatCannotBeMovedStopsEverything) {
  world.Write(kMasterFile, " 20 \r\n");
  world.Write(kChannel0LogFile, "1\r\n");
  // The fault hits the second file, after MasterAD.log has been moved. The move is not undone:
  // that file stays in the archive, adc0.log stays where it was, and nothing is cleared or
  // started.
  world.files.Fail(Op::Move, "/adc0.log", EXDEV);
  logging::ActivateResult result = world.system.masterfile.ActivateInitial(now);
  EXPECT_EQ(result.kind, logging::ActivateResult::Kind::Failed);
  EXPECT_EQ(*result.helpText, "Cannot move " + dir + "/adc0.log: Invalid cross-device link");
  EXPECT_EQ(world.Read(kChannel0LogFile), "1\r\n");  // neither moved nor deleted
  EXPECT_EQ(Archived("1996-05-20 09-30-05", kMasterFile), " 20 \r\n");
  EXPECT_EQ(world.global.masterStepCount, 0);
}

// Nothing with data goes unasked, whoever wrote it: an operator's notes and a copy of an older
// log are asked about and archived even when no log file holds data; empty files just go.
TEST_F(Archive, TheOperatorsOwnFilesAreAskedAboutAndArchived) {
  world.Write("notes.txt", "valve 3 sticks\n");
  world.Write("adc0 week19.log", "1\r\n2\r\n");
  world.Write("empty.txt", "");
  world.Write(kMasterLogFile, "");
  logging::FinishedRun run = logging::FindFinishedRun(world.system.directory);
  EXPECT_FALSE(run.Empty());
  EXPECT_TRUE(run.files.empty());
  EXPECT_EQ(run.others, (std::vector<std::string>{"adc0 week19.log", "notes.txt"}));

  logging::ActivateResult result = world.system.masterfile.ActivateInitial(now);
  ASSERT_EQ(result.kind, logging::ActivateResult::Kind::NewMasterfile);
  EXPECT_EQ(Archived("1996-05-20 09-30-05", "notes.txt"), "valve 3 sticks\n");
  EXPECT_EQ(Archived("1996-05-20 09-30-05", "adc0 week19.log"), "1\r\n2\r\n");
  EXPECT_EQ(result.archived, (std::vector<std::string>{"adc0 week19.log", "notes.txt"}));
  for (const char* gone : {"notes.txt", "adc0 week19.log", "empty.txt", "masterlg.log"})
    EXPECT_FALSE(fs::exists(dir + "/" + gone)) << gone;
}

// A file that cannot be looked at or read may hold a run: it is asked about and archived,
// never deleted unasked.
TEST_F(Archive, AFileThatCannotBeReadCountsAsData) {
  const struct {
    Op operation;
    const char* file;
    int unreadable;  // log files whose lines are not known
  } cases[] = {
      {Op::Status, "adc0.log", 0},  // its lines are still read
      {Op::OpenRead, "adc0.log", 1},
      {Op::Read, "adc0.log", 1},
      {Op::OpenRead, "notes.txt", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    world.Write(c.file, "1\r\n");
    world.files.Fail(c.operation, std::string("/") + c.file, EIO);
    logging::FinishedRun run = logging::FindFinishedRun(world.system.directory);
    EXPECT_EQ(run.unreadable, c.unreadable);
    const std::vector<std::string>& named =
        std::string_view(c.file) == "notes.txt" ? run.others : run.files;
    EXPECT_EQ(named, std::vector<std::string>{c.file});
    logging::ActivateResult result = world.system.masterfile.ActivateInitial(now);
    world.files.Heal();
    ASSERT_EQ(result.kind, logging::ActivateResult::Kind::NewMasterfile);
    EXPECT_EQ(ReadAll(result.archiveFolder + "/" + c.file), "1\r\n");
    world.system.lists.list1.Clear();
    fs::remove(world.system.directory.PathOf(kMasterFile));
  }
}

// An archive that stops half way says which files moved and which stayed; a Masterfile that
// moved is no longer followed or added to, and a folder that got nothing is taken back.
TEST_F(Archive, AMoveThatFailsHalfWayLeavesTheStateAsTheFilesAre) {
  auto& masterfile = world.system.masterfile;
  world.timing.stepTimeNumber = world.timing.stepSeconds = 60;
  ASSERT_EQ(masterfile.ActivateInitial(now).kind, logging::ActivateResult::Kind::NewMasterfile);
  logging::EnterComposerField(masterfile, logging::ComposerField::NextTime, "10:30:05", now);
  logging::EnterComposerField(masterfile, logging::ComposerField::NextUnitValue, "5", now);
  ASSERT_EQ(masterfile.ClickAddToMaster().added, 60);
  world.system.lists.list1.Clear();  // as a logger start leaves it: the next is a new one
  world.Write(kMasterLogFile, "5/20/96 9:30:05 AM\r\n");
  world.Write(kChannel0LogFile, "1\r\n");
  world.Write("notes.txt", "x");

  // The first file refused: nothing moved, no folder left behind, the Masterfile kept.
  world.files.Fail(Op::Move, "/MasterAD.log", EIO, 1);
  logging::ActivateResult result = masterfile.ActivateInitial(now);
  EXPECT_EQ(result.kind, logging::ActivateResult::Kind::Failed);
  EXPECT_EQ(*result.helpText, "Cannot move " + dir + "/MasterAD.log: Input/output error");
  EXPECT_EQ(result.archiveFolder, "");
  EXPECT_TRUE(result.archived.empty());
  EXPECT_TRUE(fs::is_empty(world.base.Path() + "/tavlor1/archive"));
  EXPECT_EQ(world.global.masterStepCount, 61);
  EXPECT_TRUE(masterfile.addShown);

  // An EIO in the middle: the Masterfile moved, the rest stayed where they were.
  world.files.Fail(Op::Move, "/masterlg.log", EIO, 1);
  result = masterfile.ActivateInitial(now);
  EXPECT_EQ(result.kind, logging::ActivateResult::Kind::Failed);
  EXPECT_EQ(*result.helpText, "Cannot move " + dir + "/masterlg.log: Input/output error");
  EXPECT_EQ(result.archiveFolder, world.base.Path() + "/tavlor1/archive/1996-05-20 09-30-05");
  EXPECT_EQ(result.archived, std::vector<std::string>{"MasterAD.log"});
  EXPECT_EQ(result.notArchived,
            (std::vector<std::string>{"masterlg.log", "adc0.log", "notes.txt"}));
  const std::string moved = Archived("1996-05-20 09-30-05", kMasterFile);
  EXPECT_TRUE(moved.starts_with(" 0 \r\n") && moved.ends_with("\r\n5\r\n")) << moved;
  EXPECT_FALSE(fs::exists(dir + "/MasterAD.log"));
  EXPECT_EQ(world.Read(kMasterLogFile), "5/20/96 9:30:05 AM\r\n");
  EXPECT_EQ(world.Read(kChannel0LogFile), "1\r\n");
  EXPECT_EQ(world.Read("notes.txt"), "x");
  // No Masterfile on the disk, so none in the program: nothing to add to, nothing to follow.
  EXPECT_EQ(world.global.masterStepCount, 0);
  EXPECT_FALSE(masterfile.addShown);
  EXPECT_EQ(masterfile.activateAction, logging::ActivateAction::Initial);
  EXPECT_FALSE(masterfile.ClickAddToMaster().ran);
  EXPECT_EQ(masterfile.ReadMasterEntry(1).kind, MasterEntry::Kind::Empty);

  // The next try moves the rest into a folder of its own and starts the new Masterfile.
  result = masterfile.ActivateInitial(now);
  ASSERT_EQ(result.kind, logging::ActivateResult::Kind::NewMasterfile);
  EXPECT_EQ(Archived("1996-05-20 09-30-05 (2)", "notes.txt"), "x");
  EXPECT_EQ(world.Read(kMasterFile), " 0 \r\n");
  EXPECT_EQ(world.global.masterStepCount, 1);
}

TEST(PosixMove, NeverReplacesAndNeverMovesALink) {
  testsupport::TemporaryDirectory base;
  PosixFileSystem files;
  const std::string from = base.Path() + "/from", to = base.Path() + "/to";
  fs::create_directories(from);
  fs::create_directories(to);
  WriteAll(from + "/a", "new");
  WriteAll(to + "/a", "old");
  // A plain rename would replace the old file without a word. Here the name must be free, and both
  // files keep their content when it is not.
  EXPECT_EQ(files.Move(from, "a", to), std::errc::file_exists);
  EXPECT_EQ(ReadAll(to + "/a"), "old");
  fs::create_symlink(from + "/a", from + "/link");
  EXPECT_EQ(files.Move(from, "link", to), std::errc::too_many_symbolic_link_levels);
  // The name has to be a bare file name. This one leads back to a file that exists, so it is the
  // path in it that gets it refused.
  EXPECT_EQ(files.Move(from, "../from/a", to), std::errc::invalid_argument);
  WriteAll(from + "/b", "b");
  EXPECT_FALSE(files.Move(from, "b", to));
  EXPECT_EQ(ReadAll(to + "/b"), "b");
  EXPECT_FALSE(fs::exists(from + "/b"));
}

// ---------------------------------------------------------------------------------------------
// Masterfile entries

// The entry texts of the lines of a text, read from its start: the naive way every reader must
// match.
std::vector<std::string> EntriesFromStart(const std::string& text) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Too long an item is no entry; control characters never pass.
    std::string item(logging::LineItem(line));
    std::string kept;
    if (item.size() <= logging::kMaxEntryLength)
      for (char c : item)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) kept += c;
    entries.push_back(kept);
    if (end == std::string::npos) break;
    at = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
  }
  return entries;
}

// Entry n as reading the text from its start gives it.
MasterEntry ReadFromStart(const std::string& text, std::int64_t n, int digits) {
  MasterEntry entry;
  if (text.empty()) return entry;
  const std::vector<std::string> entries = EntriesFromStart(text);
  if (n < 1 || n > static_cast<std::int64_t>(entries.size())) {
    entry.kind = MasterEntry::Kind::Exhausted;
    return entry;
  }
  entry.kind = MasterEntry::Kind::Entry;
  entry.text = entries[static_cast<std::size_t>(n - 1)].substr(0, static_cast<std::size_t>(digits));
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
  // The file changes four times under the same reader: longer, replaced, shorter and gone. Each
  // step first depends on what the reader has learned and then has to overrule it.
  Put(" 20 \r\n21\r\n22\r\n");
  EXPECT_EQ(reader.ReadMasterEntry(3, 6).text, "22");
  EXPECT_EQ(reader.ReadMasterEntry(4, 6).kind, MasterEntry::Kind::Exhausted);
  std::ofstream(directory.PathOf(kMasterFile), std::ios::binary | std::ios::app) << "23\r\n";
  // Entry 4 was Exhausted a moment ago, so that answer must not be kept once the file has grown.
  EXPECT_EQ(reader.ReadMasterEntry(4, 6).text, "23");
  // Rewritten through a new file, as an editor saves it.
  WriteAll(directory.PathOf(kMasterFile) + ".new", "7\r\n8\r\n");
  // The rename puts another file under the same name. Entry 3 existed in the old file and must be
  // gone with it.
  fs::rename(directory.PathOf(kMasterFile) + ".new", directory.PathOf(kMasterFile));
  EXPECT_EQ(reader.ReadMasterEntry(2, 6).text, "8");
  EXPECT_EQ(reader.ReadMasterEntry(3, 6).kind, MasterEntry::Kind::Exhausted);
  // Cut short in place.
  ASSERT_EQ(::truncate(directory.PathOf(kMasterFile).c_str(), 3), 0);
  // The first 3 bytes are "7\r\n", so entry 1 survives the cut and entry 2 does not.
  EXPECT_EQ(reader.ReadMasterEntry(1, 6).text, "7");
  EXPECT_EQ(reader.ReadMasterEntry(2, 6).kind, MasterEntry::Kind::Exhausted);
  fs::remove(directory.PathOf(kMasterFile));
  EXPECT_EQ(reader.ReadMasterEntry(1, 6).kind, MasterEntry::Kind::Empty);
}

TEST_F(MasterEntries, RandomFilesAndEditsMatchAReadingFromTheStart) {
  // A fixed seed gives the same edits in every run, so a failing round can be repeated.
  std::mt19937 random(20260522);
  // The length 19 keeps the NUL at the end of the alphabet. CR is in it twice and LF once, so lone
  // CRs inside lines are common.
  const std::string alphabet("0123456789 ,.-\r\n\rx\0", 19);
  std::string text;
  Put(text);
  for (int round = 0; round < 60; ++round) {
    std::string piece;
    int length = static_cast<int>(random() % 200);
    for (int i = 0; i < length; ++i) piece += alphabet[random() % alphabet.size()];
    // Half of the draws append. `text` follows every edit of the file, because it is what the
    // reading from the start works on.
    switch (random() % 4) {
      case 0:  // appended
      case 1:
        text += piece;
        std::ofstream(directory.PathOf(kMasterFile), std::ios::binary | std::ios::app) << piece;
        break;
      case 2:  // replaced by a new file, of another size
        // The new file gets another size even when the piece happens to be as long as the old
        // text.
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
    // From 1 to 11 digits. The limit changes between rounds while the reader stays, so a text cut
    // to an earlier limit cannot be handed out again.
    ExpectAllMatch(text, 1 + static_cast<int>(random() % 11));
  }
}

// The graph's items are those of a reading from the start wherever its reads of 64 KiB cut the
// lines: short lines with every line end, commas and control characters, and lines far longer
// than a read, whose item is too long unless a comma ends it early.
TEST_F(MasterEntries, TheItemsOfEveryLineWhereverTheReadsCutThem) {
  std::mt19937 random(31);
  const std::string alphabet("0123456789 ,.-\t\r\n\rx\0", 20);
  for (int round = 0; round < 10; ++round) {
    std::string text;
    while (text.size() < 300 * 1024) {
      if (random() % 200 == 0) {
        if (random() % 2 == 0) text += " 12 ,";
        text.append(3000 + random() % 140000, '7');
      } else {
        for (int i = static_cast<int>(random() % 12); i > 0; --i)
          text += alphabet[random() % alphabet.size()];
      }
    }
    Put(text);
    std::vector<std::string> items;
    EXPECT_FALSE(
        logging::ReadItems(directory, kMasterFile, [&](std::string_view item, std::int64_t line) {
          items.emplace_back(item);
          EXPECT_EQ(line, static_cast<std::int64_t>(items.size()));
        }));
    ASSERT_EQ(items, EntriesFromStart(text)) << "round " << round;
  }
}

TEST(LineIndex, ItemsDoNotDependOnHowTheBytesArrive) {
  std::mt19937 random(7);
  // The length 20 includes the NUL that ends the literal, so it turns up among the bytes as well.
  const std::string alphabet("0123456789  ,\r\n\n\t.x", 20);
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int i = static_cast<int>(random() % 300); i > 0; --i)
      text += alphabet[random() % alphabet.size()];
    logging::LineIndex whole;
    whole.Feed(text);
    logging::LineIndex pieces;
    for (std::size_t at = 0; at < text.size();) {
      // Pieces of 1 to 9 bytes, the last one cut to what is left. Breaks fall between CR and LF,
      // inside items and among blanks, so the index has to carry its state from one Feed to the
      // next.
      std::size_t length = std::min<std::size_t>(1 + random() % 9, text.size() - at);
      pieces.Feed(std::string_view(text).substr(at, length));
      at += length;
    }
    // The counts are compared first, so the loop below asks both indexes for lines they both have.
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
    // Reports the size of the old content at every call, even after the rewrite. The file
    // therefore looks unchanged, and a reader that trusts the identity alone would not notice.
    identity = {1, 1, static_cast<std::int64_t>(before_.size()), 0, 0};
    return {};
  }
  std::error_code ReadAt(std::int64_t offset, std::span<char> buffer,
                         std::size_t& count) override {
    // The first read gets the old bytes and clears the flag, and every later one gets the new
    // bytes.
    const std::string& text = pending_ ? before_ : after_;
    if (pending_) pending_ = false;
    // string::copy throws when it starts behind the end, so the offset is held to the size. A read
    // there gives 0 bytes, like the end of a real file.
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
    // The first open gives a file that changes after its first read. Later opens give the new
    // content from the start, so a reader that opens again finds a file that holds still.
    file = std::make_unique<RewrittenFile>("1\r\n22\r\n", "1\r\n\n55\r\n", opens_++ == 0);
    (void)path;
    return {};
  }
  std::error_code Identity(const std::string&, logging::FileIdentity& identity) override {
    // The same identity as the open file reports: 7 is the length of "1\r\n22\r\n". The new
    // content is 8 bytes long.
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

// A Masterfile rewritten in place after the first read of each opening: opening k reads
// version k first and version k + 1 after it, until the last version, which stays.
class ChangingFileSystem : public FaultyFileSystem {
 public:
  ChangingFileSystem(logging::FileSystem& inner, std::vector<std::string> versions)
      : FaultyFileSystem(inner), versions_(std::move(versions)) {}
  std::error_code OpenRead(const std::string&, std::unique_ptr<logging::ReadFile>& file) override {
    file = std::make_unique<File>(*this, opens_++);
    return {};
  }
  std::error_code Identity(const std::string&, logging::FileIdentity& identity) override {
    identity = IdentityOf(Settled(opens_));
    return {};
  }
  int Opens() const { return opens_; }

 private:
  class File : public logging::ReadFile {
   public:
    File(ChangingFileSystem& owner, int opening) : owner_(owner), version_(opening) {}
    std::error_code Identity(logging::FileIdentity& identity) override {
      identity = owner_.IdentityOf(owner_.Settled(version_));
      return {};
    }
    std::error_code ReadAt(std::int64_t offset, std::span<char> buffer,
                           std::size_t& count) override {
      const std::string& text = owner_.versions_[owner_.Settled(version_ + (read_ ? 1 : 0))];
      read_ = true;
      const auto at = std::min(static_cast<std::size_t>(offset), text.size());
      count = text.copy(buffer.data(), buffer.size(), at);
      return {};
    }

   private:
    ChangingFileSystem& owner_;
    int version_;
    bool read_ = false;
  };

  std::size_t Settled(int version) const {
    return std::min(static_cast<std::size_t>(version), versions_.size() - 1);
  }
  logging::FileIdentity IdentityOf(std::size_t version) const {
    const auto at = static_cast<std::int64_t>(version);
    return {1, 1, static_cast<std::int64_t>(versions_[version].size()), at, at};
  }

  std::vector<std::string> versions_;
  int opens_ = 0;
};

// Each change under a read is noticed: after one the item is read again from the file as it
// is now; after a second one in a row the step gets no entry. Never a piece of two versions:
// entry 2's place in the first version covers "77\r\n8" of the second, and entry 2's place in
// the second covers "\n4" of the third.
TEST_F(MasterEntries, EveryChangeWhileAnItemIsReadIsNoticed) {
  const std::string first = "1\r\n22222\r\n";
  const std::string second = "1\r\n77\r\n8\r\n";
  const std::string third = "1\r\n\n45\r\n";
  struct Case {
    const char* name;
    std::vector<std::string> versions;
    const char* entry2;
    int opens;
  };
  const Case cases[] = {
      {"one change", {first, second}, "77", 2},
      {"two changes in a row", {first, second, third}, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangingFileSystem changing{files, c.versions};
    LogDirectory moving{changing, base.Path()};
    MasterReader reader{moving};
    MasterEntry entry = reader.ReadMasterEntry(2, 6);
    EXPECT_EQ(entry.kind, MasterEntry::Kind::Entry);
    EXPECT_EQ(entry.text, c.entry2);
    EXPECT_EQ(changing.Opens(), c.opens);
    // Settled: the file as it is now, every entry whole.
    const std::string& now = c.versions.back();
    for (std::int64_t n = 1; n <= 4; ++n) {
      MasterEntry expected = ReadFromStart(now, n, 6);
      MasterEntry got = reader.ReadMasterEntry(n, 6);
      EXPECT_EQ(got.kind, expected.kind) << "entry " << n;
      EXPECT_EQ(got.text, expected.text) << "entry " << n;
    }
  }
}

// A huge line is read once, and the logger's step, the list and the graph read its item
// alike: too long to be an entry.
TEST_F(MasterEntries, AHugeLineIsReadOnceAndAlikeByEveryReader) {
  // Two ways to be too long: ten million blanks before an item of 1001 characters, and one item of
  // ten million digits. The first shows that blanks in front are skipped however many there are,
  // and the limit applies to the item.
  for (const std::string& huge : {std::string(10 * 1024 * 1024, ' ') + "2" + std::string(1000, 'y'),
                                  std::string(10 * 1024 * 1024, '7')}) {
    Put(" 1 \r\n" + huge + "\r\n3\r\n");
    MasterReader reader{directory};
    // The line still counts as entry 2, with no text, so "3" stays entry 3.
    EXPECT_EQ(reader.ReadMasterEntry(2, 11).kind, MasterEntry::Kind::Entry);
    EXPECT_EQ(reader.ReadMasterEntry(2, 11).text, "");
    EXPECT_EQ(reader.ReadMasterEntry(3, 6).text, "3");
    EXPECT_EQ(reader.ReadMasterEntry(4, 6).kind, MasterEntry::Kind::Exhausted);
    // Asks for the last two entries. The total still counts all three lines, and the huge one
    // appears as an empty text.
    logging::MasterEntries last = reader.ReadLastEntries(2);
    EXPECT_EQ(last.total, 3);
    EXPECT_EQ(last.last, (std::vector<std::string>{"", "3"}));
    std::vector<std::string> items;
    // ReadItems hands over the items one at a time as views, so they are copied into strings here
    // before they are compared.
    EXPECT_FALSE(logging::ReadItems(directory, kMasterFile, [&](std::string_view item, std::int64_t) {
      items.emplace_back(item);
    }));
    EXPECT_EQ(items, (std::vector<std::string>{"1", "", "3"}));
  }
}

}  // namespace
