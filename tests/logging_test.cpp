// The log formats, the exact schedule, the value lists, the Masterfile and the logger,
// through the logging domain on a temporary log base.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/NumberText.h"
#include "core/TimeText.h"
#include "logging/LineIndex.h"
#include "logging/LogLine.h"
#include "logging/LogRecords.h"
#include "logging/LogTexts.h"
#include "logging/StepTime.h"
#include "tests/support/LoggingWorld.h"

namespace {

using core::LocalDateTime;
using core::TimePoint;
using logging::ActivateResult;
using logging::ComposeResult;
using logging::ComposerField;
using logging::ExactTime;
using logging::Field;
using logging::kChannel0LogFile;
using logging::kChannelsLogFile;
using logging::kMasterFile;
using logging::kMasterLogFile;
using logging::kMasterValueLogFile;
using logging::MasterEntry;
using logging::StepInterval;
using logging::StepOutcome;
using logging::TickResult;
using logging::ValueList;

// The computer's date in the worked examples: 5/20/96, in the morning.
constexpr LocalDateTime kMorning{1996, 5, 20, 9, 0, 0};

// The year and month are fixed at May 1996 and only the day can vary, so At(0, 0, 0, 21) is the
// midnight that ends the day of the worked examples.
LocalDateTime At(int hour, int minute, int second, int day = 20) {
  return {1996, 5, day, hour, minute, second};
}

TimePoint Point(const LocalDateTime& time) { return TimePoint::FromLocal(time); }

// ---------------------------------------------------------------------------------------------
// Formats

TEST(NumberForm, BlankOrSignBeforeAndBlankAfter) {
  // The sign takes the place of the leading blank, so 20 and -1.5 both have one character before
  // their digits and one blank after them. The start entry of a Masterfile is written in this
  // form; ramp entries are not.
  EXPECT_EQ(logging::NumberForm(20), " 20 ");
  EXPECT_EQ(logging::NumberForm(0), " 0 ");
  EXPECT_EQ(logging::NumberForm(-1.5), "-1.5 ");
  EXPECT_EQ(logging::NumberForm(0.5), " 0.5 ");
}

TEST(ColumnRecord, FieldsInColumnsOf14) {
  // The timestamp runs over the first column and so takes two: its 18 characters and 10 blanks
  // make 28. From there a field starts every 14 characters, at 28, 42, 56 and 70. The last field
  // gets no padding, so a record ends with its text.
  struct Case {
    std::vector<std::string> fields;
    std::string record;
  };
  const Case cases[] = {
      // The record of channel 2, field by field.
      {{"5/20/96 8:50:00 PM", "245", "243.75", "12.5", " 0 "},
       "5/20/96 8:50:00 PM" + std::string(10, ' ') + "245" + std::string(11, ' ') + "243.75" +
           std::string(8, ' ') + "12.5" + std::string(10, ' ') + " 0 "},
      // 17 characters of timestamp, a Masterfile value of one character.
      {{"1/5/97 9:05:00 AM", "7", "1"},
       "1/5/97 9:05:00 AM" + std::string(11, ' ') + "7" + std::string(13, ' ') + "1"},
      // At midnight the timestamp is the date alone and still fills two columns.
      {{"5/21/96", "245", "1"},
       "5/21/96" + std::string(21, ' ') + "245" + std::string(11, ' ') + "1"},
      // An empty field still takes its column.
      {{"5/20/96 8:50:00 PM", "", "3"}, "5/20/96 8:50:00 PM" + std::string(24, ' ') + "3"},
      // A field that fills its column exactly is followed by a blank column.
      {{"5/20/96 8:50:00 PM", "12345678901234", "3"},
       "5/20/96 8:50:00 PM" + std::string(10, ' ') + "12345678901234" + std::string(14, ' ') + "3"},
  };
  // The empty field gives 18 + 24 = 42 characters before the "3", which stands where it would
  // after a filled field. The 14-character field ends at 42 with no blank left, so the next one
  // moves on to 56 instead of touching it.
  for (const Case& c : cases) EXPECT_EQ(logging::ColumnRecord(c.fields), c.record);
}

TEST(ChannelsRecord, ChannelFifteenAtColumn252) {
  channels::ChannelTable table;
  // The channels before 15 need a text of a known width, and "99" differs from it, so the last
  // assertion can only find channel 15.
  for (auto& channel : table.channels) channel.unitText = channels::UnitText::Text("1.5");
  table.channels[15].unitText = channels::UnitText::Text("99");
  std::string record = logging::ChannelsRecord(Point(At(20, 50, 0)), "245", table, 15);
  EXPECT_EQ(record.find("245"), 28u);
  // The timestamp fills 0 to 27 and the Masterfile value 28 to 41, so channel k starts at 42 + 14
  // x k. For k = 15 that is 42 + 210 = 252. The two characters of "99" end the record: there is
  // neither padding nor a line end in it.
  EXPECT_EQ(record.size(), 252u + 2);
  EXPECT_EQ(record.substr(252), "99");
}

TEST(LineItem, TextUpToTheFirstCommaWithoutBlanks) {
  EXPECT_EQ(logging::LineItem(" 20 "), "20");
  EXPECT_EQ(logging::LineItem("21"), "21");
  // The cut at the comma comes before the outer blanks are taken off, and the blank inside the
  // item stays. A comma in first place, as in the next case, leaves an empty item, not the text
  // behind it.
  EXPECT_EQ(logging::LineItem("  a b ,c"), "a b");
  EXPECT_EQ(logging::LineItem(",7"), "");
  EXPECT_EQ(logging::LineItem(""), "");
}

// The entry of a line is its item by the entry rule; only an item with a control character in
// it needs a text of its own, any other lies in the line.
TEST(LineEntry, TheEntryRuleOnTheItemOfALine) {
  // The string with a NUL inside is given its length of 7, since a plain literal would end at the
  // NUL. It is also split after \0, because "\02" would be read as one octal escape. In "6,\x01"
  // the control character lies behind the comma, outside the item, so no text of its own is needed
  // there.
  const std::string lines[] = {
      " 20 ",
      "  a b ,c",
      ",7",
      "",
      "   ",
      "\t8\t",
      " 8\t,9",
      "4\t5",
      "6,\x01",
      std::string("1\0"
                  "2\x7f ,3",
                  7),
      std::string(255, '7'),
      std::string(256, '7'),
      " " + std::string(255, '7') + " ,x",
      std::string(254, '7') + "\x01\x02",
  };
  for (const std::string& line : lines) {
    // A fresh string for each line: the check below reads an empty `kept` as proof that no copy
    // was made, so text left from the line before would spoil it. It must also outlive `entry`,
    // which may be a view into it.
    std::string kept;
    const std::string_view entry = logging::LineEntry(line, kept);
    EXPECT_EQ(entry, logging::EntryText(logging::LineItem(line))) << '"' << line << '"';
    // The view lies in the line when both its ends fall within the line's characters. An empty
    // entry counts as lying in the line whatever its pointer, since an empty view need not point
    // anywhere in particular.
    const bool inLine = entry.empty() || (entry.data() >= line.data() &&
                                          entry.data() + entry.size() <= line.data() + line.size());
    // This holds both ways: an entry inside the line must leave `kept` untouched, and one outside
    // it must have its text in `kept`. A needless copy fails as well as a missing one.
    EXPECT_EQ(inLine, kept.empty()) << '"' << line << '"';
  }
}

// ---------------------------------------------------------------------------------------------
// Exact schedule times

TEST(StepTime, StepsOfAFractionalIntervalLandOnWholeSeconds) {
  // One step is 100/14 s, or 7142857 and 1/7 microseconds, which no whole number of microseconds
  // can hold. The time therefore has to carry the fraction along.
  const ExactTime start = TimePoint::FromSeconds(1000);
  const StepInterval interval{100 * 1000000, 14};  // 100 s in 14 steps
  // Step k (from 1) is due at start + (k - 1) x span / n.
  EXPECT_EQ(start.Plus(interval, 14), ExactTime(TimePoint::FromSeconds(1100)));
  // 1,400,000 steps of 100/14 s are exactly 10,000,000 s, added to the start at 1000 s. A span
  // divided first and multiplied afterwards would lose the seventh of a microsecond at every step.
  EXPECT_EQ(start.Plus(interval, 1400000), ExactTime(TimePoint::FromSeconds(10001000)));
  // Seven steps are 700/14 = 50 s, so the sevenths add up to a whole again and the time is reached
  // exactly at 1050 s.
  ExactTime seventh = start.Plus(interval, 7);
  EXPECT_TRUE(seventh.IsWholeMicros());
  EXPECT_TRUE(seventh.ReachedAt(TimePoint::FromSeconds(1050)));
  // The step is due at 1007.142857 s and a seventh of a microsecond more. A clock in whole
  // microseconds has not got there at ...857 and first reaches it at ...858, so a due time is in
  // effect rounded up and a step never comes early.
  EXPECT_FALSE(start.Plus(interval, 1).ReachedAt(TimePoint::FromSeconds(1007).PlusMicros(142857)));
  EXPECT_TRUE(start.Plus(interval, 1).ReachedAt(TimePoint::FromSeconds(1007).PlusMicros(142858)));
}

TEST(StepTime, AClockAdvancedStepByStepNeverDrifts) {
  logging::StepClock clock;
  clock.Reset(TimePoint::FromSeconds(0));
  const StepInterval interval{100 * 1000000, 14};
  // Unlike Plus, which multiplies once, this adds the interval 1,400,000 times. Dropping the
  // seventh of a microsecond at each step would leave the clock 200,000 microseconds, or 0.2 s,
  // behind at the end.
  for (int step = 0; step < 1400000; ++step) clock.Advance(interval);
  EXPECT_EQ(clock.Time(), ExactTime(TimePoint::FromSeconds(10000000)));
  EXPECT_TRUE(clock.Time().ReachedAt(TimePoint::FromSeconds(10000000)));
  // One microsecond before the due time must still be too early, which rules out a clock that has
  // run ahead as well as one that counts nearly reached as reached.
  EXPECT_FALSE(clock.Time().ReachedAt(TimePoint::FromSeconds(10000000).PlusMicros(-1)));
}

TEST(StepTime, ANewIntervalContinuesFromTheExactTime) {
  // 50/7 s, then steps of 6/7 s: one of each gives exactly 8 s.
  logging::StepClock clock;
  clock.Reset(TimePoint::FromSeconds(0));
  // The first step leaves a remainder of 1/7 microsecond and the second one of 6/7. They have to
  // be added up when the interval changes: 7142857 + 857142 + 1 = 8000000. Starting the new
  // interval from the truncated time would end one microsecond short.
  clock.Advance({50 * 1000000, 7});
  clock.Advance({6 * 1000000, 7});
  EXPECT_EQ(clock.Time(), ExactTime(TimePoint::FromSeconds(8)));
  EXPECT_TRUE(clock.Time().ReachedAt(TimePoint::FromSeconds(8)));
  // The third interval has another divisor, 1 instead of 7, and goes on from the 8 s reached: 8 +
  // 63 = 71.
  clock.Advance({63 * 1000000, 1});
  EXPECT_EQ(clock.Time(), ExactTime(TimePoint::FromSeconds(71)));
}

TEST(StepTime, IntervalsCompareAsFractions) {
  // 120 s in 2 steps and 60 s in 1 step are the same pace, so equality goes by the value of the
  // fraction and not by its two parts. The added parentheses keep the macro from taking the comma
  // inside the braces as the end of an argument.
  EXPECT_EQ((StepInterval{120 * 1000000, 2}), StepInterval::Seconds(60));
  EXPECT_FALSE((StepInterval{630 * 1000000, 10}) == StepInterval::Seconds(60));
  EXPECT_DOUBLE_EQ((StepInterval{630 * 1000000, 10}).InSeconds(), 63);
}

// ---------------------------------------------------------------------------------------------
// Value lists

TEST(TrimList, AThousandEntriesTakeOneMoreThenTheFirstGoes) {
  ValueList list;
  std::vector<std::string> changes;
  // The first thousand entries go in before the listener is connected, so `changes` holds only
  // what the two adds at the limit cause.
  for (int i = 0; i < 1000; ++i) list.Add(std::to_string(i));
  const core::Connection recorded = list.onChange.Connect([&](const logging::ListChange& change) {
    changes.push_back(change.kind == logging::ListChange::Kind::Selected
                          ? "select " + std::to_string(change.index)
                      : change.kind == logging::ListChange::Kind::RemovedFirst
                          ? "remove first"
                          : "add " + change.text);
  });
  // The list grows to 1001 entries, "0" to "1000", without a trim. The limit is checked before an
  // entry is added, so the entry after this one is the first to push another out.
  list.Add("1000");
  EXPECT_EQ(list.Count(), 1001u);
  EXPECT_EQ(list.Entries().front(), "0");
  list.Add("1001");
  EXPECT_EQ(list.Count(), 1001u);
  EXPECT_EQ(list.Entries().front(), "1");
  EXPECT_EQ(list.Entries().back(), "1001");
  EXPECT_EQ(list.Selected(), 999);  // the trim selected the then last entry
  // The order of the changes is part of the contract for a view that follows them. The first entry
  // is selected and removed, then index 999, the last of the 1000 left, is selected, and only then
  // is the new text added. That is why the selection ends one before the new last entry.
  EXPECT_EQ(changes, (std::vector<std::string>{"add 1000", "select 0", "remove first", "select 999",
                                               "add 1001"}));
}

TEST(ValueLists, DoubleClickSelectsTheSameIndexInTheOtherListOfThePair) {
  logging::ValueLists lists;
  for (int i = 0; i < 1001; ++i) {
    lists.list3.Add("m" + std::to_string(i));
    lists.list4.Add("a" + std::to_string(i));
  }
  lists.list3.Select(500);
  // Selecting in list3 alone does not move list4; the selection is carried over by this call, from
  // its first argument to its second.
  logging::ValueLists::FollowSelection(lists.list3, lists.list4);
  EXPECT_EQ(lists.list4.Selected(), 500);
  // list4 now has 1000 entries against 1001 in list3, so the same index would name different log
  // events. The selection made next in list4 is therefore not passed on, and list3 stays at 500.
  lists.list4.RemoveFirst();  // the pair no longer matches: nothing follows
  lists.list4.Select(3);
  logging::ValueLists::FollowSelection(lists.list4, lists.list3);
  EXPECT_EQ(lists.list3.Selected(), 500);
}

// ---------------------------------------------------------------------------------------------
// Texts

TEST(NameLogDirectory, TheRealDirectoryAndFilesInPlaceOfTheWrittenOnes) {
  const std::string dir = "/home/ann/tavlor1/logg";
  struct Case {
    const char* text;
    std::string named;
  };
  // Three things are replaced: the directory, the separator behind it and the spelling of a known
  // log file, where ADCX.LOG and ADCx.LOG both become adcx.log. A full stop after the name stays
  // in the sentence. Behind an unknown name such as other.txt only the directory changes, so its
  // backslash remains.
  const Case cases[] = {
      {"AD-Channel 0  has prepared logging to file \\tavlor1\\logg\\ADC0.LOG.",
       "AD-Channel 0  has prepared logging to file " + dir + "/adc0.log."},
      {"file \\tavlor1\\logg\\ADCX.LOG. Use", "file " + dir + "/adcx.log. Use"},
      {"file \\tavlor1\\logg\\ADCx.LOG.", "file " + dir + "/adcx.log."},
      {"in directory \\tavlor1\\logg \nExit", "in directory " + dir + " \nExit"},
      {"\\tavlor1\\logg\\MasterAD.log", dir + "/MasterAD.log"},
      {"\\tavlor1\\logg\\other.txt", dir + "\\other.txt"},
      {"no directory here", "no directory here"},
  };
  for (const Case& c : cases) EXPECT_EQ(logging::NameLogDirectory(c.text, dir), c.named);
}

// ---------------------------------------------------------------------------------------------
// The Masterfile

class Composer : public ::testing::Test {
 protected:
  // A start on 5/20/96 at `time` with `value`, `stepSeconds` a step, 2 steps a log time.
  void Activate(const char* time, const char* value, int stepSeconds) {
    // The three timing values have to agree, as the schedule uses both the step and the log time.
    // The log time is worked out here from stepsPerLogtime, so a test that wants another number of
    // steps must set it before calling Activate.
    world.timing.stepTimeNumber = stepSeconds;
    world.timing.stepSeconds = stepSeconds;
    world.timing.logTimeSeconds = stepSeconds * world.timing.stepsPerLogtime;
    Enter(ComposerField::StartDate, "5/20/96");
    Enter(ComposerField::StartTime, time);
    Enter(ComposerField::StartUnitValue, value);
    // A new Masterfile is demanded, so a second call in one test needs list1 cleared first; with
    // composed entries in it the same click would only move the start time. A fatal assertion in a
    // helper leaves the helper alone, and the calling test runs on.
    ASSERT_EQ(masterfile().ActivateInitial(now).kind, ActivateResult::Kind::NewMasterfile);
  }
  ComposeResult Compose(const char* date, const char* time, const char* value) {
    // The three fields are stored in the Masterfile one by one, and the click takes them from
    // there without arguments. A field that refuses its text leaves the value stored before, and
    // the ramp then goes to that point.
    Enter(ComposerField::NextDate, date);
    Enter(ComposerField::NextTime, time);
    Enter(ComposerField::NextUnitValue, value);
    return masterfile().ClickAddToMaster();
  }
  // The first worked example: 20 at 10:00:00 AM, then 30 at 10:10:00 AM, a step a minute.
  void ElevenEntries() {
    // The start entry and ten steps of one minute each, rising by 1, make eleven entries: entry n
    // has the value 19 + n and is due at 10:00 plus n - 1 minutes. The expected values in the
    // logger tests follow from this.
    Activate("10:00:00 AM", "20", 60);
    Compose("5/20/96", "10:10:00 AM", "30");
  }
  logging::Masterfile& masterfile() { return world.system.masterfile; }
  // A field's rule on its text, its result taken, as the composer does on leaving the field.
  channels::FieldResult Enter(ComposerField field, const std::string& text) {
    // Tests that do not name a time use the fixture's `now`, which stands for the computer's clock
    // in the rules that fall back to today or to the current time.
    return Enter(field, text, now);
  }
  channels::FieldResult Enter(ComposerField field, const std::string& text,
                              const LocalDateTime& at) {
    return logging::EnterComposerField(masterfile(), field, text, at);
  }

