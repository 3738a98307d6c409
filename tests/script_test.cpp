/*
 * Runs scenario texts through the script runner and checks its counts of passed expects, failed
 * expects and errors, along with the text it writes. The splitting of a line into arguments is
 * tested on its own. The other tests share a fixture with one temporary directory and one stream
 * for the output; both last for a whole test, so a test with several runs empties the stream
 * before it looks at a later run's text.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/ProgramFixture.h"
#include "tools/ScriptRunner.h"

namespace {

// The lines are raw strings and the expected arguments are not: in the keys case the line holds a
// backslash and a b, and the argument must hold one backspace character. Quotes with nothing
// between them give an empty argument, an empty line gives none.
TEST(SplitArguments, BlanksQuotesAndEscapes) {
  struct Case {
    const char* line;
    std::vector<std::string> arguments;
  } cases[] = {
      {"type Tavlor1.Text7 12", {"type", "Tavlor1.Text7", "12"}},
      {"  tick   3 ", {"tick", "3"}},
      {R"(expect Tavlor1.Label48 "a b\nc")", {"expect", "Tavlor1.Label48", "a b\nc"}},
      {R"(type X "say \"hi\" \\ ok")", {"type", "X", "say \"hi\" \\ ok"}},
      {R"(keys X "12\b")", {"keys", "X", "12\b"}},
      {R"(type X "")", {"type", "X", ""}},
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments;
    ASSERT_TRUE(tools::SplitArguments(c.line, arguments)) << c.line;
    EXPECT_EQ(arguments, c.arguments) << c.line;
  }
  std::vector<std::string> arguments;
  EXPECT_FALSE(tools::SplitArguments(R"(type X "open)", arguments));
}

class ScriptTest : public ::testing::Test {
 protected:
  // Each call builds a new runner on the same directory and stream. Tests that choose a card, need
  // another directory or ask the runner something afterwards build their own.
  tools::ScriptResult Run(const std::string& scenario) {
    tools::ScriptRunner runner(directory.Path(), out);
    return runner.Run(scenario);
  }
  testsupport::TemporaryDirectory directory;
  std::ostringstream out;
};

// A long run keeps no port access nobody can ask for; days are a unit of `run`.
TEST_F(ScriptTest, ALongRunHoldsOnlyThePortAccessesStillAskedFor) {
  tools::ScriptRunner runner(directory.Path(), out);
  tools::ScriptResult result = runner.Run("start\nrun 2h\nexpect ports ~ out\nrun 1d\n"
                                          "expect state Ended false\n");
  EXPECT_EQ(result.failed + result.errors, 0) << out.str();
  EXPECT_EQ(runner.KeptPortAccesses(), 0u);
  EXPECT_EQ(result.passed, 2);
}

TEST_F(ScriptTest, CommandsDriveTheProgramAndExpectsCount) {
  tools::ScriptResult result = Run(R"(# a comment
card 12
counts all 7
counts 2 4095
start
menu Tavlor1.HardWare
expect ADhard.visible true
click ADhard.Label2
click ADhard.Label2
expect state CardType 12
expect state RawCount(2) 4095
expect state RawCount(9) 7
expect ADhard.Label2 "12 Bit."
expect ADhard.Label5.back 0x00C0FFFF
hover ADhard.Label6 10 20
expect ADhard.Label3 "2. Base Address."
print ports
keys Tavlor1.Text7 "5\b"
expect Tavlor1.Text7 0
expect ports
out 638 0
out 639 8
out 638 0
out 639 0
end
expect state RawCount(2) 5
)");
  // Nine of the ten expects hold, the ports block counting as one. The last fails on purpose: the
  // counts line set channel 2 to 4095, not 5.
  EXPECT_EQ(result.passed, 9) << out.str();
  EXPECT_EQ(result.failed, 1) << out.str();
  EXPECT_EQ(result.errors, 0) << out.str();
  EXPECT_NE(out.str().find("line 26: expected\n5\n  but got\n4095"), std::string::npos)
      << out.str();
}

TEST_F(ScriptTest, ClockTicksAndRuns) {
  // The clock starts two seconds before midnight on the last day of February, so the 90 s run
  // passes into 1 March.
  tools::ScriptResult result = Run(R"(clock 2/28/2027 23:59:58
start
expect messages ~ "MORLUND SERVICE"
tick 2
expect state Timer1.Interval 1000
run 90s
expect messages
end
print state CardType
)");
  EXPECT_EQ(result.passed, 3) << out.str();
  EXPECT_EQ(result.errors, 0) << out.str();
  EXPECT_NE(out.str().find("S14"), std::string::npos);
}

TEST_F(ScriptTest, LinesThatCannotBeUnderstoodAreCountedWithTheirNumber) {
  tools::ScriptResult result =
      Run("start\nfrobnicate\ntype Nowhere.Text1 5\ncard S8\nclock 2/30/2027 1:00:00\n"
          "expect state Unknown 1\nexpect Tavlor1\n");
  EXPECT_EQ(result.errors, 6) << out.str();
  for (int line = 2; line <= 7; ++line)
    EXPECT_NE(out.str().find("line " + std::to_string(line) + ":"), std::string::npos) << line;
}

// The command table's rows: a line is not understood for an unknown name, for a count of
// arguments no row of its name takes, and for arguments its handler refuses.
TEST_F(ScriptTest, ALineNoRowTakesIsNotUnderstoodWithItsNumberAndText) {
  const std::vector<std::string> lines = {
      "frobnicate",
      "start now",
      "tick 1 2",
      "hover Tavlor1.Label27 1",
      "expect",
      "scroll Diagram1.VScroll2",
      "scroll Tavlor1.Text29 5",
      "scroll Diagram1.VScroll2 2.5",
      "click Nowhere",
      "print Tavlor1.Text29.segments",
      "print Digi.Picture1(1).value",
      "sensor 16 open",
      "sensor -1 open",
      "sensor 0 shut",
      "sensor 0 noise",
      "sensor 0 noise -0.5",
      "sensor 0 open 1",
      "sensor 0 noise 0.5 1",
      "plant heater",
      "plant heater hot",
      "plant cooler off",
  };
  std::string scenario = "start\n";
  for (const std::string& line : lines) scenario += line + "\n";
  tools::ScriptResult result = Run(scenario);
  EXPECT_EQ(result.errors, static_cast<int>(lines.size())) << out.str();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string report = "line " + std::to_string(i + 2) + ": not understood: " + lines[i];
    EXPECT_NE(out.str().find(report + "\n"), std::string::npos) << report;
  }
}

// Another card comes from the backend table; the lines of the simulated card and of the test
// device each belong to their own card, and a card that needs a capability is refused.
TEST_F(ScriptTest, TheCardOfTheTableTakesOnlyItsOwnLines) {
  {
    tools::ScriptRunner runner(directory.Path(), out, acquisition::ChooseCard("comedi-fake"));
    tools::ScriptResult result = runner.Run(
        "card S8\ncounts 0 5\nsensor 0 open\nplant heater off\ndevice volts 0 5.0003\nstart\n"
        "tick\nexpect state RawCount(0) 8192\nsensor 0 high\nexpect ports\nend\n");
    // The passes are the raw count that comes from the device's volts and the ports block, which
    // expects no accesses at all.
    EXPECT_EQ(result.passed, 2) << out.str();
    EXPECT_EQ(result.errors, 5) << out.str();  // card, counts, sensor, plant, sensor
  }
  out.str("");
  tools::ScriptResult simulated = Run("start\ndevice unplug\nprint device output(0)\n");
  EXPECT_EQ(simulated.errors, 2) << out.str();
  out.str("");
  tools::ScriptRunner ports(directory.Path(), out, acquisition::ChooseCard("ports"));
  EXPECT_EQ(ports.Run("start\n").errors, 1);
  EXPECT_NE(out.str().find("holds no capability"), std::string::npos) << out.str();
}

// A value beyond any int is clamped before it reaches the bar, and the change event fires.
TEST_F(ScriptTest, AScrollIsClampedIntoTheBarsRange) {
  tools::ScriptResult result = Run(R"(start
expect Diagram1.VScroll2.min 0
expect Diagram1.VScroll2.max 32767
scroll Diagram1.VScroll2 1e12
expect Diagram1.VScroll2.value 32767
expect Diagram1.Label17 32767
scroll Diagram1.VScroll2 -1e12
expect Diagram1.VScroll2.value 0
)");
  // The label's 32767 shows that the change event ran, which the bar's value alone would not.
  EXPECT_EQ(result.passed, 5) << out.str();
  EXPECT_EQ(result.failed + result.errors, 0) << out.str();
}

// A file the scenario cannot write is an error that says why, not a line not understood.
TEST_F(ScriptTest, AWriteThatFailsSaysWhy) {
  struct Case {
    const char* scenario;
    const char* report;
  } cases[] = {
      {"start\nblock adc0.log\nput adc0.log\n1\nend\n",
       "line 3: put cannot write adc0.log: Is a directory\n"},
      {"start\nlogdir hide\nput adc0.log\nend\n",
       "line 3: put cannot write adc0.log: Not a directory\n"},
      {"put adc0.log\n1\nend\n", "line 1: put cannot write adc0.log: No such file or directory\n"},
      {"start\nblock adc0.log\nappend adc0.log 1\n",
       "line 3: append cannot write adc0.log: Is a directory\n"},
  };
  for (const Case& c : cases) {
    // A directory of its own for each case, or a name blocked in one would still be blocked in the
    // next.
    testsupport::TemporaryDirectory base;
    out.str("");
    tools::ScriptRunner runner(base.Path(), out);
    tools::ScriptResult result = runner.Run(c.scenario);
    EXPECT_EQ(result.errors, 1) << c.scenario << out.str();
    // The whole text is compared, so the report must be the only output. A failed put is reported
    // on the line of the put, not on that of its end.
    EXPECT_EQ(out.str(), c.report) << c.scenario;
  }
  // A write that works leaves the bytes and no error.
  tools::ScriptResult result = Run("start\nput adc0.log\n1\nend\nappend adc0.log 2\n");
  EXPECT_EQ(result.errors, 0) << out.str();
  std::ifstream file(directory.Path() + "/tavlor1/logg/adc0.log", std::ios::binary);
  // Lines given to put end in CR LF, while append adds its argument without a line end. The file
  // is opened as binary so that the CR is seen on every platform.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "1\r\n2");
}

TEST_F(ScriptTest, FileShowsLineEndsOrNoFile) {
  std::filesystem::create_directories(directory.Path() + "/tavlor1/logg");
  std::ofstream(directory.Path() + "/tavlor1/logg/adc0.log", std::ios::binary) << "1\r\n 0 \r\n";
  // The delimiter S is needed because the scenario itself holds a parenthesis followed by a quote,
  // after "no file", which would end a plain raw string.
  tools::ScriptResult result = Run(R"S(expect file adc0.log
1\r\n
 0 \r\n
end
expect file masterlg.log "(no file)"
)S");
  EXPECT_EQ(result.passed, 2) << out.str();
  EXPECT_EQ(result.failed, 0) << out.str();
}

}  // namespace
