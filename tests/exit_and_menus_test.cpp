// The ways out of the program and the menus that only open a window.

#include <gtest/gtest.h>

#include "support/ProgramFixture.h"
#include "tests/support/ProgramWindows.h"

using testsupport::CardForm;
using testsupport::DigitForm;
using testsupport::GraphForm;
using testsupport::ScalesForm;

namespace {

class ExitTest : public testsupport::ProgramTest {
 protected:
  // Brings each test to the same state: the program started, quits counted, and the output at 4 V
  // so that a later write of 0 is a real change.
  ExitTest() {
    program.SetQuitHandler([this] { ++quits; });
    program.Start();
    program.MainForm().Text7.SetText("4");  // the output at 4 V
    // Takes away what start-up and the 4 V sent, so the next Traffic() in a test shows just that
    // test's own writes.
    Traffic();
  }
  int quits = 0;
};

TEST_F(ExitTest, ExitAndClosingTheMainWindowAreRefusedWhileLogging) {
  ComposeShortRamp();
  program.MainForm().Text7.SetText("4");  // again, after the composer's 0 V
  program.MainForm().FindMenu("Start_logger")->Click();
  Traffic();
  // Tries both ways out while the logger runs; neither may reach the quit handler or send anything
  // to the card.
  program.MainForm().Command3D1.Click();
  program.CloseWindow(program.MainForm());
  EXPECT_EQ(quits, 0);
  EXPECT_FALSE(program.Ended());
  EXPECT_EQ(program.MainForm().Label48.Text(), "You must stop the logger before exit .");
  EXPECT_TRUE(Traffic().empty());  // the output stays at 4 V
  EXPECT_EQ(program.Output().daVolts[0], 4);
}

TEST_F(ExitTest, ExitZeroesBothOutputsThenEnds) {
  for (bool byWindow : {false, true}) {
    SCOPED_TRACE(byWindow);
    // One program serves both passes, so the count starts afresh. The second pass finds the
    // outputs already at 0 and must send the same four writes again.
    quits = 0;
    if (byWindow)
      program.CloseWindow(program.MainForm());
    else
      program.MainForm().Command3D1.Click();
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(program.Ended());
    EXPECT_EQ(Traffic(),
              (std::vector<std::string>{"out 372 0", "out 373 0", "out 372 0", "out 373 0"}));
  }
}

TEST_F(ExitTest, ClosingAnotherWindowOnlyHidesIt) {
  CardForm(program).Show();
  program.CloseWindow(CardForm(program));
  EXPECT_FALSE(CardForm(program).Visible());
  EXPECT_EQ(quits, 0);
}

// Compares the whole list, so a second notice at start-up would fail as well.
TEST_F(ExitTest, StartUpShowsTheRegionalSettingsNoticeFirst) {
  EXPECT_EQ(dialogs.TakeShown(),
            (std::vector<std::string>{
                "box: MORLUND SERVICE. ( US version ).\n\nVital statement in the Windows "
                "regional settings. \nCountry=USA \nLanguage=English(American)"}));
}

TEST_F(ExitTest, MenusOpenTheirWindows) {
  windows::Tavlor1& w = program.MainForm();
  w.FindMenu("ScaleAD")->Click();
  EXPECT_TRUE(ScalesForm(program).Visible());
  // Set before the menu click to show that opening the window changes its caption but keeps its
  // text.
  DigitForm(program).Text1.SetText("123");
  w.FindMenu("Digit")->Click();
  EXPECT_TRUE(DigitForm(program).Visible());
  EXPECT_EQ(DigitForm(program).Caption(), "Test numbers now.");
  EXPECT_EQ(DigitForm(program).Text1.Text(), "123");
  w.FindMenu("Diagram")->Click();  // no Masterfile yet
  EXPECT_EQ(w.Label48.Text(), "Nothing to display.");
  EXPECT_FALSE(GraphForm(program).Visible());
  // Emptied so that a message from either of the two idle menus would show.
  w.Label48.SetText("");
  for (const char* idle : {"Mscomm", "Index"}) w.FindMenu(idle)->Click();
  EXPECT_EQ(w.Label48.Text(), "");
}

}  // namespace