  // A test may change this before it activates. The world below is built from kMorning and does
  // not follow such a change.
  LocalDateTime now = kMorning;
  testsupport::LoggingWorld world{kMorning};
};

TEST_F(Composer, ARampFillsOneEntryPerStep) {
  Activate("10:00:00 AM", "20", 60);
  // Activation may have written to the output too; clearing the record here leaves only what the
  // composition writes.
  world.daWrites.clear();
  ComposeResult result = Compose("5/20/96", "10:10:00 AM", "30");
  // The start entry keeps its number form with blanks, while the ramp entries are bare numbers.
  // Ten minutes at 60 s a step give 10 steps, and (30 - 20) / 10 makes each of them 1.
  EXPECT_EQ(world.Read(kMasterFile),
            " 20 \r\n21\r\n22\r\n23\r\n24\r\n25\r\n26\r\n27\r\n28\r\n29\r\n30\r\n");
  // The count takes in the start entry and `added` does not, so the two differ by one after the
  // first ramp.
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
  // The ramp goes to the file and not to the list, which still shows the start entry alone. Its
  // Data() value of Composed is the sign that entries exist; the number of entries is in
  // masterStepCount.
  EXPECT_EQ(world.system.lists.list1.Entries(), std::deque<std::string>{"20"});
}

TEST_F(Composer, HalfAStepGivesNoEntryAndStretchesTheInterval) {
  Activate("10:00:00 AM", "20", 60);
  // 630 s at 60 s a step are 10.5 steps, cut to 10. The span is then shared among those ten, 630 /
  // 10 = 63 s, so the last entry falls on the time asked for and not half a minute before it.
  EXPECT_EQ(Compose("5/20/96", "10:10:30 AM", "30").added, 10);
  EXPECT_EQ(world.global.masterStepCount, 11);
  EXPECT_DOUBLE_EQ(masterfile().stepInterval->InSeconds(), 63);
  EXPECT_EQ(masterfile().LastTimeText(), "10:10:30 AM");
}

TEST_F(Composer, ASpanShorterThanAStepAppendsNothing) {
  Activate("10:00:00 AM", "20", 60);
  ComposeResult result = Compose("5/20/96", "10:00:30 AM", "30");
  // 30 s at 60 s a step is half a step and is cut to none. The file and the count stay as they
  // were, and the help text is the one without a number of items.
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
  // With no entry counted the click is ignored without a word: `ran` is false and the help text is
  // absent, which is not the same as an empty one.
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
  // The same click that made the Masterfile now moves its start, because entries have been
  // composed. The start fields are entered first, since the click reads the stored date and time.
  ActivateResult result = masterfile().ActivateInitial(now);
  EXPECT_EQ(result.kind, ActivateResult::Kind::NewStarttime);
  EXPECT_EQ(core::DateText(masterfile().nextDate), "5/21/96");
  // Eleven steps of one minute from the new start at 8:00 give 8:11, while the last entry itself
  // is due at 8:10. The last point is moved to the same time.
  EXPECT_EQ(core::TimeOfDayText(masterfile().nextTime), "8:11:00 AM");  // a step after the last
  EXPECT_EQ(masterfile().LastDateText(), "5/21/96");
  EXPECT_EQ(masterfile().LastTimeText(), "8:11:00 AM");
  // Entries are stored without times, so a new start needs no change to the file or the count;
  // only the schedule moves, with the first step and the first log event both due at the new
  // start.
  EXPECT_EQ(world.Read(kMasterFile), file);
  EXPECT_EQ(world.global.masterStepCount, 11);
  EXPECT_EQ(world.system.state.nextStepTime.Time(), ExactTime(Point(At(8, 0, 0, 21))));
  EXPECT_EQ(world.system.state.nextLogTime, ExactTime(Point(At(8, 0, 0, 21))));
}

TEST_F(Composer, ANewMasterfileEmptiesTheLogDirectory) {
  ElevenEntries();
  // A file that is no log of the program is put there as well, to show that a new Masterfile
  // clears the directory as a whole and not just a list of known names.
  world.Write("notes.txt", "x");
  world.Write(kChannel0LogFile, "1\r\n");
  world.global.loggerRunning = true;
  // While the logger runs the click is ignored, so the log files of a run cannot be cleared from
  // under it.
  EXPECT_EQ(masterfile().ActivateInitial(now).kind, ActivateResult::Kind::Ignored);
  // The logger start empties list1; stopped before the first step, the next click starts anew.
  world.system.lists.list1.Clear();
  world.global.loggerRunning = false;
  ActivateResult result = masterfile().ActivateInitial(now);
  // The count is still 11 at this point, so it is the empty list1 and not the count that makes the
  // click start a new Masterfile. The count is then set back to 1 for the start entry, written
  // anew from the stored fields.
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
  // Entries are counted from 1, so number 12 is the first past the end. It is reported as
  // Exhausted, a kind of its own, which lets the logger tell a used-up file from an empty or
  // unreadable one.
  EXPECT_EQ(masterfile().ReadMasterEntry(12).kind, MasterEntry::Kind::Exhausted);
}

TEST_F(Composer, RampValuesAreCutToDigits) {
  world.global.digits = 4;
  Activate("10:00:00 AM", "0", 60);
  Compose("5/20/96", "10:03:00 AM", "1");
  // Thirds of 1 are cut and not rounded: 0.666... becomes 0.66, never 0.67. The last entry is the
  // typed end value itself, so the cutting does not add up over the ramp.
  EXPECT_EQ(world.Read(kMasterFile), " 0 \r\n0.33\r\n0.66\r\n1\r\n");
}

TEST_F(Composer, ReloadShowsTheFileAsNumbersAndKeepsTheLast1001) {
  ElevenEntries();
  world.daWrites.clear();
  // Before the reload the list held only the start entry. Now the file is read back line by line
  // and " 20 " appears as the number 20, without its blanks.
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
  // 1500 lines go through the same trim as single adds: 1500 - 1001 = 499 are dropped, so the list
  // starts with 500. The selection is again at 999, where the last trim left it.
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
    // A date that cannot be read also resets the next date. Yesterday's date falls back to today
    // as well, but it is a readable date and leaves the next date alone.
    EXPECT_EQ(update.nextDateReset.has_value(), std::string(c.text) == "garbage");
  }
  world.global.loggerRunning = true;
  EXPECT_EQ(Enter(ComposerField::StartDate, "5/30/96").locked, true);
  EXPECT_EQ(Enter(ComposerField::StartDate, "5/30/96").show, "5/20/96");  // the stored date
}

