// The graph window: its scale, file plots with their wrap, zooms, the scroll bar, the source
// switch and the live trace of the logger.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "core/NumberText.h"
#include "support/FormState.h"
#include "support/ProgramFixture.h"
#include "tests/support/ProgramWindows.h"

using testsupport::GraphForm;

namespace {

class GraphWindowTest : public testsupport::ProgramTest {
 protected:
  GraphWindowTest() { StartAtTen(*this); }
  // Started at ten in the morning, before the Masterfile ramps of the tests begin.
  static void StartAtTen(testsupport::ProgramWorld& world) {
    world.clock.Set({2027, 5, 20, 10, 0, 0});
    world.program.Start();
  }
  // Replaces a file of the log directory with these lines.
  void Write(const std::string& name, const std::vector<std::string>& lines) {
    std::ofstream file(logBase.Path() + "/tavlor1/logg/" + name, std::ios::binary);
    for (const std::string& line : lines) file << line << "\r\n";
  }
  std::string Label(const char* name) { return g.Get<forms::Label>(name).Text(); }
  windows::Tavlor1& w = program.MainForm();
  windows::Diagram1& g = GraphForm(program);
};

TEST_F(GraphWindowTest, OpensWithTheScaleOfChannelZeroAndPlotsTheMasterfile) {
  w.FindMenu("Diagram")->Click();
  EXPECT_FALSE(g.Visible());  // no Masterfile yet
  // Reduction 0, multiplicator 1: the plot runs from 0 to 10.
  Enter("Text29", "0");
  Enter("Text45", "1");
  ComposeRamp("10:00:10 AM", "2", "10", "10:01:50 AM", "7");
  w.Text7.SetText("3");
  ASSERT_EQ(program.Output().daVolts[0], 3);  // above 0 V, so that the plot's zeroing shows
  w.FindMenu("Diagram")->Click();
  ASSERT_TRUE(g.Visible());
  EXPECT_EQ(program.Output().daVolts[0], 0);  // a file plot zeroes the output
  EXPECT_EQ(Label("Label17"), "10");
  EXPECT_EQ(Label("Label13"), "-10");
  EXPECT_EQ(Label("Label14"), "110");  // GraphStep 10 x 11 entries
  EXPECT_EQ(g.VScroll2.Max(), 20);
  EXPECT_EQ(g.VScroll2.Value(), 10);  // the top edge
  EXPECT_EQ(g.Label19.Text(), "Masterfile");
  // List1 holds the start entry: the whole file is drawn, ten steps from x = 0; the readouts
  // show the pen as the last step found it, before its segment.
  EXPECT_EQ(Label("Label16"), "11");
  EXPECT_EQ(Label("Label7"), "90");
  EXPECT_EQ(Label("Label8"), "6.5");

  g.Get<forms::Button>("Command1").Click();  // vertical "+" twice: 10 down to 7.5
  g.Get<forms::Button>("Command1").Click();
  EXPECT_EQ(Label("Label13"), "-2.5");
  EXPECT_EQ(Label("Label18"), "7.5");
  g.Picture1.MouseMove(42.7, 8.2);
  EXPECT_EQ(Label("Label2"), "42");
  EXPECT_EQ(Label("Label4"), "8");

  // The scroll bar moves the top at once; what is drawn stays until the redraw on leaving it.
  g.VScroll2.SetValue(9);
  EXPECT_EQ(Label("Label17"), "9");
  EXPECT_EQ(Label("Label18"), "6.5");
  EXPECT_EQ(g.Picture1.ScaleTop(), 10);
  g.Picture1.MouseMove(0, 8);  // 2 below the drawn top is 2 below the new one too
  EXPECT_EQ(Label("Label4"), "7");
  g.VScroll2.Leave();
  EXPECT_EQ(g.Picture1.ScaleTop(), 9);
}

TEST_F(GraphWindowTest, AFilePlotWrapsPastTheRightEdgeAndSkipsWhatIsNoNumber) {
  ComposeRamp("10:00:10 AM", "20", "10", "10:01:50 AM", "30");
  w.FindMenu("Start_logger")->Click();
  Tick(12);  // one log event: List4 holds an entry
  ASSERT_FALSE(w.List4.Items().empty());
  // 22 items, steps of 10 on a plot 110 wide, item 5 no number and left out (no step): item 14
  // is drawn past the edge at x = 120, and the plot starts again before item 15, from x = 0
  // at the value of item 14.
  std::vector<std::string> lines;
  for (int i = 1; i <= 22; ++i) lines.push_back(std::to_string(i));
  lines[4] = "five";
  Write("adc0.log", lines);
  g.Get<forms::Button>("Command3D2").Click();  // "Refresh" of the log: the source is the log
  EXPECT_EQ(g.Label19.Text(), "ADC0.log");
  EXPECT_EQ(Label("Label16"), "22");
  ASSERT_FALSE(g.Picture1.Segments().empty());
  const forms::LineSegment& first = g.Picture1.Segments().front();
  EXPECT_EQ(first.x1, 0);
  EXPECT_EQ(first.y1, 14);
  EXPECT_EQ(Label("Label7"), "70");  // eight steps from item 15, shown before the last
  EXPECT_NE(w.Label48.Text().find("Line 5 of " + logBase.Path() + "/tavlor1/logg/adc0.log"),
            std::string::npos)
      << w.Label48.Text();

  g.Label19.Click();  // to the Masterfile and back, redrawn each time
  EXPECT_EQ(g.Label19.Text(), "Masterfile");
  g.Label19.Click();
  EXPECT_EQ(g.Label19.Text(), "ADC0.log");
}

TEST_F(GraphWindowTest, AMissingFileIsReportedAndAHugeOneStaysAFewSegmentsAColumn) {
  ComposeRamp("10:00:10 AM", "20", "10", "10:01:50 AM", "30");
  w.FindMenu("Diagram")->Click();
  std::remove((logBase.Path() + "/tavlor1/logg/MasterAD.log").c_str());
  g.FindMenu("Load_Masterfile")->Click();
  EXPECT_NE(w.Label48.Text().find("MasterAD.log"), std::string::npos) << w.Label48.Text();
  EXPECT_TRUE(g.Picture1.Segments().empty());

  std::vector<std::string> lines(200000, "25");
  for (std::size_t i = 0; i < lines.size(); i += 7) lines[i] = "400";
  Write("MasterAD.log", lines);
  g.Get<forms::Button>("Command5").Click();  // wider: 220 units over 577 pixel columns
  g.FindMenu("Load_Masterfile")->Click();
  EXPECT_EQ(Label("Label16"), "200000");
  const int columns = g.Picture1.Geometry().width / 15;
  EXPECT_LE(g.Picture1.Segments().size(), 3u * static_cast<unsigned>(columns) + 3u);
}

TEST_F(GraphWindowTest, TheLoggerTracesIntoTheHiddenWindowAndClosingUnloadsIt) {
  ComposeRamp("10:00:10 AM", "20", "10", "10:01:50 AM", "30");
  w.FindMenu("Start_logger")->Click();
  card.SetFixedCount(0, 8192);
  Tick(60);
  EXPECT_FALSE(g.Visible());
  EXPECT_FALSE(g.Picture1.Segments().empty());  // drawn while hidden
  EXPECT_EQ(Label("Label8"), "243.75");
  // Loaded by the log step, hidden: the scale of channel 0, the scroll bar on its top.
  EXPECT_EQ(Label("Label17"), "650");
  EXPECT_EQ(g.VScroll2.Value(), 650);
  g.Show();
  program.CloseWindow(g);
  EXPECT_FALSE(g.Visible());
  EXPECT_TRUE(g.Picture1.Segments().empty());
  EXPECT_EQ(g.Label19.Text(), "Label19");
}

// Hours of live trace hold at most three lines a pixel column, and the latest event is always
// drawn: the trace ends where the pen is.
TEST_F(GraphWindowTest, ALongLiveTraceStaysAFewSegmentsAColumnAndShowsEachEvent) {
  ComposeRamp("10:00:10 AM", "20", "2", "2:00:10 PM", "30");  // 7,200 steps of 2 s
  w.FindMenu("Start_logger")->Click();
  const std::size_t columns = static_cast<std::size_t>(g.Picture1.Geometry().width / 15);
  for (int tick = 0; tick < 4 * 3600; ++tick) {
    card.SetFixedCount(0, 4000 + (tick * 37) % 3000);  // a value that moves at every event
    Tick();
    if (tick % 997 == 0 && !g.Picture1.Segments().empty()) {
      const forms::LineSegment& last = g.Picture1.Segments().back();
      EXPECT_EQ(last.x2, g.Picture1.CurrentX()) << tick;
      EXPECT_EQ(last.y2, g.Picture1.CurrentY()) << tick;
    }
  }
  EXPECT_GT(w.List3.Count(), 1000);  // the log events went on all the time
  EXPECT_LE(g.Picture1.Segments().size(), 3 * columns + 3);
  EXPECT_GT(g.Picture1.Segments().size(), columns / 2);
}

// On screen the scroll bar holds the focus when the window opens, and the first click on a
// button leaves it: the top must not move, on a first opening or after an unload.
TEST_F(GraphWindowTest, LeavingTheScrollBarAfterOpeningKeepsTheTopAndPlusHalvesFromIt) {
  ComposeRamp("10:00:10 AM", "20", "10", "10:01:50 AM", "30");
  struct Case {
    const char* reduction;
    const char* multiplicator;
    const char* offset;
    int value;  // the scroll bar: the top, as near as its range holds it
    const char* top;
    const char* halfHeight;
    const char* bottom;
  } cases[] = {
      {"2", "81.25", "0", 650, "650", "-325", "325"},  // start-up: 0 to 650, range 0..1300
      {"0", "1", "0", 10, "10", "-5", "5"},
      {"0", "1.55", "0", 16, "15.5", "-7.75", "7.75"},  // a top between two steps of the bar
      {"0", "1", "100", 20, "110", "-5", "105"},        // a top beyond the bar's range 0..20
  };
  for (const Case& c : cases) {
    Enter("Text29", c.reduction);
    Enter("Text45", c.multiplicator);
    Enter("Text13", c.offset);
    for (const char* opening : {"first", "after an unload"}) {
      SCOPED_TRACE(std::string(c.top) + ", " + opening);
      w.FindMenu("Diagram")->Click();
      ASSERT_TRUE(g.Visible());
      EXPECT_EQ(Label("Label17"), c.top);
      EXPECT_EQ(g.VScroll2.Value(), c.value);
      g.VScroll2.Leave();
      EXPECT_EQ(Label("Label17"), c.top);
      g.Get<forms::Button>("Command1").Click();  // vertical "+": the top stays
      EXPECT_EQ(Label("Label17"), c.top);
      EXPECT_EQ(Label("Label13"), c.halfHeight);
      EXPECT_EQ(Label("Label18"), c.bottom);
      EXPECT_DOUBLE_EQ(g.Picture1.ScaleTop(), core::LeadingNumber(c.top));
      program.CloseWindow(g);
    }
  }
}

TEST_F(GraphWindowTest, AfterClosingThroughTheFrameItOpensAsInAFreshProgram) {
  auto openOnARamp = [](testsupport::ProgramWorld& world) {
    world.ComposeRamp("10:00:10 AM", "20", "10", "10:01:50 AM", "30");
    world.program.MainForm().FindMenu("Diagram")->Click();
  };
  openOnARamp(*this);
  testsupport::ProgramWorld fresh;
  StartAtTen(fresh);
  openOnARamp(fresh);
  // All an operator can change in the window, its source left as it was.
  g.Get<forms::Button>("Command1").Click();
  g.Get<forms::Button>("Command5").Click();
  g.VScroll2.SetValue(3);
  g.VScroll2.Leave();
  g.Picture1.MouseMove(42.7, 8.2);
  g.Label19.Click();
  g.Label19.Click();
  g.FindMenu("Load_Loggfile")->Click();
  g.FindMenu("Load_Masterfile")->Click();
  g.Get<forms::Button>("Command6").Click();
  g.VScroll2.SetValue(g.VScroll2.Value() + g.VScroll2.LargeChange());  // a click on the track
  g.Get<forms::Button>("Command3D1").Click();                          // "Return" only hides it
  w.FindMenu("Diagram")->Click();
  g.Picture1.MouseMove(1, 1);

  program.CloseWindow(g);
  EXPECT_FALSE(g.Visible());
  w.FindMenu("Diagram")->Click();
  testsupport::ExpectSameShown(g, GraphForm(fresh.program));
}

}  // namespace
