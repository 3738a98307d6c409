// Every fixed text of the main window's help line, reached by its control and event.

#include <gtest/gtest.h>

#include <string>

#include "support/ProgramFixture.h"

namespace {

// The tests fire one event on a control of the started main window and compare the help line,
// Label48, with an expected text. Each check goes through After, which puts a marker in the line,
// raises the event and returns what the line then holds. The table test covers texts that need no
// preparation. The later tests first change the link or the logger, watch a second handler on the
// same click, or reach controls through the channel arrays.
enum class On { Hover, Click, Leave };

// One row is one event and its result. A control has a row per event where its texts differ:
// Label64 answers a click and a hover with different wording.
struct HelpCase {
  const char* control;
  On on;
  // Compared character for character, with leading spaces, double spaces and line breaks.
  // "(before)" here means that the event must leave the line alone.
  const char* text;
};

class HelpTextsTest : public testsupport::ProgramTest {
 protected:
  // GoogleTest builds a new fixture for each test, so the program is started again before every
  // test body.
  HelpTextsTest() { program.Start(); }
  std::string After(const char* name, On on) {
    windows::Tavlor1& w = program.MainForm();
    // Without this marker a control that writes nothing would seem to answer with the text of the
    // event before it.
    w.Label48.SetText("(before)");
    // Fetched as the base type, so one helper serves labels, text boxes and buttons alike.
    forms::Control& control = w.Get<forms::Control>(name);
    // There is no default case. A new enumerator without its own case would fire nothing, and a
    // row expecting "(before)" would then pass without testing anything.
    switch (on) {
      case On::Hover:
        control.MouseMove(1, 1);
        break;
      case On::Click:
        control.Click();
        break;
      case On::Leave:
        control.Leave();
        break;
    }
    // Read straight after the event, so a handler has to write its text before it returns.
    return w.Label48.Text();
  }
};

// Shared by the rows of Label136 and Label137, which must show the same text; kOffset does the
// same for Label140 and Text9.
constexpr const char* kDirection =
    "Normal: The DA_Output voltage will rice if the AD_Input( channel 0 ) value rices.\nInvert: "
    "The DA_Output voltage falls if the AD_Input ( channel 0 ) rices.";
constexpr const char* kOffset =
    "DC value written here is added to D/A Value. \nAlmost any output device has to be corrected "
    "by this function.";

TEST_F(HelpTextsTest, FixedTextsByControlAndEvent) {
  // All rows run in order on one program, and only Label48 is reset between them. A click row also
  // runs the control's other click handlers, so a new row must not change state that a later one
  // needs: Label76 expects that no Masterfile entry exists yet.
  const HelpCase cases[] = {
      {"Label63", On::Hover, " D/A Static settings. "},
      {"Label135", On::Hover, "Linear function only. "},
      {"Label136", On::Hover, kDirection},
      {"Label137", On::Hover, kDirection},
      {"Label140", On::Hover, kOffset},
      {"Text9", On::Hover, kOffset},
      {"Label142", On::Hover,
       "DA_Offset = Maximum output_voltage / 200 * Hysteresis_value\nAuto Offset is a safe "
       "DA_Offset mode, but the output device has to be linear from 0_Volts and up."},
      {"Label21", On::Hover,
       " Input signal in %  to give full DA_Output voltage change.  The sensitivity range is 1 "
       "(100%) to 10000 (.01%). This value can be changed manually at any time, in autoset mode "
       "the output device/converters has to give linear output."},
      {"Text5", On::Hover,
       "How much of the input signal in % is neccesary to give full DA_Output voltage change.  "
       "The gain range is 1 (100%) to 10000 (.01%). This value can be changed manually at any "
       "time."},
      {"Label150", On::Click, "Gain inside the hysteresis. "},
      {"Label150", On::Hover, "Gain inside the hysteresis. "},
      {"Label151", On::Click, "Gain inside the hysteresis. "},
      {"Label64", On::Click,
       "Input silnal in %  to give full DA_Output voltage change.  The sensitivity range is 1 "
       "(100%) to 10000 (.01%). This value can be changed manually at any time, in autoset mode "
       "the output device/converters has to give linear output."},
      {"Label64", On::Hover,
       "How much of the input signal in % is neccesary to give full DA_Output voltage change.  "
       "The sensitivity range is 1 (100%) to 10000 (.01%). This value can be changed manually at "
       "any time, in autohyst mode the output device has to give linear output, starting at 0V."},
      {"Label46", On::Hover,
       "DA output(0) is determined dy the DAoutput(0) settings and the difference between "
       "ADUnitval(0) and Master value. Only one output channel is used by this general program "
       "so far."},
      {"Label54", On::Hover,
       "Toggles the link between Input(ch. 0) and Output(ch. 0)    ON / OFF.\nWhen ON the DA "
       "Value is determined by the output settings and the difference between Master Value and "
       "Input(ch. 0) reading."},
      {"Text8", On::Hover, "The next Unit_Value to be compared with input(ch._0)_Value."},
      {"Label79", On::Hover, "Current Mode."},
      {"Text6", On::Hover, "Normal value = 6. Range from 2 to 11."},
      {"Label20", On::Hover,
       "Main logg_timer is controlled by the System_Clock, value must not be less than 2 * "
       "sample rate."},
      {"Label132", On::Hover, " Current Time. "},
      {"Label56", On::Click, "The idea.  Masterfile_Controlled AD/DA conversion. "},
      {"Label56", On::Hover,
       "The Masterfile is the main controlling element in this program. Logger Start_time / "
       "Stop_time is determined by this composer. AD-input channel_0  is used to read "
       "UNITVALUES to be compared with the Masterfile_values."},
      {"Label17", On::Hover, "Date format:    5/20/96 ,  20 may 1996"},
      {"Text1", On::Hover, "Date format:    5/20/96 ,  20 may 1996"},
      {"Label18", On::Hover, "Time formats to use  20:50:00  20:50  8:50:00 p  08:50 PM "},
      {"Text2", On::Hover, "Time formats to use:   20:50:00 , 20:50 , 8:50:00 p , 08:50 PM "},
      {"Label19", On::Hover, "Start Unit Value.   1. Value to be saved in MasterAD.log."},
      {"Text3", On::Hover, "1. Unit Value in the Logfile."},
      {"Label59", On::Hover, "Date formats :   5/20/96 , 20 may 1996"},
      {"Text10", On::Hover, "Date formats   5/20/96 , 20 may 1996 "},
      {"Label60", On::Hover, "Time formats to use  20:50:00  20:50  8:50:00 p  08:50 PM "},
      {"Text11", On::Hover, "Time formats to use  20:50:00 , 20:50 , 8:50:00 p , 08:50 PM "},
      {"Label61", On::Click, "Next Unit Value. "},
      {"Label61", On::Hover, "Add Next Unit Value. "},
      {"Text12", On::Hover, "Next Unit value."},
      {"Label22", On::Click, "The Masterfile."},
      {"Label23", On::Click, "Value from AD-input 0, to be compared with MasterAD.log values."},
      {"Label58", On::Click, "Logged Masterfile values ."},
      {"Label43", On::Click, "Logged Unitvalues from AD-input_0 ."},
      {"Label55", On::Hover, "\nMorlund Service"},
      {"Command3D1", On::Hover, "Exit"},
      // With no Masterfile entry the composer's label explains the start.
      {"Label76", On::Hover,
       "Start Date, Start Time, Start Value and Step Time has to be set before you click this "
       "button."},
      {"Label62", On::Hover, "(before)"},
      // Controls without a text leave the line as it is.
      {"Label48", On::Hover, "(before)"},
  };
  // EXPECT lets the loop go on after a mismatch, so one run reports every wrong row. The message
  // names the control but not the event.
  for (const HelpCase& c : cases) EXPECT_EQ(After(c.control, c.on), c.text) << c.control;
}

TEST_F(HelpTextsTest, TextsThatFollowTheState) {
  EXPECT_EQ(After("Text7", On::Hover),
            "Direct D/A Output control.\nAccuracy in volts = 10 / ( 2 ^ number_of_bits ) .");
  // Clicked directly, because only the changed link state matters here; the same hover on Text7 is
  // then repeated to show the other text.
  program.MainForm().Label54.Click();  // link on
  EXPECT_EQ(After("Text7", On::Hover), "No function . ");
  StartLogger();
  // With the logger stopped, the table expects "Exit" from this same hover.
  EXPECT_EQ(After("Command3D1", On::Hover), "You must stop the logger before exit .");
  // The gain mode label still shows its caption after its help.
  EXPECT_EQ(program.MainForm().Label64.Text(), "Manual");
}

TEST_F(HelpTextsTest, TheHelpAndTheAreaBothAnswerTheSameClick) {
  windows::Tavlor1& w = program.MainForm();
  // The label normally reads "Manual" already, so the marker is needed to prove that the click
  // wrote it. After resets only Label48 and leaves this one in place.
  w.Label64.SetText("(before)");
  // Twenty characters are enough to tell the click text from the hover text, which begins "How
  // much of".
  EXPECT_EQ(After("Label64", On::Click).substr(0, 20), "Input silnal in %  t");
  EXPECT_EQ(w.Label64.Text(), "Manual");  // the gain mode's own click handler
}

TEST_F(HelpTextsTest, ChannelRowsNameTheirChannel) {
  windows::Tavlor1& w = program.MainForm();
  // Going from the array element to its name and back checks that the index, here 13, is the
  // channel number in the text.
  EXPECT_EQ(After(w.offsetField[13]->Name().c_str(), On::Hover), "Unit Offset channel 13.");
  EXPECT_EQ(After(w.reductionField[5]->Name().c_str(), On::Hover),
            "Channel 5. Reduse input voltage range  by this value ( 0 to 10.0 ).\n A value "
            "outside this range normally has no meaning.");
  // Channel 1 has its own literal because its spacing differs from that of channel 5: one space
  // before "by", and one before the full stop.
  EXPECT_EQ(After(w.reductionField[1]->Name().c_str(), On::Hover),
            "Channel 1. Reduse input voltage range by this value ( 0 to 10.0 ) .\n A value "
            "outside this range normally has no meaning.");
  // Text60 answers on leaving and not on hovering, unlike Text59 below, so both events are
  // checked.
  EXPECT_EQ(After("Text60", On::Hover), "(before)");
  EXPECT_EQ(After("Text60", On::Leave), "Channel 15. Scale multiplicator.\nRange >0");
  EXPECT_EQ(After("Text59", On::Hover), "Channel 14. Scale multiplicator.\nRange >0");
}

}  // namespace