TEST_F(Composer, TodayWithATwoDigitYearIsToday) {
  const LocalDateTime today{2026, 12, 22, 9, 0, 0};
  EXPECT_EQ(Enter(ComposerField::StartDate, "12/22/26", today).show, "12/22/26");
  // The field shows two digits of the year, so the stored day number is checked too: only it tells
  // 2026 from 1926.
  EXPECT_EQ(masterfile().startDate, core::DaysFromCivil(2026, 12, 22));
  EXPECT_EQ(Enter(ComposerField::StartDate, "12/22/2069", today).show, "12/22/26");  // no date
}

TEST_F(Composer, TimeAndValueFieldRules) {
  EXPECT_EQ(Enter(ComposerField::StartTime, "20:50").show, "8:50:00 PM");
  // A time that cannot be read falls back to the current time, 9:00 in this fixture, and a value
  // that cannot be read to 0.
  EXPECT_EQ(Enter(ComposerField::StartTime, "nonsense").show, "9:00:00 AM");
  EXPECT_EQ(Enter(ComposerField::StartUnitValue, "x").show, "0");
  EXPECT_EQ(Enter(ComposerField::StartUnitValue, "12.5").show, "12.5");
  // Without a Masterfile the next point is today, now, 0.
  EXPECT_EQ(Enter(ComposerField::NextDate, "5/30/96").show, "5/20/96");
  EXPECT_EQ(Enter(ComposerField::NextTime, "11:00").show, "9:00:00 AM");
  EXPECT_EQ(Enter(ComposerField::NextUnitValue, "7").show, "0");
  Activate("10:00:00 AM", "20", 60);
  // The start value is already in the file once the Masterfile exists, so the field locks. The
  // next fields open at the same moment and from here on keep what is typed.
  EXPECT_EQ(Enter(ComposerField::StartUnitValue, "5").locked, true);
  EXPECT_EQ(Enter(ComposerField::NextDate, "5/30/96").show, "5/30/96");
  // After an accepted date the fallback is that date and no longer today. The same holds for the
  // time below: 25:00 leaves 8:50:00 PM in place.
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
  // The first case passes through 0.1 - 0.1, where binary arithmetic can leave a tiny remainder in
  // place of 0, which would be written as a long or exponential number. Steps of a third show the
  // other side: they have no short decimal and are cut, 1.6666 and not 1.6667.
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
    // Activate wants a new Masterfile each time, and the composed data left in list1 by the case
    // before would turn the click into a move of the start time.
    world.system.lists.list1.Clear();
    world.Write(kMasterFile, "");
    Activate("10:00:00 AM", c.from, 60);
    Compose("5/20/96", "10:03:00 AM", c.to);
    std::vector<std::string> lines = world.Lines(kMasterFile);
    ASSERT_EQ(lines.size(), 4u) << c.from;
    // The first line is the start entry in its number form and is left out; the other three are
    // compared as text, since the noise would only be visible there.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), c.entries) << c.from;
  }
}

