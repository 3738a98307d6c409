// The log directory cleared for a new Masterfile, safely: only regular files directly inside
// it go; a finished run is archived first, and a move never replaces nor follows a link.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "logging/LogDirectory.h"
#include "logging/PosixFileSystem.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/FileText.h"
#include "tests/support/LoggingWorld.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using logging::kChannel0LogFile;
using logging::kChannelsLogFile;
using logging::kMasterFile;
using logging::kMasterLogFile;
using logging::kMasterValueLogFile;
using logging::MasterEntry;
using logging::PosixFileSystem;
using testsupport::ReadAll;
using testsupport::WriteAll;
using Op = testsupport::FaultyFileSystem::Operation;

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

}  // namespace
