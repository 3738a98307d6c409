// The Masterfile's composer: the start, the ramps and their limits, the field rules, the
// reload, through the logging domain on a temporary log base.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/NumberText.h"
#include "core/TimeText.h"
#include "tests/support/MasterfileFixture.h"

namespace {

using core::LocalDateTime;
using logging::ActivateResult;
using logging::ComposeResult;
using logging::ComposerField;
using logging::ExactTime;
using logging::kChannel0LogFile;
using logging::kMasterFile;
using logging::MasterEntry;
using testsupport::At;
using testsupport::Composer;
using testsupport::Point;

TEST_F(Composer, ARampFillsOneEntryPerStep) {
  Activate("10:00:00 AM", "20", 60);
  world.daWrites.clear();
  ComposeResult result = Compose("5/20/96", "10:10:00 AM", "30");
  EXPECT_EQ(world.Read(kMasterFile),
            " 20 \r\n21\r\n22\r\n23\r\n24\r\n25\r\n26\r\n27\r\n28\r\n29\r\n30\r\n");
  EXPECT_EQ(world.global.masterStepCount, 11);
  EXPECT_EQ(result.added, 10);
  EXPECT_EQ(result.helpText,
            "10 items has been added to the MasterAD.log.\nMasterAD.log is now updated.");
  EXPECT_EQ(masterfile().LastDateText(), "5/20/96");
  EXPECT_EQ(masterfile().LastTimeText(), "10:10:00 AM");
  EXPECT_EQ(masterfile().LastValueText(), "30");
  EXPECT_EQ(masterfile().activateAction, logging::ActivateAction::NewStarttime);
  EXPECT_EQ(world.daWrites, std::vector<double>{0});  // the output waits at 0 V
  EXPECT_EQ(world.system.lists.list1.Data(), logging::ListData::Composed);
  EXPECT_EQ(world.system.lists.list1.Entries(), std::deque<std::string>{"20"});
}

TEST_F(Composer, HalfAStepGivesNoEntryAndStretchesTheInterval) {
  Activate("10:00:00 AM", "20", 60);
  EXPECT_EQ(Compose("5/20/96", "10:10:30 AM", "30").added, 10);
  EXPECT_EQ(world.global.masterStepCount, 11);
  EXPECT_DOUBLE_EQ(masterfile().stepInterval->InSeconds(), 63);
  EXPECT_EQ(masterfile().LastTimeText(), "10:10:30 AM");
}

TEST_F(Composer, ASpanShorterThanAStepAppendsNothing) {
  Activate("10:00:00 AM", "20", 60);
  ComposeResult result = Compose("5/20/96", "10:00:30 AM", "30");
  EXPECT_EQ(result.added, 0);
  EXPECT_EQ(result.helpText, "The program is updating MasterAD.log .");
  EXPECT_EQ(world.Read(kMasterFile), " 20 \r\n");
  EXPECT_EQ(world.global.masterStepCount, 1);
  EXPECT_EQ(masterfile().activateAction, logging::ActivateAction::NewStarttime);
  // A next point before the last one appends nothing either.
  EXPECT_EQ(Compose("5/20/96", "9:30:00 AM", "30").added, 0);
}

TEST_F(Composer, AddToMasterBeforeAnyMasterfileDoesNothing) {
  ComposeResult result = masterfile().ClickAddToMaster();
  EXPECT_FALSE(result.ran);
  EXPECT_FALSE(result.helpText);
  // With entries counted but no usable list, the guard text.
  world.global.masterStepCount = 1;
  EXPECT_EQ(masterfile().ClickAddToMaster().helpText,
            "Init Unit_value is missing.\nRun Init_Masterfile section before adding data to the "
            "Masterfile.");
}

TEST_F(Composer, NewStarttimeMovesTheEntriesToANewTimeBase) {
  ElevenEntries();
  const std::string file = world.Read(kMasterFile);
  Enter(ComposerField::StartDate, "5/21/96");
  Enter(ComposerField::StartTime, "8:00:00 AM");
  ActivateResult result = masterfile().ActivateInitial(now);
  EXPECT_EQ(result.kind, ActivateResult::Kind::NewStarttime);
  EXPECT_EQ(core::DateText(masterfile().nextDate), "5/21/96");
  EXPECT_EQ(core::TimeOfDayText(masterfile().nextTime), "8:11:00 AM");  // a step after the last
  EXPECT_EQ(masterfile().LastDateText(), "5/21/96");
  EXPECT_EQ(masterfile().LastTimeText(), "8:11:00 AM");
  EXPECT_EQ(world.Read(kMasterFile), file);
  EXPECT_EQ(world.global.masterStepCount, 11);
  EXPECT_EQ(world.system.state.nextStepTime.Time(), ExactTime(Point(At(8, 0, 0, 21))));
  EXPECT_EQ(world.system.state.nextLogTime, ExactTime(Point(At(8, 0, 0, 21))));
}

TEST_F(Composer, ANewMasterfileEmptiesTheLogDirectory) {
  ElevenEntries();
  world.Write("notes.txt", "x");
  world.Write(kChannel0LogFile, "1\r\n");
  world.global.loggerRunning = true;
  EXPECT_EQ(masterfile().ActivateInitial(now).kind, ActivateResult::Kind::Ignored);
  // The logger start empties list1; stopped before the first step, the next click starts anew.
  world.system.lists.list1.Clear();
  world.global.loggerRunning = false;
  ActivateResult result = masterfile().ActivateInitial(now);
  EXPECT_EQ(result.kind, ActivateResult::Kind::NewMasterfile);
  ASSERT_TRUE(result.nextLogTime);
  EXPECT_EQ(core::TimeText(*result.nextLogTime), "5/20/96 10:00:00 AM");
  EXPECT_EQ(world.Read("notes.txt"), "");
  EXPECT_EQ(world.Read(kChannel0LogFile), "");
  EXPECT_EQ(world.Read(kMasterFile), " 20 \r\n");
  EXPECT_EQ(world.global.masterStepCount, 1);
}

TEST_F(Composer, EntriesOfTheElevenLineFile) {
  ElevenEntries();
  MasterEntry eleventh = masterfile().ReadMasterEntry(11);
  EXPECT_EQ(eleventh.kind, MasterEntry::Kind::Entry);
  EXPECT_EQ(eleventh.text, "30");
  EXPECT_EQ(masterfile().ReadMasterEntry(1).text, "20");
  EXPECT_EQ(masterfile().ReadMasterEntry(12).kind, MasterEntry::Kind::Exhausted);
}

TEST_F(Composer, RampValuesAreCutToDigits) {
  world.global.digits = 4;
  Activate("10:00:00 AM", "0", 60);
  Compose("5/20/96", "10:03:00 AM", "1");
  EXPECT_EQ(world.Read(kMasterFile), " 0 \r\n0.33\r\n0.66\r\n1\r\n");
}

TEST_F(Composer, ReloadShowsTheFileAsNumbersAndKeepsTheLast1001) {
  ElevenEntries();
  world.daWrites.clear();
  EXPECT_TRUE(masterfile().DoubleClickList1().reloaded);
  const auto& list1 = world.system.lists.list1;
  ASSERT_EQ(list1.Count(), 11u);
  EXPECT_EQ(list1.Entries().front(), "20");
  EXPECT_EQ(list1.Entries().back(), "30");
  EXPECT_EQ(world.daWrites, std::vector<double>{0});

  std::string big = " 1.50 \r\n";
  for (int i = 2; i <= 1500; ++i) big += std::to_string(i) + "\r\n";
  world.Write(kMasterFile, big);
  masterfile().DoubleClickList1();
  ASSERT_EQ(list1.Count(), 1001u);
  EXPECT_EQ(list1.Entries().front(), "500");
  EXPECT_EQ(list1.Entries().back(), "1500");
  EXPECT_EQ(list1.Selected(), 999);
}

struct FieldCase {
  const char* text;
  const char* shown;
};

TEST_F(Composer, StartDateRules) {
  const FieldCase cases[] = {
      {"5/21/96", "5/21/96"},   {"21 may 1996", "5/21/96"}, {"5/19/96", "5/20/96"},  // yesterday
      {"garbage", "5/20/96"},   {"1/1/00", "1/1/00"},  // a year 00 is 2000, after today
      {"12/22/26", "12/22/26"},
  };
  for (const FieldCase& c : cases) {
    channels::FieldResult update = Enter(ComposerField::StartDate, c.text);
    EXPECT_EQ(update.show, c.shown) << c.text;
    EXPECT_EQ(update.locked, false);
    EXPECT_EQ(update.nextDateReset.has_value(), std::string(c.text) == "garbage");
  }
  world.global.loggerRunning = true;
  EXPECT_EQ(Enter(ComposerField::StartDate, "5/30/96").locked, true);
  EXPECT_EQ(Enter(ComposerField::StartDate, "5/30/96").show, "5/20/96");  // the stored date
}

TEST_F(Composer, TodayWithATwoDigitYearIsToday) {
  const LocalDateTime today{2026, 12, 22, 9, 0, 0};
  EXPECT_EQ(Enter(ComposerField::StartDate, "12/22/26", today).show, "12/22/26");
  EXPECT_EQ(masterfile().startDate, core::DaysFromCivil(2026, 12, 22));
  EXPECT_EQ(Enter(ComposerField::StartDate, "12/22/2069", today).show, "12/22/26");  // no date
}

TEST_F(Composer, TimeAndValueFieldRules) {
  EXPECT_EQ(Enter(ComposerField::StartTime, "20:50").show, "8:50:00 PM");
  EXPECT_EQ(Enter(ComposerField::StartTime, "nonsense").show, "9:00:00 AM");
  EXPECT_EQ(Enter(ComposerField::StartUnitValue, "x").show, "0");
  EXPECT_EQ(Enter(ComposerField::StartUnitValue, "12.5").show, "12.5");
  // Without a Masterfile the next point is today, now, 0.
  EXPECT_EQ(Enter(ComposerField::NextDate, "5/30/96").show, "5/20/96");
  EXPECT_EQ(Enter(ComposerField::NextTime, "11:00").show, "9:00:00 AM");
  EXPECT_EQ(Enter(ComposerField::NextUnitValue, "7").show, "0");
  Activate("10:00:00 AM", "20", 60);
  EXPECT_EQ(Enter(ComposerField::StartUnitValue, "5").locked, true);
  EXPECT_EQ(Enter(ComposerField::NextDate, "5/30/96").show, "5/30/96");
  EXPECT_EQ(Enter(ComposerField::NextDate, "never").show, "5/30/96");
  EXPECT_EQ(Enter(ComposerField::NextDate, "1/1/00").show, "1/1/00");
  EXPECT_EQ(masterfile().nextDate, core::DaysFromCivil(2000, 1, 1));
  EXPECT_EQ(Enter(ComposerField::NextTime, "8:50:00 p").show, "8:50:00 PM");
  EXPECT_EQ(Enter(ComposerField::NextTime, "25:00").show, "8:50:00 PM");
  EXPECT_EQ(Enter(ComposerField::NextUnitValue, "7").show, "7");
  EXPECT_EQ(Enter(ComposerField::NextUnitValue, "7x").show, "7");
}

// Entries whose exact value is a short decimal are written as that decimal: the noise of a
// cancellation below the end points' precision never reaches the file.
TEST_F(Composer, RampEntriesCarryNoArithmeticNoise) {
  struct Case {
    const char* from;
    const char* to;
    std::vector<std::string> entries;  // after the start entry, three steps
  } cases[] = {
      {"0.1", "-0.2", {"0", "-0.1", "-0.2"}},
      {"-0.2", "0.4", {"0", "0.2", "0.4"}},
      {"1", "2", {"1.3333", "1.6666", "2"}},  // no short decimal: cut as ever
      {"0.3", "0", {"0.2", "0.1", "0"}},
  };
  for (const Case& c : cases) {
    world.system.lists.list1.Clear();
    world.Write(kMasterFile, "");
    Activate("10:00:00 AM", c.from, 60);
    Compose("5/20/96", "10:03:00 AM", c.to);
    std::vector<std::string> lines = world.Lines(kMasterFile);
    ASSERT_EQ(lines.size(), 4u) << c.from;
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.entries) << c.from;
  }
}