// A ramp beyond what a Masterfile takes is refused at once rather than written for minutes.
TEST_F(Composer, ARampBeyondTheLargestMasterfileIsRefused) {
  Activate("10:00:00 AM", "20", 1);
  ComposeResult result = Compose("12/31/96", "10:00:00 AM", "30");  // 19 million steps
  // The span is 225 days of 86,400 s, so 19,440,000 steps of one second, against a largest
  // Masterfile of 10,000,000 entries. The refusal comes before anything is written, and count and
  // file are those of the start entry.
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
  // From 10:00:10 on 5/20 to 3:46:40 on 9/13 there are 9,999,990 s. Alone that would fit, but with
  // the 11 entries held it makes 10,000,001.
  EXPECT_EQ(result.added, 0);
  EXPECT_EQ(result.helpText,
            "Cannot add 9999990 items: MasterAD.log holds at most 10000000 values.");
  EXPECT_EQ(world.global.masterStepCount, 11);
  const std::string after = world.Read(kMasterFile);
  EXPECT_TRUE(after == held) << after.size() << " bytes";  // not the file itself: it may be huge
  // The last point has to stay where it was, because the next ramp starts from it. Had it moved
  // with the refused one, the following entries would begin at a time and value that are not in
  // the file.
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
  // The cases build on one another and must stay in this order. 9,999,995 + 6 is one too many and
  // changes nothing; 5 steps from the same last point fill the file exactly to 10,000,000; after
  // that a single step is refused.
  const Case cases[] = {
      {"10:00:16 AM", 6, kMost - 5, false},
      {"10:00:15 AM", 5, kMost - 5, true},
      {"10:00:16 AM", 1, kMost, false},
  };
  // The limit is checked against this count and not against the lines of the file, which holds
  // only eleven here.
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
  // The missing line end is written first; without it the file would hold "5541". The ramp goes
  // from the last point in memory, 20 at 10:00, to 62 in two steps of 21, so the 55 typed into the
  // file has no part in it.
  EXPECT_EQ(world.Read(kMasterFile), " 20 \r\n55\r\n41\r\n62\r\n");
}

