#include "windows/HelpTexts.h"

#include <string>

#include "core/ChannelCount.h"

namespace windows {

namespace {

struct HelpEntry {
  const char* control;
  const char* text;
};

constexpr const char* kSampleRateLine =
    "16Mb Ram or more.  386 > 5 seconds, 486 > 1 second, Pentium >120Mz from 0.2 second.";

const std::string kSampleRateCaption = std::string(kSampleRateLine) + "\nRange from 0.2 to 11 .";
const std::string kSampleRateField = kSampleRateCaption + "\nIllegal value is corrected.";

const HelpEntry kMouseOver[] = {
    // Timing.
    {"Label103", kSampleRateCaption.c_str()},
    {"Text63", kSampleRateField.c_str()},
    {"Label20",
     "Main logg_timer is controlled by the System_Clock, value must not be less than 2 * sample "
     "rate."},
    {"Text4", "Value has to be > 0.\nMinimum Value = 2 * Sample Rate. "},
    {"Label44", "Click to choose between seconds, minutes or hours."},
    {"Text64", "Integer only, the program removes decimals."},
    {"Label132", " Current Time. "},
    {"Label130", " To make accurate timing the PC realtime_clock is used in this routine."},
    {"Label67", " To make accurate timing the PC realtime_clock is used in this routine."},
    {"Text6", "Normal value = 6. Range from 2 to 11."},
    // Output settings.
    {"Label63", " D/A Static settings. "},
    {"Label135", "Linear function only. "},
    {"Label136",
     "Normal: The DA_Output voltage will rice if the AD_Input( channel 0 ) value rices.\nInvert: "
     "The "
     "DA_Output voltage falls if the AD_Input ( channel 0 ) rices."},
    {"Label137",
     "Normal: The DA_Output voltage will rice if the AD_Input( channel 0 ) value rices.\nInvert: "
     "The "
     "DA_Output voltage falls if the AD_Input ( channel 0 ) rices."},
    {"Label140",
     "DC value written here is added to D/A Value. \nAlmost any output device has to be corrected "
     "by "
     "this function."},
    {"Text9",
     "DC value written here is added to D/A Value. \nAlmost any output device has to be corrected "
     "by "
     "this function."},
    {"Label142",
     "DA_Offset = Maximum output_voltage / 200 * Hysteresis_value\nAuto Offset is a safe DA_Offset "
     "mode, but the output device has to be linear from 0_Volts and up."},
    {"Label21",
     " Input signal in %  to give full DA_Output voltage change.  The sensitivity range is 1 "
     "(100%) "
     "to 10000 (.01%). This value can be changed manually at any time, in autoset mode the output "
     "device/converters has to give linear output."},
    {"Text5",
     "How much of the input signal in % is neccesary to give full DA_Output voltage change.  The "
     "gain range is 1 (100%) to 10000 (.01%). This value can be changed manually at any time."},
    {"Label150", "Gain inside the hysteresis. "},
    {"Label64",
     "How much of the input signal in % is neccesary to give full DA_Output voltage change.  The "
     "sensitivity range is 1 (100%) to 10000 (.01%). This value can be changed manually at any "
     "time, in autohyst mode the output device has to give linear output, starting at 0V."},
    {"Label46",
     "DA output(0) is determined dy the DAoutput(0) settings and the difference between "
     "ADUnitval(0) and Master value. Only one output channel is used by this general program so "
     "far."},
    {"Label54",
     "Toggles the link between Input(ch. 0) and Output(ch. 0)    ON / OFF.\nWhen ON the DA Value "
     "is "
     "determined by the output settings and the difference between Master Value and Input(ch. 0) "
     "reading."},
    {"Text8", "The next Unit_Value to be compared with input(ch._0)_Value."},
    {"Label79", "Current Mode."},
};

const HelpEntry kClick[] = {
    {"Label150", "Gain inside the hysteresis. "},
    {"Label151", "Gain inside the hysteresis. "},
};

std::string N(int channel) { return std::to_string(channel); }

std::string ReductionHelp(int channel) {
  const std::string n = N(channel);
  if (channel == 3)
    return "Channel 3 input voltage range reduse by this value ( 0 to 10.0 ).\n A value outside "
           "this "
           "range has no meaning.";
  const std::string by = channel == 4 || channel == 5 ? "  by" : " by";
  const std::string end = channel <= 1 ? "( 0 to 10.0 ) ." : "( 0 to 10.0 ).";
  return "Channel " + n + ". Reduse input voltage range" + by + " this value " + end +
         "\n A value outside this range normally has no meaning.";
}

}  // namespace

HelpTexts::HelpTexts(Tavlor1& window, HelpLine& help) : window_(window), help_(help) {
  for (const HelpEntry& entry : kMouseOver)
    ShowOnMouseOver(window_.Get<forms::Control>(entry.control), entry.text);
  for (const HelpEntry& entry : kClick) {
    std::string text = entry.text;
    window_.Get<forms::Control>(entry.control).onClick = [this, text] { help_.Show(text); };
  }

  for (int i = 0; i < core::kChannelCount; ++i) {
    ShowOnMouseOver(*window_.unitLabel[i],
                    "Unit Value Channel " + N(i) +
                        ".   Range 0 - Up. Click mousebutton to activate digitwindow. ");
    ShowOnMouseOver(*window_.voltsLabel[i],
                    "AD_Input channel ( " + N(i) + " ). Range 0 - 10 Volt.");
    ShowOnMouseOver(*window_.offsetField[i], "Unit Offset channel " + N(i) + ".");
    ShowOnMouseOver(*window_.reductionField[i], ReductionHelp(i));
    const std::string multiplicator = "Channel " + N(i) + ". Scale multiplicator.\nRange >0";
    if (i == core::kLastChannel) {
      // The last channel shows it on leaving the field; the field checks itself on every edit.
      window_.multiplicatorField[i]->onLeave = [this, multiplicator] { help_.Show(multiplicator); };
    } else {
      ShowOnMouseOver(*window_.multiplicatorField[i], multiplicator);
    }
  }
}

void HelpTexts::ShowOnMouseOver(forms::Control& control, std::string text) {
  control.onMouseMove = [this, text = std::move(text)](double, double) { help_.Show(text); };
}

}  // namespace windows
