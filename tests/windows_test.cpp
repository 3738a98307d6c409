/*
 * Checks the program's windows in two ways. The Layout tests build one window on its own and
 * compare its controls, texts and places with what it holds before any program runs. The other
 * tests start the whole program on a simulated card, act on it by clicks, typed text and ticks,
 * then read the windows, the shared state and the port accesses that were recorded. ProgramTest
 * does not call Start itself, so a test or its derived fixture has to do it first. Traffic hands
 * over the accesses and clears them, so a call whose result is dropped marks where the next check
 * begins.
 */
#include <gtest/gtest.h>

#include "forms/ListBox.h"
#include "support/ProgramFixture.h"
#include "tests/support/ProgramWindows.h"
#include "windows/ADhard.h"
#include "windows/Digi.h"
#include "windows/Tavlor1.h"

using testsupport::AboutForm;
using testsupport::CardForm;
using testsupport::OutputStageForm;

namespace {

using testsupport::ProgramTest;

// A sample of cells stands for the grid. Geometry is left, top, width, height, and the rows are
// 240 apart from 720 down, so channel 15 lies at 720 + 240 * 15 = 4320. Text29 and Text44 are the
// two ends of one column, Text45 and Text60 those of the next.
TEST(Layout, MainWindowGridAndCells) {
  windows::Tavlor1 window;
  EXPECT_EQ(window.Caption(),
            "Morlund Service   Masterfile_controlled AD/DA conversion.         March  1997   Ver. "
            "8Mz ISA ");
  EXPECT_EQ(window.Geometry(), (forms::Geometry{90, 780, 11895, 8055}));
  // Channel 15's row: top 4320, ending above the list headers at 4680.
  struct Cell {
    const char* name;
    forms::Geometry geometry;
    const char* text;
  } cells[] = {
      {"Label42", {6360, 4320, 255, 255}, "15"},
      {"Label98", {6960, 4320, 855, 255}, "Label98"},
      {"Text44", {8040, 4320, 615, 285}, "0"},
      {"Text60", {8880, 4320, 855, 285}, "1"},
      {"Text28", {9960, 4320, 495, 285}, "0"},
      {"Label16", {10680, 4320, 1095, 240}, "A/D 15"},
      {"Text20", {9960, 720 + 240 * 7, 495, 480}, "0"},
      {"Text29", {8040, 720, 615, 285}, "2"},
      {"Text45", {8880, 720, 855, 285}, "81.25"},
      {"Label132", {960, 120, 5175, 615}, "Current Time"},
      {"Text63", {1560, 3960, 1335, 285}, "386=5 486=2 "},
  };
  for (const Cell& cell : cells) {
    forms::Control* control = window.Find(cell.name);
    // Stops the test here, as the lines below use the pointer; the cell's name tells which row of
    // the table failed.
    ASSERT_NE(control, nullptr) << cell.name;
    EXPECT_EQ(control->Geometry(), cell.geometry) << cell.name;
    EXPECT_EQ(control->Text(), cell.text) << cell.name;
    EXPECT_EQ(control->Parent(), "Panel3D1") << cell.name;
  }
  EXPECT_EQ(window.numberLabel[15]->BackColor(), 0x0080FFFF);
  EXPECT_TRUE(window.numberLabel[15]->Border());
  EXPECT_EQ(window.unitLabel[15]->BackColor(), 0x00C0C0C0);
  EXPECT_EQ(window.Get<forms::Label>("Label132").Font(), (forms::Font{18, true}));
  EXPECT_EQ(window.Label48.Font(), (forms::Font{12, true}));
  // The period the window is built with. Start sets another one, 1000, which the start-up test
  // checks.
  EXPECT_EQ(window.Timer1.Interval(), 5000);
  EXPECT_TRUE(window.Timer1.Enabled());
  EXPECT_FALSE(window.Timer2.Enabled());
}

TEST(Layout, MainWindowHasEveryNamedControlAndMenu) {
  windows::Tavlor1 window;
  int labels = 0;
  // The comparison counts as 1 or 0, so the sum is the number of labels and controls of other
  // kinds add nothing.
  for (const auto& control : window.Controls())
    labels += control->Kind() == forms::ControlKind::Label;
  EXPECT_EQ(labels, 121);
  for (int i = 1; i <= 64; ++i) {
    // The numbering of the fields skips 61 and 62. They are passed over, not checked to be absent.
    if (i == 61 || i == 62) continue;
    EXPECT_NE(window.Find<forms::TextBox>("Text" + std::to_string(i)), nullptr) << i;
  }
  // An empty parent marks a menu of the top row; otherwise the parent is the name of the menu
  // above, not its caption.
  struct MenuRow {
    const char* name;
    const char* caption;
    const char* parent;
  } menus[] = {
      {"Start", "&Start/Stop", ""},
      {"Logger", "&Logger", "Start"},
      {"Start_logger", "&Start logger", "Logger"},
      {"Stop_logger", "&Stop Logger", "Logger"},
      {"HardWare", "&HardWare", ""},
      {"ScaleAD", "S&caleAD", "Settings"},
      {"Limits", "&Limits", "Settings"},
      {"Digit", "&Digi", "Graph"},
      {"TreePhase", "&3Phase", "Help"},
  };
  for (const MenuRow& row : menus) {
    forms::Menu* menu = window.FindMenu(row.name);
    ASSERT_NE(menu, nullptr) << row.name;
    EXPECT_EQ(menu->Caption(), row.caption);
    EXPECT_EQ(menu->Parent(), row.parent);
  }
  // The table covers nine menus by name. The total also catches one added or lost outside it.
  EXPECT_EQ(window.Menus().size(), 18u);
}

TEST(Layout, DigitWindowHasTwelveOverlappingCells) {
  windows::Digi window;
  // The steps between the cells vary from 510 to 530, so the places are listed and not computed.
  // With a width of 540 each cell covers the start of the next: the first ends at 660 and the
  // second begins at 650.
  const int lefts[12] = {120, 650, 1170, 1680, 2200, 2730, 3250, 3780, 4300, 4830, 5360, 5880};
  for (int i = 0; i < 12; ++i) {
    // The names count from 1, the array from 0.
    EXPECT_EQ(window.Picture1[i]->Name(), "Picture1(" + std::to_string(i + 1) + ")");
    EXPECT_EQ(window.Picture1[i]->Geometry(), (forms::Geometry{lefts[i], 120, 540, 795}));
    EXPECT_EQ(window.Picture1[i]->Parent(), "Panel3D1");
  }
  EXPECT_EQ(window.BackColor(), 0x00000040);
  EXPECT_EQ(window.Text1.Geometry().top, 2520);  // below the client area
  EXPECT_FALSE(window.PicClip1.Visible());
}

TEST(Layout, CardWindowRegisterTableStartsWithItsLabelNames) {
  windows::ADhard window;
  EXPECT_EQ(window.Caption(), "ADhardware.  ISA setup.");
  EXPECT_EQ(window.registerName[0]->Text(), "Label7");
  EXPECT_EQ(window.registerValue[13]->Text(), "Label34");
  // Counting on from Label7 would give Label21 at index 14. This row has Label35, so a label's
  // name can't be worked out from its index here.
  EXPECT_EQ(window.registerName[14]->Name(), "Label35");
  EXPECT_EQ(window.registerValue[14]->Geometry(),
            (forms::Geometry{4080, 2040 + 240 * 14, 1095, 255}));
  EXPECT_EQ(window.Label2.Parent(), "Panel3D3");
}

TEST_F(ProgramTest, StartUpWritesZeroVoltsOnceAndSetsTheCardWindow) {
  program.Start();
  // The recorder has run since the fixture was built, so this is all of the start's traffic: no
  // sweep, and one write to each port. &H170 is 368, which puts the two ports at 4 and 5 past the
  // first base address.
  EXPECT_EQ(Traffic(), (std::vector<std::string>{"out 372 0", "out 373 0"}));
  EXPECT_EQ(CardForm(program).Label2.Text(), "14bit.");
  EXPECT_EQ(CardForm(program).Label5.Text(), "&H170");
  EXPECT_EQ(CardForm(program).Label6.Text(), "&H160");
  EXPECT_EQ(CardForm(program).Label5.BackColor(), 0x00C0FFFF);
  EXPECT_EQ(program.MainForm().Timer1.Interval(), 1000);
  EXPECT_TRUE(program.MainForm().Visible());
  EXPECT_FALSE(CardForm(program).Visible());
  EXPECT_FALSE(dialogs.Busy());
}

TEST_F(ProgramTest, CardTitleClicksStepTheTypesAndSweepAtOnce) {
  program.Start();
  card.SetFixedCount(4, 1234);
  // Drops the start's two writes, which would otherwise be counted with the first click's sweep.
  Traffic();
  struct Step {
    const char* type;
    const char* title;
    const char* first;
    const char* second;
  } steps[] = {
      {"S8", "Super 8 Bit.", "&H170", " "},       {"12", "12 Bit.", "&H278", "&H2F8"},
      {"S12", "Super 12 Bit.", "&H170", "&H160"}, {"S14", "Super 14 Bit.", "&H170", "&H160"},
      {"S14", "Super 14 Bit.", "&H170", "&H160"}, {"S8", "Super 8 Bit.", "&H170", " "}};
  // Five clicks make a full round, because S14 takes two of them; the sixth is back at S8. The
  // order of the table matters, as each click goes on from the type before it.
  for (const Step& step : steps) {
    CardForm(program).Label2.Click();
    EXPECT_EQ(program.Card().cardType, step.type);
    EXPECT_EQ(CardForm(program).Label2.Text(), step.title);
    EXPECT_EQ(CardForm(program).Label5.Text(), step.first);
    EXPECT_EQ(CardForm(program).Label6.Text(), step.second);
    // No tick is fired in this test, so these accesses come from the click itself. Their number
    // depends on the card type alone.
    EXPECT_EQ(Traffic().size(), std::string(step.type) == "S8"    ? 64u
                                : std::string(step.type) == "S14" ? 320u
                                                                  : 288u);
  }
  // The S8 table; the simulated 14-bit card does not answer an 8-bit sweep.
  EXPECT_EQ(CardForm(program).registerValue[11]->Text(), "64");
  EXPECT_EQ(CardForm(program).registerName[11]->Text(), "Number_Of_ADChannels");
  // The count of 1234 set above does not come through; the channel holds 255, the highest 8-bit
  // value.
  EXPECT_EQ(program.Channels().channels[4].rawCount, 255);
  CardForm(program).Label2.Click();
  // The next click selects the 12-bit type, and the table follows. The addresses are decimal here:
  // 632 is the &H278 of the title, and 635 is three past it.
  EXPECT_EQ(CardForm(program).registerValue[0]->Text(), "632");
  EXPECT_EQ(CardForm(program).registerValue[2]->Text(), "635");
  EXPECT_EQ(CardForm(program).registerValue[7]->Text(), "5");
  EXPECT_EQ(CardForm(program).registerValue[8]->Text(), "9");
  EXPECT_EQ(CardForm(program).registerValue[12]->Text(), "1");
}

TEST_F(ProgramTest, CardWindowHelpLineAndOkButton) {
  program.Start();
  struct Case {
    forms::Control* control;
    const char* help;
  } cases[] = {
      {&CardForm(program).Label1, "Click to get next card."},
      {&CardForm(program).Label2, "Click to select next TavlorCard."},
      {&CardForm(program).Label5, "1. Base Address."},
      {&CardForm(program).Label6, "2. Base Address."},
      {&CardForm(program).Label3, "Online Help."},
      {&CardForm(program).Command3D1, "Exit Routine."},
  };
  for (const Case& c : cases) {
    // Label3 is where the help appears and is also one of the controls pointed at, so it then
    // shows its own help.
    c.control->MouseMove(10, 10);
    EXPECT_EQ(CardForm(program).Label3.Text(), c.help);
  }
  program.MainForm().FindMenu("HardWare")->Click();
  EXPECT_TRUE(CardForm(program).Visible());
  CardForm(program).Command3D1.Click();
  EXPECT_FALSE(CardForm(program).Visible());
  EXPECT_EQ(program.Card().cardType, "S14");
}

TEST_F(ProgramTest, ATickSweepsAndWritesTheOutput) {
  program.Start();
  card.SetFixedCount(0, 8192);
  Traffic();
  Tick();
  std::vector<std::string> traffic = Traffic();
  // 320 accesses of the sweep, then two writes for the output. The size is asserted first because
  // index 320, the first write after the sweep, is read next.
  ASSERT_EQ(traffic.size(), 322u);
  EXPECT_EQ(traffic[320], "out 372 0");
  EXPECT_EQ(program.Channels().channels[0].rawCount, 8192);
  EXPECT_EQ(CardForm(program).registerValue[1]->Text(), "14");
  // One count below 10 V on 14 bits: 10 * 16383 / 16384.
  EXPECT_EQ(CardForm(program).registerValue[13]->Text(), "9.9993896");
}

class ManualOutputTest : public ProgramTest {
 protected:
  // The simulated card is a 12-bit one, but the program comes up on S14. The two clicks in SetUp
  // bring the program's type in line with the card, and their sweeps are then dropped from the
  // traffic.
  ManualOutputTest() : ProgramTest("12") {}
  void SetUp() override {
    program.Start();
    CardForm(program).Label2.Click();  // S8
    CardForm(program).Label2.Click();  // 12
    Traffic();
  }
};

TEST_F(ManualOutputTest, FieldCases) {
  struct Case {
    const char* typed;
    const char* shown;
    double volts;
    bool written;
  } cases[] = {
      {"5", "5", 5, true},       {"12", "9.997558", 9.997558, true}, {"-1", "0.00", 0, true},
      {"2.5", "2.5", 2.5, true}, {"abc", "2.5", 2.5, false},         {"", "2.5", 2.5, false},
  };
  // The rows build on one another: text that is no number, or none, brings back the 2.5 of the row
  // before and writes nothing. An entry out of range is held at the nearest end and written: 12
  // becomes 10 * 4095 / 4096, cut to 9.997558, and -1 becomes 0.
  for (const Case& c : cases) {
    program.MainForm().Text7.SetText(c.typed);
    EXPECT_EQ(program.MainForm().Text7.Text(), c.shown) << c.typed;
    EXPECT_DOUBLE_EQ(program.Output().daVolts[0], c.volts) << c.typed;
    std::vector<std::string> traffic = Traffic();
    EXPECT_EQ(!traffic.empty(), c.written) << c.typed;
    if (c.written) {
      EXPECT_EQ(traffic.front().substr(0, 7), "out 638");
    }
    EXPECT_EQ(program.MainForm().Text7.BackColor(), 0x00FFFFFF);
  }
  EXPECT_EQ(program.MainForm().Label46.Text(), "2.5");
  // 2.5 V is exactly 1024 of 4096 counts, so the card's own voltage can be compared without a
  // tolerance.
  EXPECT_EQ(card.DaVolts(), 2.5);
}

TEST_F(ManualOutputTest, DisplayTruncatesToDigits) {
  program.MainForm().Text7.SetText("5.123456789");
  // Rounding to four decimals would give 5.1235.
  EXPECT_EQ(program.MainForm().Label46.Text(), "5.1234");
}

// The link decides who sets the output: the law while it is on, the operator while it is off,
// whatever the Masterfile list holds.
TEST_F(ManualOutputTest, LockedWhileTheLinkIsOnOnly) {
  windows::Tavlor1& w = program.MainForm();
  w.Text7.SetText("3");
  // Puts a first entry in the Masterfile list, to show that a filled list does not lock the field
  // while the link is off.
  StartMasterfile();
  Traffic();
  w.Text7.SetText("7");
  EXPECT_EQ(w.Text7.BackColor(), 0x00FFFFFF);
  EXPECT_EQ(program.Output().daVolts[0], 7);
  // The low byte goes out first. 7 V is 7 * 409.6 = 2867.2, sent as 2867 = 11 * 256 + 51.
  EXPECT_EQ(Traffic().front(), "out 638 51");  // 7 V: high 11, low 51

  w.Label54.Click();  // ON
  w.Text7.SetText("2");
  EXPECT_EQ(w.Text7.Text(), "7");  // the real output, not the entry
  EXPECT_EQ(w.Text7.BackColor(), 0x00C0C0C0);
  // The traffic was last taken before the link was switched on, so neither that click nor the
  // refused entry may write.
  EXPECT_TRUE(Traffic().empty());
  EXPECT_EQ(program.Output().daVolts[0], 7);
}

// A narrower card type takes the output at its top at once, not at the next write.
TEST_F(ManualOutputTest, ANarrowerCardTypeHoldsTheOutputAtItsTop) {
  // Below the 12-bit top of 9.997558, so it is taken as typed, but above the S8 top of 10 * 255 /
  // 256 = 9.9609375.
  program.MainForm().Text7.SetText("9.99");
  // Four clicks are enough from the 12-bit type; the bound only keeps a broken round from looping
  // forever.
  for (int click = 0; click < 8 && program.Card().cardType != "S8"; ++click)
    CardForm(program).Label2.Click();  // on through S12 and S14
  ASSERT_EQ(program.Card().cardType, "S8");
  EXPECT_EQ(program.Output().daVolts[0], 9.9609375);
}

TEST_F(ManualOutputTest, HelpFollowsTheLink) {
  windows::Tavlor1& w = program.MainForm();
  const std::string direct =
      "Direct D/A Output control.\nAccuracy in volts = 10 / ( 2 ^ number_of_bits ) .";
  w.Text7.MouseMove(0, 0);
  EXPECT_EQ(w.Label48.Text(), direct);
  w.Label54.Click();  // ON
  // The help is renewed by pointing at the field again, so each change of the link is followed by
  // a new move.
  w.Text7.MouseMove(0, 0);
  EXPECT_EQ(w.Label48.Text(), "No function . ");
  w.Label54.Click();  // OFF again
  w.Text7.MouseMove(0, 0);
  EXPECT_EQ(w.Label48.Text(), direct);
  StartLogger();
  // The two clicks above switched the link on and off. With the logger running, a click has to
  // leave it on.
  w.Label54.Click();  // forced on while logging
  EXPECT_EQ(w.Label54.Text(), "On");
  w.Text7.MouseMove(0, 0);
  EXPECT_EQ(w.Label48.Text(), "No function . ");
}

TEST_F(ProgramTest, ZeroOutputsWritesBothChannels) {
  program.Start();
  program.MainForm().Text7.SetText("4");
  Traffic();
  program.ZeroOutputs();
  // The same two writes as at the start, but twice over; losing either pair fails the test.
  EXPECT_EQ(Traffic(),
            (std::vector<std::string>{"out 372 0", "out 373 0", "out 372 0", "out 373 0"}));
  EXPECT_EQ(program.Output().daVolts[0], 0);
}

TEST_F(ProgramTest, StateByName) {
  program.Start();
  card.SetFixedCount(3, 100);
  // The fixed count reaches RawCount(3) only through a sweep, and the tick makes one.
  Tick();
  EXPECT_EQ(program.StateValue("CardType"), "S14");
  EXPECT_EQ(program.StateValue("RawCount(3)"), "100");
  // 16384 counts over 10 V.
  EXPECT_EQ(program.StateValue("CountsPerVolt"), "1638.4");
  EXPECT_EQ(program.StateValue("FullScale"), "16384");
  EXPECT_EQ(program.StateValue("DaVolts(0)"), "0");
  // Four ways to ask for nothing: an index past channel 15, a missing index, an index on a single
  // value and an unknown name. Each gives an empty result, not a text.
  EXPECT_EQ(program.StateValue("RawCount(16)"), std::nullopt);
  EXPECT_EQ(program.StateValue("RawCount"), std::nullopt);
  EXPECT_EQ(program.StateValue("CardType(1)"), std::nullopt);
  EXPECT_EQ(program.StateValue("Nothing"), std::nullopt);
}

TEST_F(ProgramTest, InformationWindowsFromTheMenus) {
  program.Start();
  program.MainForm().FindMenu("About_the_program")->Click();
  EXPECT_TRUE(AboutForm(program).Visible());
  AboutForm(program).Command1.Click();
  EXPECT_FALSE(AboutForm(program).Visible());
  // This menu, captioned 3Phase under Help, opens the window named Aboutad2.
  program.MainForm().FindMenu("TreePhase")->Click();
  EXPECT_TRUE(OutputStageForm(program).Visible());
  OutputStageForm(program).Command3D1.Click();
  EXPECT_FALSE(OutputStageForm(program).Visible());
}

}  // namespace
