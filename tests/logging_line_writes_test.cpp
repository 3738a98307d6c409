// One log line, one write, on a real file system: the whole line or none of it, retries of
// interrupted and short writes, syncs, a missing or blocked directory, a file in place of the
// log file's.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "logging/LogDirectory.h"
#include "logging/PosixFileSystem.h"
#include "tests/support/FileText.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using logging::FileFailure;
using logging::kChannel0LogFile;
using logging::kMasterLogFile;
using logging::kMasterValueLogFile;
using logging::LogDirectory;
using logging::PosixFileSystem;
using testsupport::ReadAll;
using testsupport::WriteAll;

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
  EXPECT_FALSE(first.IsOpen());
  EXPECT_EQ(second.Get(), raw);
  EXPECT_EQ(second.Close(), 0);
  EXPECT_EQ(::fcntl(raw, F_GETFD), -1);  // closed
  EXPECT_EQ(second.Close(), 0);          // and not closed twice
}

}  // namespace
