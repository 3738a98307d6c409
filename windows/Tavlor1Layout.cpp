// The main window's layout.

#include <string>

#include "channels/ChannelTable.h"
#include "core/ChannelCount.h"
#include "core/NumberText.h"
#include "forms/PictureNames.h"
#include "windows/Layout.h"
#include "windows/Tavlor1.h"

namespace windows {

// Row k belongs to channel k. AddChannelRow creates the controls under these names and the
// constructor finds them again through the same rows, so a name changed here changes in both
// places. The numbering runs on by one per channel, for example Text29 + k for the reduction,
// except for the last volts label: channel 15 uses Label98, because Label96 and Label97 are
// operator columns of the grid. The header declares the size as core::kChannelCount, so that
// constant has to be 16 for the two declarations to agree.
const std::array<ChannelControlNames, 16> kChannelControls = {{
    {"Label27", "Label81", "Text29", "Text45", "Text13", "Label1"},
    {"Label28", "Label82", "Text30", "Text46", "Text14", "Label2"},
    {"Label29", "Label83", "Text31", "Text47", "Text15", "Label3"},
    {"Label30", "Label84", "Text32", "Text48", "Text16", "Label4"},
    {"Label31", "Label85", "Text33", "Text49", "Text17", "Label5"},
    {"Label32", "Label86", "Text34", "Text50", "Text18", "Label6"},
    {"Label33", "Label87", "Text35", "Text51", "Text19", "Label7"},
    {"Label34", "Label88", "Text36", "Text52", "Text20", "Label8"},
    {"Label35", "Label89", "Text37", "Text53", "Text21", "Label9"},
    {"Label36", "Label90", "Text38", "Text54", "Text22", "Label10"},
    {"Label37", "Label91", "Text39", "Text55", "Text23", "Label11"},
    {"Label38", "Label92", "Text40", "Text56", "Text24", "Label12"},
    {"Label39", "Label93", "Text41", "Text57", "Text25", "Label13"},
    {"Label40", "Label94", "Text42", "Text58", "Text26", "Label14"},
    {"Label41", "Label95", "Text43", "Text59", "Text27", "Label15"},
    {"Label42", "Label98", "Text44", "Text60", "Text28", "Label16"},
}};

namespace {

using K = forms::ControlKind;
using namespace color;
// Labels and text boxes make up nearly all the rows below; the short names keep most of them on
// one line.
constexpr K L = K::Label;
constexpr K T = K::TextBox;
constexpr unsigned BC = kBoxed | kCentred;

// The size, 11895 by 8055, is repeated in kPanel. Change both together, or the panel no longer
// fills the window.
const WindowSpec kWindow = {
    "Morlund Service   Masterfile_controlled AD/DA conversion.         March  1997   Ver. 8Mz ISA ",
    {90, 780, 11895, 8055},
    kGrey,
    forms::picture::kThyristors.data()};

// Everything lies on Panel3D1, which fills the window.
const ControlSpec kPanel = {K::Picture, "Panel3D1", 0, 0, 11895, 8055, "", kGrey};

// Each row gives kind, name, left, top, width, height and text, then optionally colour, style
// flags and font. The name is the key by which the constructor's Get calls find a control, so
// renaming one here means changing the lookup too. Neighbours overlap by 15 units so that their
// borders fall together: Label102 starts at 120 and is 1695 wide, ending at 1815, while Label54
// starts at 1800. Vertically, a height of 255 on a step of 240 does the same. A moved or resized
// control should keep that overlap.
const ControlSpec kControls[] = {
    // Clock strip.
    {L, "Label66", 120, 120, 855, 615, "Current Time", kPaleCyan, BC},
    {K::Picture, "Comm1", 960, 120, 495, 480, ""},
    {L, "Label132", 960, 120, 5175, 615, "Current Time", kGrey, BC, forms::Font{18, true}},
    {L, "Label77", 5640, 120, 495, 615, "", kPaleCyan, BC},
    {L, "Label129", 120, 720, 2775, 255, "Next Steptime", kPaleCyan, BC},
    {L, "Label130", 2880, 720, 3255, 255, "Next Steptime", kGrey, BC},
    {L, "Label51", 120, 960, 2775, 255, "Next Logtime", kPaleCyan, BC},
    {L, "Label67", 2880, 960, 3255, 255, "Next  Logtime", kGrey, BC},
    // Mode overview, common settings, output settings.
    {L, "Label79", 120, 2400, 2775, 255, "Mode overwiev", kSalmon, BC},
    {L, "Label102", 120, 2640, 1695, 255, "Interactive Mode", kPaleYellow, BC},
    {L, "Label54", 1800, 2640, 1095, 255, "OFF", kWhite, BC},
    {L, "Label139", 120, 2880, 1695, 255, "Master Unit Value", kPaleYellow, BC},
    {T, "Text8", 1800, 2880, 1095, 285, "1"},
    {L, "Label101", 120, 3480, 2775, 255, "Common Settings", kSalmon, BC},
    {L, "Label128", 120, 3720, 1455, 255, "Digits ", kPaleYellow, BC},
    {T, "Text6", 1560, 3720, 1335, 285, "6"},
    {L, "Label103", 120, 3960, 1455, 255, "Sample rate", kPaleYellow, BC},
    {T, "Text63", 1560, 3960, 1335, 285, "386=5 486=2 "},
    {L, "Label63", 120, 4560, 2775, 255, "Output 4ettings", kSalmon, BC},
    {L, "Label134", 120, 4800, 1200, 255, "Function", kPaleYellow, BC},
    {L, "Label135", 1560, 4800, 1335, 255, "Linear", {}, BC},
    {L, "Label136", 120, 5040, 1455, 255, "Mode", kPaleYellow, BC},
    {L, "Label137", 1560, 5040, 1335, 255, "Invert", {}, BC},
    {L, "Label140", 120, 5280, 1215, 495, "DA Offset", kPaleYellow, BC},
    {L, "Label141", 1320, 5280, 255, 255, "V", kGrey, BC},
    {T, "Text9", 1560, 5280, 1335, 285, ""},
    {L, "Label142", 1560, 5520, 1335, 255, "Manual", kYellow, BC},
    {L, "Label21", 120, 5760, 1215, 255, "Hysteresis ", kPaleYellow, BC},
    {L, "Label45", 1320, 5760, 255, 255, "%", kGrey, BC},
    {T, "Text5", 1560, 5760, 1332, 288, "100"},
    {L, "Label150", 120, 6000, 735, 255, "Gain", kPaleCyan, BC},
    {L, "Label151", 840, 6000, 735, 255, "Label151", kGrey, BC},
    {L, "Label64", 1560, 6000, 1335, 255, "Manual", kYellow, BC},
    {L, "Label133", 120, 6240, 1215, 255, "DAtest", kPaleYellow, BC},
    {L, "Label65", 1320, 6240, 255, 255, "V", kGrey, BC},
    {T, "Text7", 1560, 6240, 1335, 285, "0"},
    {L, "Label25", 120, 6480, 1215, 255, "D/A Value", kPaleCyan, BC},
    {L, "Label47", 1320, 6480, 255, 255, "V DC", kGrey, BC},
    {L, "Label46", 1560, 6480, 1335, 255, "0", kGrey, BC},
    // Masterfile composer and step times.
    {L, "Label56", 3000, 2400, 3135, 255, "Compose the Master Log", kSalmon, BC},
    {L, "Label49", 3000, 2640, 1815, 255, "Initial Settings", kPaleYellow, BC},
    {L, "Label76", 4800, 2640, 1335, 255, "Activate Initial ", kLightGreen, BC},
    {L, "Label17", 3000, 2880, 1815, 255, "Start Date", kPaleYellow, BC},
    {T, "Text1", 4800, 2880, 1332, 288, "Text1"},
    {L, "Label18", 3000, 3120, 1815, 255, "Start Time", kPaleYellow, BC},
    {T, "Text2", 4800, 3120, 1332, 288, "Text2"},
    {L, "Label19", 3000, 3360, 1815, 255, "Start Unit Value", kPaleYellow, BC},
    {T, "Text3", 4800, 3360, 1332, 288, "Text3"},
    {L, "Label149", 3000, 3600, 1815, 495, "Steptime", kPaleYellow, BC},
    {T, "Text4", 4800, 3600, 1335, 285, "Text4"},
    {L, "Label44", 4800, 3840, 1335, 255, "Label44", kYellow, BC},
    {L, "Label20", 3000, 4080, 1815, 480, "Step Time in sec.", kPaleCyan, BC},
    {L, "Label52", 4800, 4080, 1335, 255, "", {}, BC | kTransparent},
    {L, "Label50", 3000, 4320, 1815, 255, "Steps in a logtime", kPaleYellow, BC},
    {T, "Text64", 4800, 4320, 1335, 285, "Text64"},
    {L, "Label148", 3000, 4560, 1815, 255, "Logtime in sec.", kPaleCyan, BC},
    {L, "Label147", 4800, 4560, 1335, 255, "", kGrey, BC},
    {L, "Label70", 3000, 4920, 1815, 255, "Last M.log Date", kPaleCyan, BC},
    {L, "Label73", 4800, 4920, 1335, 255, "Label73", kGrey, BC},
    {L, "Label71", 3000, 5160, 1815, 255, "Last Mlog Time", kPaleCyan, BC},
    {L, "Label74", 4800, 5160, 1335, 255, "Label74", kGrey, BC},
    {L, "Label72", 3000, 5400, 1815, 255, "Last M.log Value", kPaleCyan, BC},
    {L, "Label75", 4800, 5400, 1335, 255, "Label75", kGrey, BC},
    {L, "Label69", 3000, 5760, 1815, 255, "Add to Master", kPaleYellow, BC},
    {L, "Label62", 4800, 5760, 1335, 255, "", kLightGreen, BC},
    {L, "Label59", 3000, 6000, 1815, 255, "Next Date", kPaleYellow, BC},
    {T, "Text10", 4800, 6000, 1332, 288, "Text10", kGrey},
    {L, "Label60", 3000, 6240, 1815, 255, "Next Time", kPaleYellow, BC},
    {T, "Text11", 4800, 6240, 1332, 288, "Text11", kGrey},
    {L, "Label61", 3000, 6480, 1815, 255, "Next Unit Value", kPaleYellow, BC},
    {T, "Text12", 4800, 6480, 1332, 288, "Text12", kGrey},
    // Channel grid: title, column headers and the tall operator labels.
    {L, "Label55", 6360, 120, 5415, 255, "16 Channel AD Logger Measurement / Convert.", kPaleYellow,
     BC},
    {L, "Label68", 6360, 480, 375, 255, "Log", kLightGreen, BC},
    {L, "Label100", 6720, 480, 1215, 255, "AD_Input", kPaleYellow, BC},
    {L, "Label78", 7920, 480, 2655, 255, "is Converted to", kPaleYellow, BC},
    {L, "Label26", 10560, 480, 1215, 255, "Unit Value", kPaleYellow, BC},
    {L, "Label96", 6720, 720, 255, 3855, "((", kPaleYellow, BC},
    {L, "Label152", 7800, 720, 255, 3855, "-", kPaleYellow, BC},
    {L, "Label80", 8640, 720, 255, 3855, ")*", kPaleYellow, BC},
    {L, "Label97", 9720, 720, 255, 3855, ")+", kPaleYellow, BC},
    {L, "Label99", 10440, 720, 255, 3855, "=", kPaleYellow, BC},
};

// Logging lists, help line, Exit button and timers; the grid rows come between.
const ControlSpec kLowerControls[] = {
    {L, "Label57", 6360, 4680, 2655, 255, "Steptime Unit Values", kPaleYellow, BC},
    {L, "Label24", 9120, 4680, 2655, 255, "Logged Unit Values", kPaleYellow, BC},
    {L, "Label22", 6360, 4920, 1335, 255, "MasterAD.Log ", kPaleYellow, BC},
    {K::ListBox, "List1", 6360, 5160, 1335, 1590, "", kGrey},
    {L, "Label23", 7680, 4920, 1335, 255, "Input A/D 0", kPaleYellow, BC},
    {K::ListBox, "List2", 7680, 5160, 1335, 1590, "", kGrey},
    {L, "Label58", 9120, 4920, 1335, 255, "Masterlog", kPaleYellow, BC},
    {K::ListBox, "List3", 9120, 5160, 1335, 1590, "", kGrey},
    {L, "Label43", 10440, 4920, 1335, 255, "Log A/D 0", kPaleYellow, BC},
    {K::ListBox, "List4", 10440, 5160, 1335, 1590, "", kGrey},
    {L, "Label48", 120, 6840, 10935, 1095, "Masterfile_controlled AD/DA Conversion.", kPaleYellow,
     BC, forms::Font{12, true}},
    {K::Button3D, "Command3D1", 11160, 6840, 615, 1095, "EXIT"},
    {K::Timer, "Timer1", 0, 0, 0, 0, ""},
    {K::Timer, "Timer2", 0, 0, 0, 0, ""},
};

// Each row gives the menu's name, its caption and the name of its parent, which is empty for an
// entry of the menu bar. Parents are named by the first column and not by the caption, and each
// stands above its children; keep that order when adding entries. The nesting goes three deep, as
// in Start, Logger, Start_logger. In a caption the "&" marks the letter that serves as the access
// key, so "S&caleAD" answers to C.
const MenuSpec kMenus[] = {
    {"Start", "&Start/Stop", ""},
    {"Logger", "&Logger", "Start"},
    {"Start_logger", "&Start logger", "Logger"},
    {"Stop_logger", "&Stop Logger", "Logger"},
    {"HardWare", "&HardWare", ""},
    {"Settings", "&Settings", ""},
    {"New_Time", "&New_Time", "Settings"},
    {"New_Date", "&New_Date", "Settings"},
    {"ScaleAD", "S&caleAD", "Settings"},
    {"Limits", "&Limits", "Settings"},
    {"Graph", "&Graph", ""},
    {"Diagram", "&Diagram", "Graph"},
    {"Digit", "&Digi", "Graph"},
    {"Mscomm", "&Mscomm", ""},
    {"Help", "&Help", ""},
    {"Index", "&Index", "Help"},
    {"About_the_program", "&About the program", "Help"},
    {"TreePhase", "&3Phase", "Help"},
};

// One grid row: channel k has its top at 720 + 240 k.
void AddChannelRow(forms::Form& form, int channel) {
  // The channel is used as an index without a check, so it must lie in 0..15; Built's loop keeps
  // to that.
  const ChannelControlNames& names = kChannelControls[channel];
  // Channel 0 starts level with the operator columns, at 720, and channel 15 at 720 + 3600 = 4320.
  // With a height of 255 that last row ends at 4575, exactly where the columns do (720 + 3855),
  // and above the list headings at 4680. A further row would start at 4560 and run into those
  // headings.
  const int top = 720 + 240 * channel;
  const std::string number = std::to_string(channel);
  const std::string unit = "A/D " + number;
  // Only channel 0 starts with a scaling of its own. The others start with reduction 0,
  // multiplicator 1 and offset 0; by the formula that the operator labels spell out across the
  // grid, ((input - reduction) * multiplicator) + offset, their unit value then equals the input
  // voltage.
  const std::string reduction =
      core::NumberText(channel == 0 ? channels::kChannel0StartReduction : 0);
  // Both start texts come from the constants in channels/ChannelTable.h and go through NumberText,
  // so the fields show numbers in the same form as the rest of the program.
  const std::string multiplicator =
      core::NumberText(channel == 0 ? channels::kChannel0StartMultiplicator : 1);
  // The rows hold plain pointers into the local strings above, which is why those are named
  // variables: a temporary's c_str() would dangle before BuildControls reads it. The volts label
  // starts with its own control name as text. Two heights leave the pattern: channel 7's offset
  // field is 480 tall, and channel 15's unit label is 240, so it ends at 4560.
  const ControlSpec row[] = {
      {L, names.number, 6360, top, 255, 255, number.c_str(), kYellow, BC},
      {L, names.volts, 6960, top, 855, 255, names.volts, kGrey, kBoxed},
      {T, names.reduction, 8040, top, 615, 285, reduction.c_str()},
      {T, names.multiplicator, 8880, top, 855, 285, multiplicator.c_str()},
      {T, names.offset, 9960, top, 495, channel == 7 ? 480 : 285, "0"},
      {L, names.unit, 10680, top, 1095, channel == 15 ? 240 : 255, unit.c_str(), kGrey, kBoxed},
  };
  // Must run before the function returns, while the strings behind the row are alive, and after
  // Panel3D1 has been added, since the row is placed on it by name.
  BuildControls(form, row, "Panel3D1");
}

// Fills the empty form and hands it back, so that the constructor can chain its first lookup onto
// the call. It takes the base class because it runs while Tavlor1's own reference members are not
// yet bound; the Form part is complete by then, and nothing else may be used here.
forms::Form& Built(forms::Form& form) {
  ApplyWindowSpec(form, kWindow);
  // The panel comes before everything that names it as its parent.
  AddControl(form, kPanel);
  BuildControls(form, kControls, "Panel3D1");
  // The grid rows are added between the two tables, after the headers and operator columns and
  // before the lists, which keeps the controls in one fixed order of creation.
  for (int channel = 0; channel < core::kChannelCount; ++channel) AddChannelRow(form, channel);
  BuildControls(form, kLowerControls, "Panel3D1");
  BuildMenus(form, kMenus);
  return form;
}

}  // namespace

// Members are initialised in the order of their declaration in the class, whatever the order of
// this list. Timer1 is the first reference declared there, so its initialiser is the one that
// builds the form, and each later Get finds its control in place. A reference member declared
// ahead of Timer1 would be looked up in a form that is still empty. The grid arrays do stand ahead
// of it, but they only start as null pointers and are filled in the body.
Tavlor1::Tavlor1()
    : forms::Form("Tavlor1"),
      Timer1(Built(*this).Get<forms::Timer>("Timer1")),
      Timer2(Get<forms::Timer>("Timer2")),
      Label48(Get<forms::Label>("Label48")),
      Command3D1(Get<forms::Button>("Command3D1")),
      Label54(Get<forms::Label>("Label54")),
      Text8(Get<forms::TextBox>("Text8")),
      Text6(Get<forms::TextBox>("Text6")),
      Text63(Get<forms::TextBox>("Text63")),
      Label135(Get<forms::Label>("Label135")),
      Label137(Get<forms::Label>("Label137")),
      Text9(Get<forms::TextBox>("Text9")),
      Label142(Get<forms::Label>("Label142")),
      Text5(Get<forms::TextBox>("Text5")),
      Label151(Get<forms::Label>("Label151")),
      Label64(Get<forms::Label>("Label64")),
      Text7(Get<forms::TextBox>("Text7")),
      Label46(Get<forms::Label>("Label46")),
      Label19(Get<forms::Label>("Label19")),
      Text4(Get<forms::TextBox>("Text4")),
      Label44(Get<forms::Label>("Label44")),
      Label52(Get<forms::Label>("Label52")),
      Text64(Get<forms::TextBox>("Text64")),
      Label147(Get<forms::Label>("Label147")),
      List1(Get<forms::ListBox>("List1")),
      List2(Get<forms::ListBox>("List2")),
      List3(Get<forms::ListBox>("List3")),
      List4(Get<forms::ListBox>("List4")) {
  // Turns the scattered control names into arrays indexed by channel, so that other code can write
  // reductionField[0] and need not know that this is Text29. The arrays hold pointers because
  // references cannot be array elements; the form keeps the controls, and nothing is to be deleted
  // through them.
  for (int channel = 0; channel < core::kChannelCount; ++channel) {
    const ChannelControlNames& names = kChannelControls[channel];
    numberLabel[channel] = &Get<forms::Label>(names.number);
    voltsLabel[channel] = &Get<forms::Label>(names.volts);
    reductionField[channel] = &Get<forms::TextBox>(names.reduction);
    multiplicatorField[channel] = &Get<forms::TextBox>(names.multiplicator);
    offsetField[channel] = &Get<forms::TextBox>(names.offset);
    unitLabel[channel] = &Get<forms::Label>(names.unit);
  }
  // Timer1 is enabled from construction on, with an interval of 5 seconds. StartUp::Run therefore
  // stops it before showing its first message box, whose own event loop could let it come due, and
  // switches it on again once the start values are in.
  Timer1.SetInterval(5000);
  Timer1.SetEnabled(true);
  // Timer2 gets its interval of one second here but stays off; it gives no ticks until some other
  // code enables it.
  Timer2.SetInterval(1000);
  Timer2.SetEnabled(false);
}

}  // namespace windows
