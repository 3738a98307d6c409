/*
 * Puts an explanation on the help line when the pointer moves over a control, when it is clicked
 * or when it is left. Fixed rows and rows generated for each channel are gathered in one map keyed
 * by control name and event, and then one handler is connected for each key. The handler looks its
 * text up when the event happens, so rows with a condition follow the current state of the link,
 * the logger and the Masterfile entries. Where a key has several rows, their order decides which
 * one is shown.
 */
#include "windows/HelpTexts.h"

#include <string>

#include "core/ChannelCount.h"

namespace windows {

namespace {

using Event = HelpTexts::Event;
using When = HelpTexts::When;

// Shared opening of the two sample rate texts below, so a change here reaches both the caption and
// the field.
constexpr const char* kSampleRateLine =
    "16Mb Ram or more.  386 > 5 seconds, 486 > 1 second, Pentium >120Mz from 0.2 second.";
// This string and the next have to be defined above the table: it stores pointers to their
// characters, and objects in one source file are initialized in the order they are written. Both
// are const because a change to either could leave those pointers invalid.
const std::string kSampleRateCaption = std::string(kSampleRateLine) + "\nRange from 0.2 to 11 .";
// The caption's two lines plus a third one, which only the input field shows.
const std::string kSampleRateField = kSampleRateCaption + "\nIllegal value is corrected.";

// Shown for both direction labels, Label136 and Label137.
constexpr const char* kDirection =
    "Normal: The DA_Output voltage will rice if the AD_Input( channel 0 ) value rices.\nInvert: "
    "The DA_Output voltage falls if the AD_Input ( channel 0 ) rices.";
// Shown for the caption Label140 and its field Text9 alike.
constexpr const char* kOffset =
    "DC value written here is added to D/A Value. \nAlmost any output device has to be corrected "
    "by this function.";
// Serves both events of Label150, so clicking does not change what hovering showed, and the click
// on Label151.
constexpr const char* kGain = "Gain inside the hysteresis. ";
constexpr const char* kRealtimeClock =
    " To make accurate timing the PC realtime_clock is used in this routine.";
// Only the captions Label18 and Label60 use this one; the fields Text2 and Text11 carry their own
// wording in the table.
constexpr const char* kTimeForms = "Time formats to use  20:50:00  20:50  8:50:00 p  08:50 PM ";

// The fixed texts of the main window, by control and event; a row with a condition counts only
// while it holds, and the first row that counts is shown (none: the help line keeps its text).
const HelpTexts::Row kRows[] = {
    // Timing and the common settings.
    {"Text6", Event::MouseOver, When::Always, "Normal value = 6. Range from 2 to 11."},
    {"Label103", Event::MouseOver, When::Always, kSampleRateCaption.c_str()},
    {"Text63", Event::MouseOver, When::Always, kSampleRateField.c_str()},
    {"Label20", Event::MouseOver, When::Always,
     "Main logg_timer is controlled by the System_Clock, value must not be less than 2 * sample "
     "rate."},
    {"Text4", Event::MouseOver, When::Always,
     "Value has to be > 0.\nMinimum Value = 2 * Sample Rate. "},
    {"Label44", Event::MouseOver, When::Always,
     "Click to choose between seconds, minutes or hours."},
    {"Text64", Event::MouseOver, When::Always, "Integer only, the program removes decimals."},
    {"Label132", Event::MouseOver, When::Always, " Current Time. "},
    {"Label130", Event::MouseOver, When::Always, kRealtimeClock},
    {"Label67", Event::MouseOver, When::Always, kRealtimeClock},
    // The output block.
    {"Label63", Event::MouseOver, When::Always, " D/A Static settings. "},
    {"Label135", Event::MouseOver, When::Always, "Linear function only. "},
    {"Label136", Event::MouseOver, When::Always, kDirection},
    {"Label137", Event::MouseOver, When::Always, kDirection},
    {"Label140", Event::MouseOver, When::Always, kOffset},
    {"Text9", Event::MouseOver, When::Always, kOffset},
    {"Label142", Event::MouseOver, When::Always,
     "DA_Offset = Maximum output_voltage / 200 * Hysteresis_value\nAuto Offset is a safe "
     "DA_Offset mode, but the output device has to be linear from 0_Volts and up."},
    {"Label21", Event::MouseOver, When::Always,
     " Input signal in %  to give full DA_Output voltage change.  The sensitivity range is 1 "
     "(100%) to 10000 (.01%). This value can be changed manually at any time, in autoset mode "
     "the output device/converters has to give linear output."},
    {"Text5", Event::MouseOver, When::Always,
     "How much of the input signal in % is neccesary to give full DA_Output voltage change.  The "
     "gain range is 1 (100%) to 10000 (.01%). This value can be changed manually at any time."},
    {"Label150", Event::Click, When::Always, kGain},
    {"Label150", Event::MouseOver, When::Always, kGain},
    {"Label151", Event::Click, When::Always, kGain},
    {"Label64", Event::Click, When::Always,
     "Input silnal in %  to give full DA_Output voltage change.  The sensitivity range is 1 "
     "(100%) to 10000 (.01%). This value can be changed manually at any time, in autoset mode "
     "the output device/converters has to give linear output."},
    {"Label64", Event::MouseOver, When::Always,
     "How much of the input signal in % is neccesary to give full DA_Output voltage change.  The "
     "sensitivity range is 1 (100%) to 10000 (.01%). This value can be changed manually at any "
     "time, in autohyst mode the output device has to give linear output, starting at 0V."},
    {"Text7", Event::MouseOver, When::LinkOff,
     "Direct D/A Output control.\nAccuracy in volts = 10 / ( 2 ^ number_of_bits ) ."},
    {"Text7", Event::MouseOver, When::Always, "No function . "},
    {"Label46", Event::MouseOver, When::Always,
     "DA output(0) is determined dy the DAoutput(0) settings and the difference between "
     "ADUnitval(0) and Master value. Only one output channel is used by this general program so "
     "far."},
    {"Label54", Event::MouseOver, When::Always,
     "Toggles the link between Input(ch. 0) and Output(ch. 0)    ON / OFF.\nWhen ON the DA "
     "Value is determined by the output settings and the difference between Master Value and "
     "Input(ch. 0) reading."},
    {"Text8", Event::MouseOver, When::Always,
     "The next Unit_Value to be compared with input(ch._0)_Value."},
    {"Label79", Event::MouseOver, When::Always, "Current Mode."},
    // The Masterfile composer and the lists' captions.
    {"Label56", Event::Click, When::Always, "The idea.  Masterfile_Controlled AD/DA conversion. "},
    {"Label56", Event::MouseOver, When::Always,
     "The Masterfile is the main controlling element in this program. Logger Start_time / "
     "Stop_time is determined by this composer. AD-input channel_0  is used to read UNITVALUES "
     "to be compared with the Masterfile_values."},
    {"Label17", Event::MouseOver, When::Always, "Date format:    5/20/96 ,  20 may 1996"},
    {"Text1", Event::MouseOver, When::Always, "Date format:    5/20/96 ,  20 may 1996"},
    {"Label18", Event::MouseOver, When::Always, kTimeForms},
    {"Text2", Event::MouseOver, When::Always,
     "Time formats to use:   20:50:00 , 20:50 , 8:50:00 p , 08:50 PM "},
    {"Label19", Event::MouseOver, When::Always,
     "Start Unit Value.   1. Value to be saved in MasterAD.log."},
    {"Text3", Event::MouseOver, When::Always, "1. Unit Value in the Logfile."},
    {"Label76", Event::MouseOver, When::NoEntries,
     "Start Date, Start Time, Start Value and Step Time has to be set before you click this "
     "button."},
    {"Label76", Event::MouseOver, When::ManyEntries,
     "About New Start_year: /97 - /99,  /2000 - /9999. Don`t use:  /00 ."},
    {"Label59", Event::MouseOver, When::Always, "Date formats :   5/20/96 , 20 may 1996"},
    {"Text10", Event::MouseOver, When::Always, "Date formats   5/20/96 , 20 may 1996 "},
    {"Label60", Event::MouseOver, When::Always, kTimeForms},
    {"Text11", Event::MouseOver, When::Always,
     "Time formats to use  20:50:00 , 20:50 , 8:50:00 p , 08:50 PM "},
    {"Label61", Event::Click, When::Always, "Next Unit Value. "},
    {"Label61", Event::MouseOver, When::Always, "Add Next Unit Value. "},
    {"Text12", Event::MouseOver, When::Always, "Next Unit value."},
    {"Label62", Event::MouseOver, When::SomeEntries,
     "Update MasterAD.log .\nAdd New Date / Time and next Unitvalue before you click this "
     "button."},
    {"Label22", Event::Click, When::Always, "The Masterfile."},
    {"Label23", Event::Click, When::Always,
     "Value from AD-input 0, to be compared with MasterAD.log values."},
    {"Label58", Event::Click, When::Always, "Logged Masterfile values ."},
    {"Label43", Event::Click, When::Always, "Logged Unitvalues from AD-input_0 ."},
    // The window.
    {"Label55", Event::MouseOver, When::Always, "\nMorlund Service"},
    {"Command3D1", Event::MouseOver, When::LoggerStopped, "Exit"},
    {"Command3D1", Event::MouseOver, When::Always, "You must stop the logger before exit ."},
};

std::string N(int channel) { return std::to_string(channel); }

// Builds the hover text of a channel's reduction field. The channels differ slightly in wording
// and spacing, and those differences are kept here as cases rather than as separate full texts.
std::string ReductionHelp(int channel) {
  const std::string n = N(channel);
  // Channel 3 has a sentence of its own and shares none of the pieces below.
  if (channel == 3)
    return "Channel 3 input voltage range reduse by this value ( 0 to 10.0 ).\n A value outside "
           "this range has no meaning.";
  // The leading blanks belong to these pieces, since the text is joined without adding a separator
  // before them. Channels 4 and 5 get two blanks before "by", and channels 0 and 1 a blank before
  // the full stop.
  const std::string by = channel == 4 || channel == 5 ? "  by" : " by";
  const std::string end = channel <= 1 ? "( 0 to 10.0 ) ." : "( 0 to 10.0 ).";
  // For channel 4 the first line reads "Channel 4. Reduse input voltage range  by this value ( 0
  // to 10.0 )."; the remark about values outside the range goes on a second line.
  return "Channel " + n + ". Reduse input voltage range" + by + " this value " + end +
         "\n A value outside this range normally has no meaning.";
}

}  // namespace

HelpTexts::HelpTexts(Tavlor1& window, HelpLine& help, const channels::LoggerSwitch& loggerSwitch,
                     const channels::MasterfileEntries& masterfileEntries,
                     const channels::ControlState& control)
    : window_(window),
      help_(help),
      loggerSwitch_(loggerSwitch),
      masterfileEntries_(masterfileEntries),
      control_(control) {
  // The fixed rows go in first. Should a channel's control ever appear in the table with the same
  // event, its fixed row would come before the generated one.
  for (const Row& row : kRows) Add(row.control, row.event, row.when, row.text);
  // The channel rows; the last channel's multiplicator checks itself on every edit, so it
  // explains itself on leaving instead of on hovering.
  for (int i = 0; i < core::kChannelCount; ++i) {
    // The control's own name becomes the key, and Bind later finds the control again through that
    // name. The names therefore have to be in place before this constructor runs.
    auto name = [&](const forms::Control* control) { return control->Name(); };
    // The number in the text is the index itself, so the first channel is announced as channel 0,
    // as everywhere else in these texts.
    Add(name(window_.unitLabel[i]), Event::MouseOver, When::Always,
        "Unit Value Channel " + N(i) +
            ".   Range 0 - Up. Click mousebutton to activate digitwindow. ");
    Add(name(window_.voltsLabel[i]), Event::MouseOver, When::Always,
        "AD_Input channel ( " + N(i) + " ). Range 0 - 10 Volt.");
    Add(name(window_.offsetField[i]), Event::MouseOver, When::Always,
        "Unit Offset channel " + N(i) + ".");
    Add(name(window_.reductionField[i]), Event::MouseOver, When::Always, ReductionHelp(i));
    Add(name(window_.multiplicatorField[i]),
        i == core::kLastChannel ? Event::Leave : Event::MouseOver, When::Always,
        "Channel " + N(i) + ". Scale multiplicator.\nRange >0");
  }
  // Binding waits until all rows are in and happens once a key. Connecting a handler for each row
  // instead would give Text7, which has two rows for hovering, two handlers that both show the
  // same text.
  for (auto& [key, rows] : rows_) Bind(key.first, key.second);
}

void HelpTexts::Add(const std::string& control, Event event, When when, std::string text) {
  // The first row for a key creates its entry and later ones are appended, so the order of the
  // calls is the order in which TextFor tries them. The text is owned by the map from here on,
  // independent of the table it came from.
  rows_[{control, event}].push_back({when, std::move(text)});
}

// Reads the state through references at the moment of the event, so nothing has to be told when
// the link, the logger or the entries change.
bool HelpTexts::Holds(When when) const {
  switch (when) {
    case When::Always:
      return true;
    case When::LinkOff:
      return !control_.linkOn;
    case When::LoggerStopped:
      return !loggerSwitch_.loggerRunning;
    case When::NoEntries:
      // The three entry conditions overlap. A count of 0 meets only NoEntries, a count of 1 only
      // SomeEntries, and a count of 3 both SomeEntries and ManyEntries.
      return masterfileEntries_.masterStepCount < 1;
    case When::SomeEntries:
      return masterfileEntries_.masterStepCount >= 1;
    case When::ManyEntries:
      return masterfileEntries_.masterStepCount > 1;
  }
  // Reached only with a value outside the cases above; such a row is passed over. A new condition
  // needs its own case, or its rows will not be shown.
  return false;
}

// No result means one of two things: the control has no rows for this event, or none of their
// conditions holds now. The caller treats both alike.
std::optional<std::string> HelpTexts::TextFor(const std::string& control, Event event) const {
  auto found = rows_.find({control, event});
  if (found == rows_.end()) return std::nullopt;
  // The first row that holds wins, so an Always row has to come last among its key's rows. With
  // the link off Text7 explains direct output control; with it on that row is skipped and "No
  // function . " is found. Label76 with exactly one entry matches neither of its rows and yields
  // nothing.
  for (const Choice& choice : found->second)
    if (Holds(choice.when)) return choice.text;
  return std::nullopt;
}

void HelpTexts::Bind(const std::string& name, Event event) {
  forms::Control& control = window_.Get<forms::Control>(name);
  // The handler keeps its own copies of the name and the event, as it runs long after this call
  // has returned. It also holds this object's address, so the object must not move while the
  // handler is connected.
  auto show = [this, name, event] {
    // Without a text the help line is left alone, so an earlier message stays readable. The exit
    // button's hover text, for instance, changes as soon as the logger starts or stops, without
    // binding anything again.
    if (std::optional<std::string> text = TextFor(name, event)) help_.Show(*text);
  };
  // A handler of its own beside the area's: the help line is the only thing it changes.
  switch (event) {
    case Event::MouseOver:
      // The pointer's position is not needed and is dropped. The text is set again on every move
      // over the control, so it replaces any message shown there in the meantime.
      connections_.push_back(control.onMouseMove.Connect([show](double, double) { show(); }));
      break;
    case Event::Click:
      connections_.push_back(control.onClick.Connect(show));
      break;
    case Event::Leave:
      // Only the last channel's multiplicator is registered for this event.
      connections_.push_back(control.onLeave.Connect(show));
      break;
  }
}

}  // namespace windows
