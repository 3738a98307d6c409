// The log files' number form, records and line items, and the texts that name the log
// directory.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "channels/ChannelTable.h"
#include "logging/LogLine.h"
#include "logging/LogRecords.h"
#include "logging/LogTexts.h"
#include "tests/support/MasterfileFixture.h"

namespace {

using testsupport::At;
using testsupport::Point;

// ---------------------------------------------------------------------------------------------
// Formats

TEST(NumberForm, BlankOrSignBeforeAndBlankAfter) {
  EXPECT_EQ(logging::NumberForm(20), " 20 ");
  EXPECT_EQ(logging::NumberForm(0), " 0 ");
  EXPECT_EQ(logging::NumberForm(-1.5), "-1.5 ");
  EXPECT_EQ(logging::NumberForm(0.5), " 0.5 ");
}

TEST(ColumnRecord, FieldsInColumnsOf14) {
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
  for (const Case& c : cases) EXPECT_EQ(logging::ColumnRecord(c.fields), c.record);
}

TEST(ChannelsRecord, ChannelFifteenAtColumn252) {
  channels::ChannelTable table;
  for (auto& channel : table.channels) channel.unitText = channels::UnitText::Text("1.5");
  table.channels[15].unitText = channels::UnitText::Text("99");
  std::string record = logging::ChannelsRecord(Point(At(20, 50, 0)), "245", table, 15);
  EXPECT_EQ(record.find("245"), 28u);
  EXPECT_EQ(record.size(), 252u + 2);
  EXPECT_EQ(record.substr(252), "99");
}

TEST(LineItem, TextUpToTheFirstCommaWithoutBlanks) {
  EXPECT_EQ(logging::LineItem(" 20 "), "20");
  EXPECT_EQ(logging::LineItem("21"), "21");
  EXPECT_EQ(logging::LineItem("  a b ,c"), "a b");
  EXPECT_EQ(logging::LineItem(",7"), "");
  EXPECT_EQ(logging::LineItem(""), "");
}

// The entry of a line is its item by the entry rule; only an item with a control character in
// it needs a text of its own, any other lies in the line.
TEST(LineEntry, TheEntryRuleOnTheItemOfALine) {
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
    std::string kept;
    const std::string_view entry = logging::LineEntry(line, kept);
    EXPECT_EQ(entry, logging::EntryText(logging::LineItem(line))) << '"' << line << '"';
    const bool inLine = entry.empty() || (entry.data() >= line.data() &&
                                          entry.data() + entry.size() <= line.data() + line.size());
    EXPECT_EQ(inLine, kept.empty()) << '"' << line << '"';
  }
}

// ---------------------------------------------------------------------------------------------
// Texts

TEST(NameLogDirectory, TheRealDirectoryAndFilesInPlaceOfTheWrittenOnes) {
  const std::string dir = "/home/ann/tavlor1/logg";
  struct Case {
    const char* text;
    std::string named;
  };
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

}  // namespace
