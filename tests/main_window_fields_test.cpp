// The main window's self-repairing fields: the digits, the numbers whose consequences are no
// numbers, the help line's texts, and random texts into every field.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/ChannelCount.h"
#include "core/NumberText.h"
#include "tests/support/MainWindowFixture.h"

namespace {

using testsupport::MainWindowTest;

// Types texts into the main window's fields and compares what each field shows afterwards with the
// setting the program has stored. The tables run against one started program, so a row can depend
// on the value an earlier row stored. The last test drives all these fields with seeded random
// texts while it also switches the step unit, the logger and the offset mode, and checks the
// limits after each round. An edit goes in through SetText, and Leave then runs whatever a field
// checks on being left.
TEST_F(MainWindowTest, DigitsField) {
  struct Case {
    const char* typed;
    const char* shown;
    int digits;
  } cases[] = {{"1", "2", 2},   {"12.7", "11", 11}, {"4.9", "4.9", 4},
               {"abc", "4", 4}, {"-3", "2", 2},     {"", "2", 2}};
  // Row order matters: "abc" gets "4" back because the row before it stored 4. A fraction may stay
  // in the text while the stored count is already cut, as "4.9" gives 4.
  for (const Case& c : cases) {
    w.Text6.SetText(c.typed);
    EXPECT_EQ(w.Text6.Text(), c.shown) << c.typed;
    EXPECT_EQ(program.Global().digits, c.digits) << c.typed;
  }
  w.Text6.SetText("4.9");
  // Leaving brings the text into line with the stored count: "4.9" becomes "4".
  w.Text6.Leave();
  EXPECT_EQ(w.Text6.Text(), "4");
}

// A number that reads well but makes a value derived from it infinite, or no time at all, is
// refused like a text that is no number.
TEST_F(MainWindowTest, NumbersWhoseConsequencesAreNoNumbersAreRefused) {
  // The rows share one window, so each expectation builds on the numbers accepted before it. With
  // 2 steps in a log time, a step time of 1e308 would give 2e308 seconds, more than a double
  // holds, so 2 stays and the log time is still 2 * 2 = 4.
  struct Case {
    const char* field;
    const char* typed;
    std::string shown;
    const char* state;
    std::string value;
  } cases[] = {
      {"Text4", "1e308", "2", "LogTimeSeconds", "4"},
      {"Text4", "1e12", "2", "StepSeconds", "2"},  // 3.6e15 s in hours: beyond any time
      {"Text4", "1000000", "1000000", "LogTimeSeconds", "2000000"},
      {"Text4", "2", "2", "StepSeconds", "2"},
      {"Text64", "1e308", "2", "LogTimeSeconds", "4"},
      {"Text64", "5", "5", "LogTimeSeconds", "10"},
      {"Text8", "1e308", "1", "MasterSetpoint", "1"},
      {"Text8", "1e300", "1e300", "MasterSetpoint", core::NumberText(1e300)},
      // Beyond a double a number reads as infinity, which these fields refuse as well.
      {"Text4", "1e999", "2", "StepSeconds", "2"},
      {"Text64", "-1e999", "5", "StepsPerLogtime", "5"},
      {"Text63", "1e999", "1", "SampleRate", "1"},
      {"Text3", "1e999", "0", "MasterStepCount", "0"},
      {"Text8", "1e999", core::NumberText(1e300), "MasterSetpoint", core::NumberText(1e300)},
      {"Text9", "1e999", "9.9993896", "DaOffset", "9.9993896"},  // the top of the output
  };
  // Text64 takes 5 on the way, which is why the later "-1e999" gets "5" back and not the 2 of the
  // start.
  for (const Case& c : cases) {
    Enter(c.field, c.typed);
    EXPECT_EQ(w.Get<forms::TextBox>(c.field).Text(), c.shown) << c.field << " " << c.typed;
    EXPECT_EQ(program.StateValue(c.state), c.value) << c.field << " " << c.typed;
  }
  // 5 steps of 2 seconds: none of the refused entries after them has changed the log time.
  EXPECT_EQ(w.Get<forms::Label>("Label147").Text(), "10");
}

TEST_F(MainWindowTest, HelpLineTexts) {
  struct Case {
    forms::Control* control;
    const char* text;
  } cases[] = {
      {w.offsetField[0], "Unit Offset channel 0."},
      {w.reductionField[0],
       "Channel 0. Reduse input voltage range by this value ( 0 to 10.0 ) .\n A value outside this "
       "range normally has no meaning."},
      {w.reductionField[2],
       "Channel 2. Reduse input voltage range by this value ( 0 to 10.0 ).\n A value outside this "
       "range normally has no meaning."},
      {w.reductionField[3],
       "Channel 3 input voltage range reduse by this value ( 0 to 10.0 ).\n A value outside this "
       "range has no meaning."},
      {w.reductionField[4],
       "Channel 4. Reduse input voltage range  by this value ( 0 to 10.0 ).\n A value outside this "
       "range normally has no meaning."},
      {w.voltsLabel[15], "AD_Input channel ( 15 ). Range 0 - 10 Volt."},
      {w.unitLabel[2],
       "Unit Value Channel 2.   Range 0 - Up. Click mousebutton to activate digitwindow. "},
      {w.multiplicatorField[1], "Channel 1. Scale multiplicator.\nRange >0"},
      {&w.Text63,
       "16Mb Ram or more.  386 > 5 seconds, 486 > 1 second, Pentium >120Mz from 0.2 second.\nRange "
       "from 0.2 to 11 .\nIllegal value is corrected."},
      {&w.Get<forms::Label>("Label103"),
       "16Mb Ram or more.  386 > 5 seconds, 486 > 1 second, Pentium >120Mz from 0.2 second.\nRange "
       "from 0.2 to 11 ."},
      {&w.Text4, "Value has to be > 0.\nMinimum Value = 2 * Sample Rate. "},
      {&w.Label44, "Click to choose between seconds, minutes or hours."},
      {&w.Text64, "Integer only, the program removes decimals."},
      {&w.Get<forms::Label>("Label130"),
       " To make accurate timing the PC realtime_clock is used in this routine."},
      {&w.Get<forms::Label>("Label67"),
       " To make accurate timing the PC realtime_clock is used in this routine."},
  };
  // The texts are compared exactly, and they differ between channels in wording and even in single
  // blanks, so one shared pattern for all channels would fail here.
  for (const Case& c : cases) {
    c.control->MouseMove(1, 1);
    EXPECT_EQ(w.Label48.Text(), c.text) << c.control->Name();
  }
  // Channel 15's multiplicator shows its text on leaving, not on hovering.
  w.Label48.SetText("");
  // The help line was emptied first; otherwise the text of the last table row would still stand
  // there and prove nothing.
  w.multiplicatorField[15]->MouseMove(1, 1);
  EXPECT_EQ(w.Label48.Text(), "");
  w.multiplicatorField[15]->Leave();
  EXPECT_EQ(w.Label48.Text(), "Channel 15. Scale multiplicator.\nRange >0");
}

// Random operator texts into every self-repairing field: each edit settles after a few
// re-entries and leaves the documented limits true.
TEST_F(MainWindowTest, EveryFieldSettlesOnAnyText) {
  // A fixed seed makes a failing round come again on the same standard library. The distribution
  // below may give other numbers on another one.
  std::mt19937 random(2027);
  const std::vector<std::string> pieces = {"",    " ",     "-",      "+",     ".",   "e",   "E",
                                           "0",   "1",     "2",      "5",     "9",   "11",  "0.2",
                                           "0.1", "1e300", "1e-300", "1e999", "abc", "x",   "  7 ",
                                           "-0",  "12.7",  "100",    "0.001", "250", "4.9", "-1e5"};
  auto randomText = [&] {
    std::string text;
    int parts = std::uniform_int_distribution<int>(0, 4)(random);
    for (int i = 0; i < parts; ++i) text += pieces[random() % pieces.size()];
    // About one text in twenty is replaced by 200 copies of a single character, for example 200
    // nines, to reach lengths the pieces cannot.
    if (random() % 20 == 0) text = std::string(200, "9.-e"[random() % 4]);
    return text;
  };
  std::vector<forms::TextBox*> fields = {&w.Text63, &w.Text4, &w.Text64, &w.Text5,
                                         &w.Text6,  &w.Text7, &w.Text8,  &w.Text9};
  for (int i = 0; i < core::kChannelCount; ++i) {
    fields.push_back(w.offsetField[i]);
    fields.push_back(w.reductionField[i]);
    fields.push_back(w.multiplicatorField[i]);
  }
  for (int round = 0; round < 3000; ++round) {
    forms::TextBox* field = fields[random() % fields.size()];
    if (round % 500 == 250) w.Label44.Click();
    if (round % 700 == 350) {
      if (program.Global().loggerRunning)
        StopLogger();
      else
        StartLogger();
    }
    if (round % 400 == 200) w.Label142.Click();
    // Reset after the clicks above, so the depth checked below belongs to this round's edit, its
    // leaving and its tick.
    field->ResetChangeNesting();
    const std::string text = randomText();
    if (random() % 2) {
      field->SetText(text);
    } else {
      // Each key is added to what the field shows at that moment, repairs included, so the final
      // text can differ from the random one. An empty text makes no edit here.
      for (char key : text) field->SetText(field->Text() + key);
    }
    field->Leave();
    if (round % 10 == 0) Tick();
    // ASSERT stops at the first bad round; later rounds would start from a state that is already
    // broken.
    ASSERT_LE(field->DeepestChangeNesting(), 6) << field->Name() << " \"" << text << '"';
    // The interval is in milliseconds: 200 gives exactly the double 0.2, so the lower limit needs
    // no tolerance.
    const double sampleRate = w.Timer1.Interval() / 1000.0;
    ASSERT_GE(sampleRate, 0.2) << text;
    ASSERT_LE(sampleRate, 11) << text;
    ASSERT_GE(program.Control().hysteresis, 0.01) << text;
    ASSERT_LE(program.Control().hysteresis, 100) << text;
    ASSERT_GE(program.Output().daVolts[0], 0) << text;
    ASSERT_LE(program.Output().daVolts[0], 9.9993896) << text;
    ASSERT_GE(program.Global().digits, 2) << text;
    ASSERT_LE(program.Global().digits, 11) << text;
    ASSERT_GE(program.Timing().stepsPerLogtime, 2) << text;
    ASSERT_NE(program.Channels().channels[0].scaleMultiplicator, 0) << text;
  }
}

}  // namespace
