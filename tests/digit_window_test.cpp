// The digit display: the text rendered into twelve glyph cells, and unloading by a click.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/PictureNames.h"
#include "support/ProgramFixture.h"
#include "tests/support/ProgramWindows.h"

using testsupport::DigitForm;

namespace {

class DigitWindowTest : public testsupport::ProgramTest {
 protected:
  DigitWindowTest() { program.Start(); }
  // The cells, left to right, as the numbers of the glyph strip.
  std::vector<int> Cells() {
    std::vector<int> cells;
    const std::string prefix = std::string(forms::picture::kDigitStrip) + ":";
    for (forms::Picture* cell : DigitForm(program).Picture1)
      cells.push_back(std::stoi(cell->PictureName().substr(prefix.size())));
    return cells;
  }
};

TEST_F(DigitWindowTest, TextIsRightAlignedIntoTheLastTwelveCells) {
  constexpr int _ = 19;  // a blank cell
  struct Case {
    const char* text;
    std::vector<int> cells;
  } cases[] = {
      {"243.75", {_, _, _, _, _, _, 2, 4, 3, 18, 7, 5}},
      {"-12,5", {_, _, _, _, _, _, _, 17, 1, 2, 18, 5}},
      {"ad. ch 0", {_, _, _, _, 10, 13, 18, _, 12, 16, _, 0}},
      {"123456789012345", {4, 5, 6, 7, 8, 9, 0, 1, 2, 3, 4, 5}},
      {"", {_, _, _, _, _, _, _, _, _, _, _, _}},
      {"ABCDEFgH", {_, _, _, _, 10, 11, 12, 13, 14, 15, _, 16}},
      // A character of several bytes is one character, shown blank.
      {"1234567890\xC3\xA9", {_, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, _}},
  };
  for (const Case& c : cases) {
    DigitForm(program).Text1.SetText(c.text);
    EXPECT_EQ(Cells(), c.cells) << c.text;
  }
}

TEST_F(DigitWindowTest, AClickOnTheFreeAreaUnloadsIt) {
  windows::Tavlor1& w = program.MainForm();
  w.unitLabel[0]->Click();
  windows::Digi& digi = DigitForm(program);
  ASSERT_TRUE(digi.Visible());
  digi.Click();
  EXPECT_FALSE(digi.Visible());
  EXPECT_EQ(digi.Caption(), "   D / A  Output  Channel  0");
  card.SetFixedCount(0, 8000);
  Tick();
  EXPECT_EQ(digi.Text1.Text(), "");  // it no longer follows channel 0
}

}  // namespace