// A next value at the edge of the numbers: the ramp's entries stay numbers, and a ramp whose
// step is no number is refused.
TEST_F(Composer, HugeNextValuesGiveNoInfiniteEntries) {
  Activate("10:00:00 AM", "20", 60);
  // Set after the activation, so the start entry is not affected. The number of digits also goes
  // into the expected last line below.
  world.global.digits = 11;
  ComposeResult result = Compose("5/20/96", "10:10:00 AM", "1e308");
  EXPECT_EQ(result.added, 10);
  const std::vector<std::string> lines = world.Lines(kMasterFile);
  ASSERT_EQ(lines.size(), 11u);
  for (const std::string& line : lines) {
    // A line that cannot be read as a number becomes NAN and fails this check too, so the test
    // catches both infinite entries and unreadable ones.
    EXPECT_TRUE(std::isfinite(core::ReadNumber(line).value_or(NAN))) << line;
  }
  EXPECT_EQ(lines.back(), core::ValueText(1e308, 11));  // ends at the typed value, as cut
  // From 1e308 to -1e308 is a span of 2e308, more than a double can hold, so the field keeps the
  // value it had. -1e307 is accepted because its span of 1.1e308 is still a number.
  EXPECT_EQ(Enter(ComposerField::NextUnitValue, "-1e308").show, core::NumberText(1e308));
  EXPECT_EQ(masterfile().nextValue, 1e308);
  EXPECT_EQ(Enter(ComposerField::NextUnitValue, "-1e307").show, "-1e307");
}

// ---------------------------------------------------------------------------------------------
// The logger

class LoggerRun : public Composer {
 protected:
  TickResult Tick(const LocalDateTime& at) {
    // The start has to be tested before the tick, since the step depends on the state this call
    // sets. In the other order the first tick after the start would still count as waiting.
    world.system.logger.StartReached(at);
    return world.system.logger.LoggerTick(at, world.global.loggerRunning);
  }
  // This needs composed entries: with the start entry alone StartLogger does not start, and the
  // assertion fails.
  void Start() { ASSERT_TRUE(world.system.logger.StartLogger().started); }
  // One tick a second from `from` to `to`; the steps that took an entry, as tick time and entry.
  std::vector<std::pair<std::string, std::string>> RunSeconds(const LocalDateTime& from,
                                                              const LocalDateTime& to) {
    std::vector<std::pair<std::string, std::string>> steps;
    // Both ends are included, so a step due in the last second is still taken.
    for (std::int64_t s = Point(from).WholeSeconds(); s <= Point(to).WholeSeconds(); ++s) {
      TickResult result = Tick(core::CivilFromSeconds(s));
      lastTick = result;
      // The time noted is that of the tick and not the time the step was due, so a late step shows
      // its delay. Ticks that end as Empty or Exhausted leave nothing in the result.
      if (result.step.kind == StepOutcome::Kind::Entry)
        steps.emplace_back(core::TimeText(TimePoint::FromSeconds(s)), result.step.masterValueText);
    }
    return steps;
  }
  using Steps = std::vector<std::pair<std::string, std::string>>;
  TickResult lastTick;
};

TEST_F(LoggerRun, TheStartSecondItselfDoesNotCount) {
  ElevenEntries();
  Start();
  // The first step is due at 10:00:00 but is taken a second later, as the start must have passed.
  // The second is still due at 10:01:00: the schedule counts from the start and not from the tick
  // that took the step.
  EXPECT_EQ(RunSeconds(At(9, 59, 0), At(10, 2, 0)), (Steps{{"5/20/96 10:00:01 AM", "20"},
                                                           {"5/20/96 10:01:00 AM", "21"},
                                                           {"5/20/96 10:02:00 AM", "22"}}));
}

