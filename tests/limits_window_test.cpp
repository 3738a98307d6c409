// The Limits window in the whole program: what the run's options keep out of the file, a file
// that does not read, and the logger's start while an alarm stands.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/support/ProgramFixture.h"
#include "tests/support/ProgramWindows.h"

using testsupport::LimitsForm;

namespace {

using testsupport::ProgramTest;

class LimitsWindowTest : public ProgramTest {
 protected:
  std::string LimitsPath() const { return logBase.Path() + "/tavlor1/limits.conf"; }
  void WriteLimits(const std::string& text) {
    std::filesystem::create_directories(logBase.Path() + "/tavlor1");
    std::ofstream(LimitsPath(), std::ios::binary) << text;
  }
  std::string ReadLimits() const {
    std::ifstream file(LimitsPath(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  windows::Limits& Window() { return LimitsForm(program); }
  std::string State(const std::string& name) { return *program.StateValue(name); }
};

TEST_F(LimitsWindowTest, OptionsHoldForTheRunAndStayOutOfTheFile) {
  WriteLimits("high_limit = 100\nloop_break_seconds = 30\n");
  channels::LimitOverrides options;
  options.highLimitOff = true;
  options.loopBreakSeconds = 0;
  program.SetLimitDefaults({}, options);
  program.Start();
  EXPECT_EQ(State("HighLimit"), "");
  EXPECT_EQ(State("LoopBreakSeconds"), "0");
  // The operator's own edit is kept; the options' values are not.
  Window().Label2.Click();
  EXPECT_EQ(State("SensorCheck"), "on");
  EXPECT_EQ(State("HighLimit"), "");
  const std::string kept = ReadLimits();
  EXPECT_NE(kept.find("high_limit = 100\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("loop_break_seconds = 30\n"), std::string::npos) << kept;
  EXPECT_NE(kept.find("sensor_check = on\n"), std::string::npos) << kept;
  // An edit of a key the options set holds now and is kept too.
  Window().Text1.SetText("120");
  EXPECT_EQ(State("HighLimit"), "120");
  EXPECT_NE(ReadLimits().find("high_limit = 120\n"), std::string::npos);
}

TEST_F(LimitsWindowTest, AFileThatDoesNotReadStaysSaidUntilItIsWrittenWhole) {
  WriteLimits("high_limit = 100\nloop_break = 30\n");
  program.Start();
  const std::string problem = "The limits file " + LimitsPath() +
                              " does not read (line 2: unknown key); the defaults hold.";
  EXPECT_EQ(program.MainForm().Label48.Text(), problem);
  EXPECT_EQ(State("HighLimit"), "");
  // The help line moves on; the window still says it.
  program.MainForm().Label54.Click();
  EXPECT_EQ(Window().Label1.Text(), "No alarm.\n" + problem);
  Window().Text1.SetText("90");
  EXPECT_EQ(Window().Label1.Text(), "No alarm.");
  EXPECT_NE(ReadLimits().find("high_limit = 90\n"), std::string::npos);
}

TEST_F(LimitsWindowTest, TheLoggersStartLeavesTheLinkOffWhileAnAlarmStands) {
  card.SetFixedCount(0, 9000);  // channel 0 above the limit from the first tick
  program.Start();
  ComposeRamp("12:00:30 PM", "20", "10", "12:05:00 PM", "30");
  Window().Text1.SetText("100");
  program.MainForm().Label54.Click();
  Tick();
  ASSERT_EQ(State("Alarm"), "high limit");
  ASSERT_EQ(State("LinkOn"), "0");
  program.MainForm().FindMenu("Start_logger")->Click();
  EXPECT_EQ(State("LoggerRunning"), "true");
  EXPECT_EQ(State("LinkOn"), "0");
  EXPECT_EQ(program.MainForm().Label54.Text(), "OFF");
  Tick(5);
  EXPECT_EQ(State("DaVolts(0)"), "0");
  EXPECT_EQ(card.DaVolts(), 0);
}

}  // namespace
