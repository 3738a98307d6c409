// The main window's output settings: the hysteresis, the setpoint and the offset, the control
// law while linked, the link's lock, the gain and function labels, and the closed loop on the
// simulated vessel.

#include <gtest/gtest.h>

#include "tests/support/MainWindowFixture.h"

namespace {

using testsupport::MainWindowTest;
using testsupport::TwelveBitTest;

TEST_F(MainWindowTest, HysteresisOnLeavingAndEveryTick) {
  struct Case {
    const char* typed;
    const char* shown;
    double hysteresis;
    const char* gain;
  } cases[] = {{"250", "100", 100, "1"},
               {"0.001", "0.01", 0.01, "10000"},
               {"3", "3", 3, "33.3"},
               {"abc", "3", 3, "33.3"}};
  for (const Case& c : cases) {
    w.Text5.SetText(c.typed);
    w.Text5.Leave();
    EXPECT_EQ(w.Text5.Text(), c.shown) << c.typed;
    EXPECT_EQ(program.Control().hysteresis, c.hysteresis) << c.typed;
    EXPECT_EQ(w.Label151.Text(), c.gain) << c.typed;
  }
  w.Text5.SetText("50");
  Tick();  // taken within a tick, before the field is left
  EXPECT_EQ(program.Control().hysteresis, 50);
}

TEST_F(MainWindowTest, SetpointAndManualOffset) {
  w.Text8.SetText("-5");
  EXPECT_EQ(w.Text8.Text(), "0");
  EXPECT_EQ(program.Control().masterSetpoint, 0);
  w.Text8.SetText("245");
  w.Text8.SetText("x");
  EXPECT_EQ(w.Text8.Text(), "245");
  EXPECT_EQ(program.Control().masterSetpoint, 245);
  w.Text9.SetText("0.5V");
  EXPECT_EQ(program.Control().daOffset, 0.5);
  w.Text9.SetText("");
  EXPECT_EQ(program.Control().daOffset, 0);
  w.Label142.Click();
  EXPECT_EQ(w.Label142.Text(), "Manual");
  w.Label142.Click();
  EXPECT_EQ(w.Label142.Text(), "Auto Offset");
  Tick();
  EXPECT_EQ(w.Text9.BackColor(), 0x00C0C0C0);
  EXPECT_EQ(w.Text9.Text(), "0.24998474");  // 5 % of the 9.9993896 V shown as the maximum, halved
}

TEST_F(TwelveBitTest, ControlLawDrivesTheOutputWhileLinked) {
  card.SetFixedCount(0, 2048);
  w.Label142.Click();
  w.Label142.Click();
  w.Text8.SetText("245");
  Tick();
  EXPECT_EQ(program.Control().linkOn, 0);
  EXPECT_EQ(program.Output().daVolts[0], 0);  // link off: the output is left as it is
  w.Label54.Click();
  EXPECT_EQ(w.Label54.Text(), "ON");
  Tick();
  EXPECT_NEAR(program.Control().daOffset, 0.249939, 1e-6);
  EXPECT_NEAR(program.Control().correction, 0.307692, 1e-6);
  EXPECT_NEAR(program.Output().daVolts[0], 0.557631, 1e-6);
  EXPECT_EQ(w.Text7.Text(), "0.5576");  // locked, it shows the real output as Label46 does
  EXPECT_EQ(w.Text7.BackColor(), 0x00C0C0C0);
  EXPECT_EQ(w.Label46.Text(), "0.5576");
  w.Label137.Click();
  w.Label137.Click();
  EXPECT_EQ(w.Label137.Text(), "Normal");
  Tick();
  EXPECT_EQ(program.Output().daVolts[0], 0);
  w.Label137.Click();
  w.Text8.SetText("300");
  Tick();
  EXPECT_NEAR(program.Control().correction, 13.846154, 1e-6);
  EXPECT_EQ(program.Output().daVolts[0], 9.9975585);
  w.Label54.Click();
  EXPECT_EQ(w.Label54.Text(), "OFF");
  Tick();
  EXPECT_EQ(w.Text7.BackColor(), 0x00FFFFFF);
  EXPECT_EQ(program.Output().daVolts[0], 9.9975585);  // kept, and written every tick
  EXPECT_EQ(Traffic().back(), "out 639 15");
}

TEST_F(MainWindowTest, LinkIsForcedOnWhileLogging) {
  StartLogger();
  w.Label54.Click();
  w.Label54.Click();
  EXPECT_EQ(w.Label54.Text(), "On");
  EXPECT_EQ(w.Label54.BackColor(), 0x00C0C0C0);
  EXPECT_EQ(program.Control().linkOn, 1);
}

TEST_F(MainWindowTest, GainModeAndFunctionLabels) {
  w.Label64.Click();
  EXPECT_EQ(w.Label64.Text(), "Manual");
  EXPECT_EQ(w.Label48.Text().substr(0, 20), "Input silnal in %  t");
  w.Label135.Click();
  EXPECT_EQ(w.Label135.Text(), "Linear");
  w.Get<forms::Label>("Label151").Click();
  EXPECT_EQ(w.Label48.Text(), "Gain inside the hysteresis. ");
}

// The whole loop on the simulated vessel: with the link on, channel 0 follows the setpoint
// to within the proportional band's offset.
TEST(ClosedLoop, SimulatedVesselFollowsATypedSetpoint) {
  core::VirtualClock clock({2027, 1, 1, 12, 0, 0});
  portio::SimulatedCard card("S14", [&clock] { return clock.Micros(); });
  card.AttachVessel();
  tools::ScriptDialogs dialogs;
  testsupport::TemporaryDirectory logBase;
  windows::Program program(clock, card, dialogs, logBase.Path());
  program.Start();
  auto run = [&](int seconds) {
    for (int i = 0; i < seconds; ++i) {
      clock.Advance(1000000);
      program.MainForm().Timer1.Fire();
    }
  };
  run(5);
  const double ambient = program.Channels().channels[0].unitValue;
  EXPECT_NEAR(ambient, 20, 2);
  program.MainForm().Text8.SetText("300");
  program.MainForm().Label54.Click();
  run(30 * 60);
  const double reached = program.Channels().channels[0].unitText.Number();
  // A proportional law settles below the setpoint: 5 % of 10 V is a band of about 40 degrees.
  EXPECT_GT(reached, 270);
  EXPECT_LT(reached, 300);
  EXPECT_GT(program.Output().daVolts[0], 3);
  EXPECT_NEAR(card.DaVolts(), program.Output().daVolts[0], 0.001);
}

}  // namespace