TEST_F(LoggerRun, ALateStartCatchesUpOneStepPerTick) {
  ElevenEntries();
  Start();
  // By 10:05:30 six steps are due, those of 10:00 to 10:05. They are taken one a tick until
  // 10:05:35, none being skipped, and the seventh then waits for its own time at 10:06.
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

TEST_F(LoggerRun, BeforeTheStartTheOutputWaitsInLavender) {
  ElevenEntries();
  Start();
  TickResult early = Tick(At(9, 30, 0));
  EXPECT_EQ(early.output, logging::OutputState::AwaitingStart);
  EXPECT_EQ(core::TimeText(early.currentTime), "5/20/96 9:30:00 AM");
  EXPECT_EQ(core::TimeText(early.nextStepTime), "5/20/96 10:00:00 AM");
  EXPECT_EQ(early.step.kind, StepOutcome::Kind::None);
  // Until the start passes, channel 0 is left as it is. The first tick after it forces the channel
  // on, which shows in its log flag as well as in the result.
  EXPECT_FALSE(early.channelZeroForced);
  TickResult started = Tick(At(10, 0, 1));
  EXPECT_EQ(started.output, logging::OutputState::Locked);
  EXPECT_TRUE(started.channelZeroForced);
  EXPECT_EQ(world.table.logFlag[0], 1);
}

TEST_F(LoggerRun, AUsedUpMasterfileAsksForABackup) {
  ElevenEntries();
  Start();
  RunSeconds(At(10, 0, 0), At(10, 10, 0));
  EXPECT_EQ(world.system.state.masterValueText, "30");
  EXPECT_EQ(world.control.masterSetpoint, 30);
  // Two minutes are run to show that the reminder comes again at every step past the end, not just
  // at the first.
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
  // A used-up Masterfile does not switch anything off: the setpoint stays at the last entry and
  // the logger goes on running until it is stopped.
  EXPECT_EQ(world.control.masterSetpoint, 30);
  EXPECT_EQ(world.system.state.masterValueText, "30");
  EXPECT_EQ(world.Lines(kMasterValueLogFile).back(), "30");
  EXPECT_TRUE(world.global.loggerRunning);
}

TEST_F(LoggerRun, TheIntervalOfTheLastCompositionPacesTheSteps) {
  Activate("10:00:00 AM", "20", 60);
  Compose("5/20/96", "10:10:30 AM", "30");
  Start();
  Steps steps = RunSeconds(At(10, 0, 0), At(10, 3, 10));
  // 630 s in ten steps give 63 s a step, although 60 s was set. The steps are due at 10:00:00,
  // 10:01:03, 10:02:06 and 10:03:09, the first of them taken one second late because the start
  // second does not count.
  EXPECT_EQ(steps, (Steps{{"5/20/96 10:00:01 AM", "20"},
                          {"5/20/96 10:01:03 AM", "21"},
                          {"5/20/96 10:02:06 AM", "22"},
                          {"5/20/96 10:03:09 AM", "23"}}));
}

TEST_F(LoggerRun, TwoStepsALogTime) {
  Activate("10:00:00 AM", "0", 10);
  Compose("5/20/96", "10:01:00 AM", "6");
  Start();
  RunSeconds(At(10, 0, 0), At(10, 0, 35));
  // Steps come every 10 s and a log time is 20 s, so of the entries 0, 1, 2 and 3 taken up to
  // 10:00:35 the first and the third are logged. list1 gets an entry at every step, which makes
  // four there against two in list3.
  EXPECT_EQ(world.Lines(kMasterValueLogFile), (std::vector<std::string>{"0", "2"}));
  EXPECT_EQ(world.Lines(kMasterLogFile),
            (std::vector<std::string>{"5/20/96 10:00:01 AM", "5/20/96 10:00:20 AM"}));
  EXPECT_EQ(world.system.lists.list3.Entries(), (std::deque<std::string>{"0", "2"}));
  EXPECT_EQ(world.system.lists.list1.Count(), 4u);
}

TEST_F(LoggerRun, ALogEventAtMidnight) {
  // Every step becomes a log event, which puts one on midnight. This has to come before Activate,
  // where the log time is worked out.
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
  EXPECT_EQ(stamps[1], "5/21/96");
  std::vector<std::string> records = world.Lines(kChannelsLogFile);
  ASSERT_EQ(records.size(), 2u);
  // The date alone has 7 characters and is padded with 21 blanks, so the value still starts at 28.
  // The entry is 246: the ramp rises by 1 a minute from 245 at 11:59 PM, and midnight is its
  // second step.
  EXPECT_EQ(records[1], "5/21/96" + std::string(21, ' ') + "246" + std::string(11, ' ') + "243.75" +
                            std::string(8, ' ') + " 0 ");
  EXPECT_EQ(world.Lines(kChannel0LogFile), (std::vector<std::string>{"243.75", "243.75"}));
}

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
  // Selecting channel 3 records channels 0 to 3, so with the time and the Masterfile value there
  // are six fields. This timestamp has 19 characters and so 9 blanks to reach 28. The 0 of channel
  // 0 brings its own blanks, which count toward the 14 of its column.
  EXPECT_EQ(records[1], "5/20/96 10:02:00 AM" + std::string(9, ' ') + "22" + std::string(12, ' ') +
                            " 0 " + std::string(11, ' ') + "1" + std::string(13, ' ') + "2.25" +
                            std::string(10, ' ') + "3");
  // The list shows the zero without the blanks it has in the files.
  EXPECT_EQ(world.system.lists.list4.Entries(), (std::deque<std::string>{"0", "0"}));
}

TEST_F(LoggerRun, AFullPairOfLogListsDropsItsFirstEntries) {
  ElevenEntries();
  Start();
  for (int i = 0; i < 1001; ++i) {
    world.system.lists.list3.Add("old");
    world.system.lists.list4.Add("old");
  }
  // list3 is already full, so this add drops one "old" and leaves both lists at 1001. Each is then
  // full when the first log event adds to it, and both must drop an entry to stay paired by index.
  world.system.lists.list3.Add("first");  // the trim keeps 1001
  RunSeconds(At(10, 0, 0), At(10, 0, 1));
  EXPECT_EQ(world.system.lists.list3.Count(), 1001u);
  EXPECT_EQ(world.system.lists.list4.Count(), 1001u);
  EXPECT_EQ(world.system.lists.list3.Entries().back(), "20");
  EXPECT_EQ(world.system.lists.list3.Entries().front(), "old");
}

TEST_F(LoggerRun, StartingWithoutComposedEntriesDoesNothing) {
  Activate("10:00:00 AM", "20", 60);
  logging::StartResult result = world.system.logger.StartLogger();
  // One entry in the file is not enough to start; a ramp has to be composed first. The refusal is
  // silent and comes before any change, so the running flag, the graph source and list2 are as
  // they were.
  EXPECT_FALSE(result.started);
  EXPECT_TRUE(result.helpText.empty());
  EXPECT_FALSE(world.global.loggerRunning);
  EXPECT_FALSE(world.system.graph.graphSource);
  EXPECT_FALSE(world.system.lists.list2.Enabled());
}