// A ramp beyond what a Masterfile takes is refused at once rather than written for minutes.
TEST_F(Composer, ARampBeyondTheLargestMasterfileIsRefused) {
  Activate("10:00:00 AM", "20", 1);
  ComposeResult result = Compose("12/31/96", "10:00:00 AM", "30");  // 19 million steps
  EXPECT_EQ(result.added, 0);
  EXPECT_EQ(result.helpText->substr(0, 11), "Cannot add ");
  EXPECT_EQ(world.global.masterStepCount, 1);
  EXPECT_EQ(world.Read(kMasterFile), " 20 \r\n");
}

// The entries already held count against the largest Masterfile: a ramp that fits on its own
// but not on top of them is refused, and the file, its count and its last point stay.
TEST_F(Composer, ARampOnTopOfHeldEntriesIsRefusedBeyondTheLargestMasterfile) {
  Activate("10:00:00 AM", "20", 1);
  ASSERT_EQ(Compose("5/20/96", "10:00:10 AM", "30").added, 10);
  const std::string held = world.Read(kMasterFile);
  // 11 entries held and 9,999,990 steps: one more than the file takes.
  ComposeResult result = Compose("9/13/96", "3:46:40 AM", "40");
  EXPECT_EQ(result.added, 0);
  EXPECT_EQ(result.helpText,
            "Cannot add 9999990 items: MasterAD.log holds at most 10000000 values.");
  EXPECT_EQ(world.global.masterStepCount, 11);
  const std::string after = world.Read(kMasterFile);
  EXPECT_TRUE(after == held) << after.size() << " bytes";  // not the file itself: it may be huge
  EXPECT_EQ(masterfile().LastTimeText(), "10:00:10 AM");
  EXPECT_EQ(masterfile().LastValueText(), "30");

  // At the edge itself. The count stands for a file that long: writing one would take seconds.
  constexpr std::int64_t kMost = logging::kMaxMasterfileEntries;
  struct Case {
    const char* nextTime;  // a step a second from the last point
    std::int64_t steps;
    std::int64_t heldBefore;
    bool fits;
  };
  const Case cases[] = {
      {"10:00:16 AM", 6, kMost - 5, false},
      {"10:00:15 AM", 5, kMost - 5, true},
      {"10:00:16 AM", 1, kMost, false},
  };
  world.global.masterStepCount = static_cast<int>(kMost - 5);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.steps << " steps on " << c.heldBefore);
    ASSERT_EQ(world.global.masterStepCount, c.heldBefore);
    const std::vector<std::string> before = world.Lines(kMasterFile);
    result = Compose("5/20/96", c.nextTime, "40");
    if (c.fits) {
      EXPECT_EQ(result.added, c.steps);
      EXPECT_EQ(world.global.masterStepCount, c.heldBefore + c.steps);
      EXPECT_EQ(world.Lines(kMasterFile).size(), before.size() + std::size_t(c.steps));
      continue;
    }
    EXPECT_EQ(result.added, 0);
    EXPECT_EQ(result.helpText, "Cannot add " + std::to_string(c.steps) +
                                   " items: MasterAD.log holds at most 10000000 values.");
    EXPECT_EQ(world.global.masterStepCount, c.heldBefore);
    EXPECT_EQ(world.Lines(kMasterFile), before);
  }
}

