// The scale setup window: channel 0's corner values and the main window's channel-0 fields.

#include <gtest/gtest.h>

#include "support/FormState.h"
#include "support/ProgramFixture.h"
#include "tests/support/ProgramWindows.h"

using testsupport::ScalesForm;

namespace {

class ScaleWindowTest : public testsupport::ProgramTest {
 protected:
  ScaleWindowTest() { program.Start(); }
  void Enter(forms::TextBox& field, const char* text) {
    field.SetText(text);
    field.Leave();
  }
  windows::Scales& s = ScalesForm(program);
  windows::Tavlor1& w = program.MainForm();
  const channels::Channel& channel0 = program.Channels().channels[0];
};

TEST_F(ScaleWindowTest, CornerValuesSetTheScaling) {
  EXPECT_EQ(s.Text3.Text(), "650");  // reduction 2, multiplicator 81.25, offset 0
  Enter(s.Text4, "5");
  EXPECT_EQ(s.Text3.Text(), "655");
  EXPECT_EQ(w.offsetField[0]->Text(), "5");
  EXPECT_EQ(channel0.scaleMultiplicator, 81.25);

  struct Case {
    const char* offset;
    const char* maximum;
    const char* multiplicator;
  } cases[] = {{"0", "30", "3"}, {"10", "30", "2"}};
  Enter(s.Text2, "0");
  EXPECT_EQ(w.reductionField[0]->Text(), "0");
  for (const Case& c : cases) {
    Enter(*w.multiplicatorField[0], "1");
    Enter(s.Text4, c.offset);
    Enter(s.Text3, c.maximum);
    EXPECT_EQ(w.multiplicatorField[0]->Text(), c.multiplicator) << c.offset;
    EXPECT_EQ(s.Text3.Text(), c.maximum) << c.offset;
  }
  EXPECT_EQ(channel0.scaleMultiplicator, 2);
  Enter(s.Text1, "7");
  EXPECT_EQ(s.Text1.Text(), "10");
}

// Passing through the maximum field without a new entry leaves the multiplicator as it is,
// however many digits it has.
TEST_F(ScaleWindowTest, TheMaximumAsShownIsNoNewEntry) {
  Enter(*w.multiplicatorField[0], "-104.7936085219728");
  Enter(s.Text2, "9.22");
  const double multiplicator = channel0.scaleMultiplicator;
  for (int pass = 0; pass < 5; ++pass) s.Text3.Leave();
  EXPECT_EQ(channel0.scaleMultiplicator, multiplicator);
}

TEST_F(ScaleWindowTest, RefusedEntriesGetTheStoredValuesBack) {
  Enter(s.Text2, "abc");
  EXPECT_EQ(s.Text2.Text(), "2");
  // A reduction of 10 V leaves no span for the maximum: that entry is refused.
  Enter(s.Text2, "10");
  Enter(s.Text3, "500");
  EXPECT_EQ(s.Text3.Text(), "0");
  EXPECT_EQ(w.multiplicatorField[0]->Text(), "81.25");
  EXPECT_EQ(channel0.scaleMultiplicator, 81.25);
  Enter(s.Text4, "1e308");
  Enter(s.Text2, "-1e307");  // no finite unit value at 10 V
  EXPECT_EQ(s.Text2.Text(), "10");

  StartLogger();
  for (forms::TextBox* field : {&s.Text2, &s.Text3, &s.Text4}) Enter(*field, "42");
  EXPECT_EQ(s.Text2.Text(), "10");
  EXPECT_EQ(w.reductionField[0]->BackColor(), 0x00C0C0C0u);
  EXPECT_EQ(w.multiplicatorField[0]->BackColor(), 0x00C0C0C0u);
  EXPECT_EQ(w.offsetField[0]->BackColor(), 0x00C0C0C0u);
  EXPECT_EQ(channel0.unitOffset, 1e308);
}

TEST_F(ScaleWindowTest, HelpLineOkAndClosingThroughTheFrame) {
  s.Text3.MouseMove(1, 1);
  EXPECT_EQ(s.Label4.Text(), "Max dynamic unit range value + unit offset.");
  s.Text1.MouseMove(1, 1);
  EXPECT_EQ(s.Label4.Text(), "VDC Maxvalue of AD_input channel ( 0 ).");
  s.Show();
  s.Command3D1.Click();
  EXPECT_FALSE(s.Visible());
  s.Text1.SetText("typed");  // not yet left
  program.CloseWindow(s);    // unloads: the next load starts from channel 0 again
  EXPECT_FALSE(s.Visible());
  EXPECT_EQ(s.Text1.Text(), "10 ");
  EXPECT_EQ(s.Text3.Text(), "650");
}

TEST_F(ScaleWindowTest, AfterClosingThroughTheFrameItOpensAsInAFreshProgram) {
  w.FindMenu("ScaleAD")->Click();
  // All an operator can change in the window that leaves channel 0 as it was.
  for (forms::TextBox* field : {&s.Text4, &s.Text2, &s.Text3}) field->MouseMove(1, 1);
  Enter(s.Text2, "abc");
  Enter(s.Text1, "7");
  Enter(s.Text4, "5");
  Enter(s.Text4, "0");
  s.Text3.SetText("700");  // not yet left
  s.Command3D2.Click();
  program.CloseWindow(s);
  EXPECT_FALSE(s.Visible());
  w.FindMenu("ScaleAD")->Click();

  testsupport::ProgramWorld fresh;
  fresh.program.Start();
  fresh.program.MainForm().FindMenu("ScaleAD")->Click();
  testsupport::ExpectSameShown(s, ScalesForm(fresh.program));
}

}  // namespace