TEST_F(LoggerRun, StartForcesTheLinkAndEmptiesTheStepLists) {
  ElevenEntries();
  // The reload fills list1 with the eleven entries, so that the start has something to empty.
  // During the run the list is filled again, one entry a step.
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

TEST_F(LoggerRun, StopAndStartAgainContinuesWithTheNextEntry) {
  ElevenEntries();
  Start();
  RunSeconds(At(10, 0, 0), At(10, 1, 0));
  logging::StopResult stopped = world.system.logger.StopLogger();
  EXPECT_EQ(stopped.mode, logging::LoggerMode::Manual);
  EXPECT_FALSE(world.global.loggerRunning);
  EXPECT_EQ(world.system.lists.list1.Count(), 2u);
  // The step of 10:02:00 falls in this stretch and is not taken, nor is it counted as done.
  EXPECT_EQ(RunSeconds(At(10, 1, 1), At(10, 2, 30)), Steps{});
  Start();
  EXPECT_TRUE(world.system.lists.list1.Empty());
  // Step numbers count from 1 and name the next entry to take. Entries 20 and 21 are used, so 3 is
  // next, and stopping does not set it back.
  EXPECT_EQ(world.system.state.stepNumber, 3);
  // Step 3 was due at 10:02:00 and is taken late, at the first tick after the restart. Step 4 is
  // due at 10:03:00 itself, but a tick takes one step only, so it follows a second later.
  EXPECT_EQ(RunSeconds(At(10, 3, 0), At(10, 3, 1)),
            (Steps{{"5/20/96 10:03:00 AM", "22"}, {"5/20/96 10:03:01 AM", "23"}}));
}

TEST_F(LoggerRun, AMasterfileEmptiedOrDeletedWhileLoggingGivesEmptySteps) {
  ElevenEntries();
  Start();
  RunSeconds(At(10, 0, 0), At(10, 0, 1));
  world.Write(kMasterFile, "");
  TickResult emptied = Tick(At(10, 1, 0));
  EXPECT_EQ(emptied.step.kind, StepOutcome::Kind::Empty);
  // An empty file that can be opened gives an empty step without a message; a deleted one gives
  // the reason from the system. In both cases the value and the setpoint stay at 20.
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
  // The real file is moved aside rather than deleted, so its entries are there to be followed
  // again at the end.
  ASSERT_EQ(std::rename(master.c_str(), kept.c_str()), 0);
  const struct {
    const char* name;
    int (*put)(const char* path);
  } cases[] = {
      {"a pipe nobody writes to", [](const char* path) { return ::mkfifo(path, 0644); }},
      {"a device", [](const char* path) { return ::symlink("/dev/null", path); }},
  };
  int minute = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.put(master.c_str()), 0);
    TickResult result = Tick(At(10, minute++, 0));
    EXPECT_EQ(result.step.kind, StepOutcome::Kind::Empty);
    EXPECT_EQ(result.step.helpText, "Cannot open " + master + ": Invalid argument");
    EXPECT_EQ(world.system.lists.list1.Data(), logging::ListData::None);
    EXPECT_EQ(world.control.masterSetpoint, 20);
    // Removing a symbolic link takes away the link and not the device it points to. The name must
    // be free again before the next case, and before the file is moved back.
    ASSERT_EQ(std::remove(master.c_str()), 0);
  }
  ASSERT_EQ(std::rename(kept.c_str(), master.c_str()), 0);
  TickResult back = Tick(At(10, minute, 0));
  EXPECT_EQ(back.step.kind, StepOutcome::Kind::Entry);
  // Steps 2 and 3 met the pipe and the device and were used up there. At 10:03 the logger
  // therefore reads entry 4, which is 23, and does not go back to 21.
  EXPECT_EQ(back.step.masterValueText, "23");
  EXPECT_FALSE(back.step.helpText);
  EXPECT_EQ(world.control.masterSetpoint, 23);
}

TEST_F(LoggerRun, AnEntryThatIsNoNumberKeepsTheSetpoint) {
  ElevenEntries();
  world.Write(kMasterFile, " 20 \r\nabc\r\n-5\r\n");
  Start();
  RunSeconds(At(10, 0, 0), At(10, 2, 0));
  // With two steps a log time the steps 1 and 3 are logged, so "abc" at step 2 is not in this
  // file. The -5 is logged as written although the output is held at 0.
  EXPECT_EQ(world.Lines(kMasterValueLogFile), (std::vector<std::string>{"20", "-5"}));
  EXPECT_EQ(world.control.masterSetpoint, 0);  // a negative entry sets 0
  EXPECT_EQ(world.system.lists.list1.Entries(), (std::deque<std::string>{"20", "abc", "-5"}));
}

// An entry that gives no setpoint ("240 24" is two numbers, not one) is named with its file and
// line, and the log event of its step records the setpoint the output still follows, in every
// file and list of the event alike, one line an event.
TEST_F(LoggerRun, ALogEventOfAnEntryThatGivesNoSetpointRecordsTheSetpointKept) {
  world.timing.stepsPerLogtime = 1;
  world.table.SelectLogChannel(1);
  ElevenEntries();
  world.Write(kMasterFile, " 20 \r\n240 24\r\n-5\r\nnan\r\n\r\n1e3\r\njunk\r\n");
  Start();
  std::vector<std::string> help;
  // The first tick is at 10:00:01 because the start second does not count; the others fall on the
  // full minute. Each minute takes one line of the file.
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
  // The lambda runs one tick and keeps its help text, with "-" for none, so silent steps are
  // checked in the same list as those that speak.
  auto stepAt = [&](int minute, int second) {
    TickResult result = Tick(At(10, minute, second));
    help.push_back(result.step.helpText.value_or("-"));
  };
  stepAt(0, 1);
  stepAt(1, 0);
  stepAt(2, 0);
  stepAt(3, 0);
  // Just one write to this file fails. Steps 1, 3, 5 and 7 are log events, so the fault hits step
  // 5 at 10:04. Step 6 writes no log and stays silent, and the message that all is well has to
  // wait for step 7.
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
  EXPECT_EQ(world.control.masterSetpoint, 26);
}

TEST_F(LoggerRun, TheStateByName) {
  Activate("10:00:00 AM", "20", 60);
  Compose("5/20/96", "10:10:30 AM", "30");
  Start();
  RunSeconds(At(10, 0, 0), At(10, 1, 3));
  auto value = [&](std::string_view name) {
    // A name that is not known becomes "?", which matches none of the expected values, so a
    // renamed state fails its own check.
    return logging::LogStateValue(world.system, world.global, name).value_or("?");
  };
  EXPECT_EQ(value("StartReached"), "true");
  EXPECT_EQ(value("StepNumber"), "3");
  // Two steps of 63 s after 10:00:00, which is the due time of step 3, the step number shown
  // above.
  EXPECT_EQ(value("NextStepTime"), "5/20/96 10:02:06 AM");
  EXPECT_EQ(value("NextLogTime"), "5/20/96 10:02:03 AM");  // step 1 plus one log time
  EXPECT_EQ(value("MasterValueText"), "21");
  EXPECT_EQ(value("MasterStepCount"), "11");
  EXPECT_EQ(value("StepInterval"), "63");
  EXPECT_EQ(value("GraphSource"), "true");
  EXPECT_EQ(value("LogDirectory"), world.base.Path() + "/tavlor1/logg");
  EXPECT_FALSE(logging::LogStateValue(world.system, world.global, "Nothing"));
  // The nine names are those read above, so a state added without a check here is noticed.
  EXPECT_EQ(logging::LogStateNames().size(), 9u);
}