// A Masterfile saved by hand without its last line end: the ramp starts on a line of its own.
TEST_F(Composer, ARampIsNeverGluedToAnEntryWithoutItsLineEnd) {
  Activate("10:00:00 AM", "20", 60);
  world.Write(kMasterFile, " 20 \r\n55");
  Compose("5/20/96", "10:02:00 AM", "62");
  EXPECT_EQ(world.Read(kMasterFile), " 20 \r\n55\r\n41\r\n62\r\n");
}

// A next value at the edge of the numbers: the ramp's entries stay numbers, and a ramp whose
// step is no number is refused.
TEST_F(Composer, HugeNextValuesGiveNoInfiniteEntries) {
  Activate("10:00:00 AM", "20", 60);
  world.global.digits = 11;
  ComposeResult result = Compose("5/20/96", "10:10:00 AM", "1e308");
  EXPECT_EQ(result.added, 10);
  const std::vector<std::string> lines = world.Lines(kMasterFile);
  ASSERT_EQ(lines.size(), 11u);
  for (const std::string& line : lines) {
    EXPECT_TRUE(std::isfinite(core::ReadNumber(line).value_or(NAN))) << line;
  }
  EXPECT_EQ(lines.back(), core::ValueText(1e308, 11));  // ends at the typed value, as cut
  EXPECT_EQ(Enter(ComposerField::NextUnitValue, "-1e308").show, core::NumberText(1e308));
  EXPECT_EQ(masterfile().nextValue, 1e308);
  EXPECT_EQ(Enter(ComposerField::NextUnitValue, "-1e307").show, "-1e307");
}

}  // namespace
