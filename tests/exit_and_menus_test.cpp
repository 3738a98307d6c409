// The ways out of the program and the menus that only open a window.

#include <gtest/gtest.h>

#include "support/ProgramFixture.h"

namespace {

// Starts with the output of channel 0 at 4 V, so a test can tell an output left alone from one set
// to zero.
class ExitTest : public testsupport::ProgramTest {
 protected:
  // The quit handler is set before Start. The closing Traffic() throws away the port writes of the
  // start and of the 4 V, so a test reads just the writes it causes itself.
  ExitTest() {
    program.SetQuitHandler([this] { ++quits; });
    program.Start();
    program.MainForm().Text7.SetText("4");  // the output at 4 V
    Traffic();
  }
  int quits = 0;
};

TEST_F(ExitTest, ExitAndClosingTheMainWindowAreRefusedWhileLogging) {
  program.SetLoggerRunning(true);
  program.MainForm().Command3D1.Click();
  program.CloseWindow(program.MainForm());
  EXPECT_EQ(quits, 0);
  EXPECT_FALSE(program.Ended());
  EXPECT_EQ(program.MainForm().Label48.Text(), "You must stop the logger before exit .");
  EXPECT_TRUE(Traffic().empty());  // the output stays at 4 V
  EXPECT_EQ(program.Output().daVolts[0], 4);
}

// The second pass runs on a program that has already ended with its outputs at zero. Ended() is
// still true from the first pass, so there the reset count and the port writes are the proof, and
// the zeros must be written again.
TEST_F(ExitTest, ExitZeroesBothOutputsThenEnds) {
  for (bool byWindow : {false, true}) {
    SCOPED_TRACE(byWindow);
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
  program.CardForm().Show();
  program.CloseWindow(program.CardForm());
  EXPECT_FALSE(program.CardForm().Visible());
  EXPECT_EQ(quits, 0);
}

// The body does nothing first: the box was shown while the fixture ran Start.
TEST_F(ExitTest, StartUpShowsTheRegionalSettingsNoticeFirst) {
  EXPECT_EQ(dialogs.TakeShown(),
            (std::vector<std::string>{
                "box: MORLUND SERVICE. ( US version ).\n\nVital statement in the Windows "
                "regional settings. \nCountry=USA \nLanguage=English(American)"}));
}

TEST_F(ExitTest, MenusOpenTheirWindows) {
  windows::Tavlor1& w = program.MainForm();
  w.FindMenu("ScaleAD")->Click();
  EXPECT_TRUE(program.ScalesForm().Visible());
  // Set ahead of the menu click, to show that opening the window by menu keeps the text it finds.
  program.DigitForm().Text1.SetText("123");
  w.FindMenu("Digit")->Click();
  EXPECT_TRUE(program.DigitForm().Visible());
  EXPECT_EQ(program.DigitForm().Caption(), "Test numbers now.");
  EXPECT_EQ(program.DigitForm().Text1.Text(), "123");
  w.FindMenu("Diagram")->Click();  // no Masterfile yet
  EXPECT_EQ(w.Label48.Text(), "Nothing to display.");
  EXPECT_FALSE(program.GraphForm().Visible());
  // Emptied so that the last check proves the two idle menus write no message.
  w.Label48.SetText("");
  for (const char* idle : {"Mscomm", "Index"}) w.FindMenu(idle)->Click();
  EXPECT_EQ(w.Label48.Text(), "");
}

}  // namespace