TEST_F(LoggerRun, ModeLocksByState) {
  struct Case {
    bool running;
    int count;
    bool startDate, stepTime, setpoint, nextDate;  // locked
    bool activateHidden;
  };
  // Without entries only the start fields are open. One entry locks them and opens the next
  // fields; a composed ramp opens the start date and time again for a move, but not the step time,
  // which the entries are based on. While the logger runs the next fields stay open.
  const Case cases[] = {
      {true, 11, true, true, true, false, true},
      {false, 0, false, false, false, true, false},
      {false, 1, true, true, true, false, true},
      {false, 11, false, true, true, false, false},
  };
  for (const Case& c : cases) {
    world.global.loggerRunning = c.running;
    world.global.masterStepCount = c.count;
    // Set anew for every row, as a row that hides the button changes this action to Hidden and
    // would otherwise decide the result of the row after it.
    masterfile().activateAction = logging::ActivateAction::NewStarttime;
    logging::ModeLocks locks = world.system.logger.ApplyModeColours(c.running);
    // A field without a lock in the result gives no value, which equals neither true nor false, so
    // a forgotten field fails its check instead of passing as unlocked.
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
    EXPECT_EQ(masterfile().activateAction == logging::ActivateAction::Hidden, c.activateHidden);
    EXPECT_EQ(locks.outputLocked, !c.running);
  }
}

TEST_F(LoggerRun, TheLogStepTracesChannelZeroOnTheGraph) {
  world.table.channels[0].unitText = channels::UnitText::Text("150");
  ElevenEntries();
  std::vector<logging::PlotSegment> segments;
  int clears = 0;
  const core::Connection traced = world.system.graph.onSegment.Connect(
      [&](const logging::PlotSegment& s) { segments.push_back(s); });
  const core::Connection cleared = world.system.graph.onClear.Connect([&] { ++clears; });
  Start();
  RunSeconds(At(10, 0, 0), At(10, 10, 0));
  // Loaded on the first point: 60 s steps across 11 entries.
  EXPECT_DOUBLE_EQ(world.system.graph.scale.scaleWidth, 660);
  EXPECT_DOUBLE_EQ(world.system.graph.scale.scaleTop, 650);
  // Eleven steps with two to a log time give log events at steps 1, 3, 5, 7, 9 and 11. Each draws
  // one segment 60 wide, so the sixth ends at 360, well within the width of 660, and the graph is
  // not cleared.
  ASSERT_EQ(segments.size(), 6u);  // one a log event
  EXPECT_DOUBLE_EQ(segments[0].fromX, 0);
  EXPECT_DOUBLE_EQ(segments[0].toX, 60);
  EXPECT_DOUBLE_EQ(segments[0].toY, 150);
  EXPECT_DOUBLE_EQ(segments[5].toX, 360);
  EXPECT_EQ(clears, 0);
  logging::ScaleReadout readout = world.system.graph.ShowGraphScale();
  EXPECT_EQ(readout.currentX, "360");
  EXPECT_EQ(readout.bottom, "0");
}

TEST(GraphStep, StepSecondsCutByTensToAtMost99) {
  // A step time that is no finite number ends too, with the widest step.
  const std::pair<double, double> cases[] = {
      {3600, 36}, {60, 60}, {100, 10}, {99, 99}, {2, 2}, {HUGE_VAL, 99}, {std::nan(""), 99}};
  // 3600 is divided by ten twice, 360 and then 36, while 99 is not divided at all. Infinity
  // divided by ten stays infinite, so a plain loop would never end on it; that value and NaN both
  // give 99.
  for (auto [seconds, step] : cases) EXPECT_EQ(logging::GraphStep(seconds), step) << seconds;
}

TEST(GraphPlot, AFileOfThirtyHourlyItemsWrapsBeforeItem27) {
  testsupport::LoggingWorld world{kMorning};
  ASSERT_FALSE(world.system.Start());  // the log directory
  logging::GraphPlot& graph = world.system.graph;
  channels::Channel channel0;  // reduction 0, multiplicator 1, offset 0: 0..10
  // A step of 3600 s becomes 36 units, and 24 of them make the width of 864. The height is
  // negative because it is measured from the top, 10, down to 0.
  graph.SetupGraphScale(3600, 24, channel0);
  EXPECT_EQ(graph.scale.scaleWidth, 864);
  EXPECT_EQ(graph.scale.scaleTop, 10);
  EXPECT_EQ(graph.scale.scaleHeight, -10);
  std::string file;
  for (int item = 1; item <= 30; ++item) file += std::to_string(item) + "\r\n";
  world.Write("adc0.log", file);
  std::vector<logging::PlotSegment> segments;
  int clears = 0;
  auto sink = [&](const logging::PlotSegment& segment) { segments.push_back(segment); };
  const core::Connection cleared = graph.onClear.Connect([&] { ++clears; });
  logging::FilePlot plot = graph.PlotFile(world.system.directory, "adc0.log", 36, sink);
  EXPECT_EQ(plot.items, 30);
  // The first item only sets the pen down, so segment i joins items i + 1 and i + 2 and ends at x
  // = 36 x (i + 1).
  ASSERT_EQ(segments.size(), 29u);
  EXPECT_EQ(segments[23].toX, 864);  // item 25 on the right edge
  EXPECT_EQ(segments[24].toX, 900);  // item 26 beyond it
  // The edge is tested before a segment is drawn, by where the pen stands. At 864 it is on the
  // edge and still draws on to 900; only then is it beyond, so the graph is cleared once and item
  // 27 starts from the left.
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(segments[25].fromX, 0);  // item 27 from the left edge at the value of item 26
  EXPECT_EQ(segments[25].fromY, 26);
  EXPECT_EQ(segments[25].toX, 36);

  // One item only places the pen; two draw one segment from x = 0.
  for (auto [text, drawn] : {std::pair{"5\r\n", 0u}, {"5\r\n6\r\n", 1u}}) {
    segments.clear();
    // The pen position outlives a plot, so without this the second file would start where the
    // first one stopped.
    graph.scale.currentX = 0;
    world.Write("adc0.log", text);
    EXPECT_EQ(graph.PlotFile(world.system.directory, "adc0.log", 36, sink).items, drawn + 1);
    ASSERT_EQ(segments.size(), drawn);
  }
  EXPECT_EQ(segments[0].fromX, 0);
  EXPECT_EQ(segments[0].toX, 36);
}

}  // namespace
