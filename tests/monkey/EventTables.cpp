/*
 * Supplies the fixed texts, ranges and control names that random events are built from. The lists
 * are made on first use and handed out by reference, which stays valid for later picks. RangeOf
 * links a field to its plausible entries by window and control name, and folds the per-channel
 * fields of the main window into three shared grid entries. Order and length of the lists matter,
 * as a pick is an index drawn modulo the size: one more text changes the events of a seed.
 */
#include "tests/monkey/EventTables.h"

#include <array>

#include "windows/Tavlor1.h"

namespace monkey {

namespace {

using namespace std::string_literals;

// The fields with entries of their own kind; other fields take numbers of any size.
constexpr std::array<FieldRange, 24> kFieldRanges = {{
    {"Tavlor1", "Text1", Flavour::Date, 0, 0, 0},
    {"Tavlor1", "Text10", Flavour::Date, 0, 0, 0},
    {"Tavlor1", "Text2", Flavour::Time, 0, 0, 0},
    {"Tavlor1", "Text11", Flavour::Time, 0, 0, 0},
    {"Tavlor1", "Text3", Flavour::Number, -50, 200, 2},
    {"Tavlor1", "Text12", Flavour::Number, -50, 200, 2},
    {"Tavlor1", "Text8", Flavour::Number, -50, 200, 2},
    {"Tavlor1", "Text4", Flavour::Number, 0, 60, 0},
    {"Tavlor1", "Text63", Flavour::Number, 0, 12, 1},
    {"Tavlor1", "Text64", Flavour::Number, 0, 10, 0},
    {"Tavlor1", "Text6", Flavour::Number, 0, 14, 0},
    {"Tavlor1", "Text5", Flavour::Number, 0, 200, 1},
    {"Tavlor1", "Text9", Flavour::Number, -1, 11, 3},
    {"Tavlor1", "Text7", Flavour::Number, -1, 11, 3},
    {"Scales", "Text1", Flavour::Number, -20, 20, 2},
    {"Scales", "Text2", Flavour::Number, -20, 20, 2},
    {"Scales", "Text3", Flavour::Number, -200, 200, 1},
    {"Scales", "Text4", Flavour::Number, -200, 200, 1},
    {"Tavlor1", "grid reduction", Flavour::Number, -1, 10, 2},
    {"Tavlor1", "grid multiplicator", Flavour::Number, -10, 200, 2},
    {"Tavlor1", "grid offset", Flavour::Number, -50, 50, 1},
    {"Limits", "Text1", Flavour::Number, 0, 400, 0},
    {"Limits", "Text2", Flavour::Number, 0, 120, 0},
    {"Limits", "Text3", Flavour::Number, -1, 11, 2},
}};

}  // namespace

const std::vector<std::string>& HostileTexts() {
  // The s suffix keeps zero bytes, at which a plain literal would end. Two entries are split
  // before a digit because the escape would swallow it: "\05" is one character, and "\xa91" is a
  // single, too large hex number.
  static const std::vector<std::string> texts = {
      "",
      " ",
      "   ",
      "abc",
      "1e308",
      "-1e308",
      "1e-320",
      "4.9e-324",
      "1.7976931348623157e308",
      "1e400",
      "-1e-400",
      "nan",
      "NaN",
      "-nan",
      "inf",
      "-inf",
      "Infinity",
      "99999999999999999999999999999999",
      "-99999999999999999999",
      std::string(400, '9'),
      "2147483648",
      "-2147483649",
      "9223372036854775808",
      "0x10",
      "0",
      "-0",
      "00",
      "0.1",
      "1e",
      "e5",
      ".",
      "-",
      "+",
      "+5",
      "1.2.3",
      "1,5",
      " 12 ",
      "\t5",
      "5\r\n",
      "\n",
      "1 2",
      "--1",
      "1e+308",
      "1E308",
      "2/30/1997",
      "13/1/2027",
      "2/29/2027",
      "2/29/2028",
      "0/0/0",
      "1/1/1970",
      "12/31/1969",
      "1/1/2069",
      "25:61",
      "99:99:99",
      "12:00 AM",
      "12:00:00 PM",
      "0:00:00",
      "24:00:00",
      "-1:00",
      "13 pm",
      "AM",
      std::string(2000, 'x'),
      "\x01\x02\x7f",
      "\0"s,
      "1\0"s
      "5",
      "\x1b[2J",
      "\xc3\xa9",
      "\xf0\x9f\x98\x80",
      "\xce\xa9"
      "1",
      "\xff\xfe",
      "\xc3",
      "%s%n%d",
      "\"quoted\"",
      "\\",
      "S8",
      "12",
      "S14",
  };
  return texts;
}

const FieldRange* RangeOf(const std::string& window, const std::string& name) {
  // The key takes the place of the field's name in the search, so one row of the table serves the
  // same column of every channel.
  std::string key = name;
  if (window == "Tavlor1") {
    for (const windows::ChannelControlNames& row : windows::kChannelControls) {
      if (name == row.reduction) key = "grid reduction";
      if (name == row.multiplicator) key = "grid multiplicator";
      if (name == row.offset) key = "grid offset";
    }
  }
  // The window has to match as well as the name: Text1 is a date in Tavlor1, -20 to 20 in Scales
  // and 0 to 400 in Limits.
  for (const FieldRange& range : kFieldRanges)
    if (window == range.window && key == range.name) return &range;
  return nullptr;
}

const std::vector<std::string>& FavouriteClicks() {
  // The lambda runs once and adds one name for each channel row, so the more rows there are, the
  // smaller the share of the fixed names.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list = {"Label76",  "Label62",  "Label44", "Label54",
                                     "Label137", "Label142", "Label64", "List1",
                                     "List2",    "List3",    "List4"};
    for (const windows::ChannelControlNames& row : windows::kChannelControls)
      list.emplace_back(row.number);
    return list;
  }();
  return names;
}

const std::vector<std::string>& FavouriteFields() {
  // These must be text boxes of Tavlor1, since the caller casts what it finds by these names. Each
  // also has a range above, so that its plausible entries fit the field.
  static const std::vector<std::string> names = {"Text1",  "Text2",  "Text3",  "Text4",  "Text10",
                                                 "Text11", "Text12", "Text63", "Text64", "Text8",
                                                 "Text7",  "Text5",  "Text9",  "Text6"};
  return names;
}

}  // namespace monkey
