/*
 * Lays out the limits window from a table of controls, then binds typed references to those the
 * rest of the program reads, fills or connects to. The table has to be built before the first
 * lookup, so the building runs inside the initialiser of the first member.
 */
#include "windows/Limits.h"

#include "windows/Layout.h"

namespace windows {

namespace {

using K = forms::ControlKind;
using namespace color;
constexpr K L = K::Label;
constexpr K T = K::TextBox;

// Beside the output block rather than over it, so the setpoint stays in sight.
const WindowSpec kWindow = {"Limits", {11400, 4800, 6345, 3600}};

// The panel names an empty parent because a null one would take the default, Panel3D1, which is
// the panel itself. It comes first since rows are added in table order and the others sit on it.
const ControlSpec kControls[] = {
    {K::Panel3D, "Panel3D1", 0, 0, 6375, 3645, "", {}, kCentred, {}, ""},
    {L, "Label3", 120, 120, 2655, 255, "High limit (unit value)", kGrey, kPlain},
    {T, "Text1", 2880, 120, 1335, 285, ""},
    {L, "Label4", 4320, 120, 1815, 255, "empty = off", kGrey, kPlain},
    {L, "Label5", 120, 480, 2655, 255, "Loop-break time", kGrey, kPlain},
    {T, "Text2", 2880, 480, 1335, 285, "0"},
    {L, "Label6", 4320, 480, 1815, 255, "s, 0 = off", kGrey, kPlain},
    {L, "Label7", 120, 840, 2655, 255, "Largest output", kGrey, kPlain},
    {T, "Text3", 2880, 840, 1335, 285, ""},
    {L, "Label8", 4320, 840, 1815, 255, "V, empty = the top", kGrey, kPlain},
    {L, "Label9", 120, 1200, 2655, 255, "Sensor check", kGrey, kPlain},
    {L, "Label2", 2880, 1200, 1335, 255, "Off", kWhite, kBoxed | kCentred},
    {L, "Label1", 120, 1680, 6015, 1095, "No alarm.", kPaleYellow, kBoxed | kCentred},
    {K::Button3D, "Command1", 120, 3000, 1575, 375, "Acknowledge"},
    {K::Button3D, "Command2", 5280, 3000, 855, 375, "OK"},
};

forms::Form& Built(forms::Form& form) {
  ApplyWindowSpec(form, kWindow);
  form.SetFixedFrame(true);
  BuildControls(form, kControls, "Panel3D1");
  return form;
}

}  // namespace

// Members initialise in declaration order, so Text1 must stay the first control declared in the
// class; one declared before it would be looked up before Built has added any controls.
Limits::Limits()
    : forms::Form("Limits"),
      Text1(Built(*this).Get<forms::TextBox>("Text1")),
      Text2(Get<forms::TextBox>("Text2")),
      Text3(Get<forms::TextBox>("Text3")),
      Label2(Get<forms::Label>("Label2")),
      Label1(Get<forms::Label>("Label1")),
      Command1(Get<forms::Button>("Command1")),
      Command2(Get<forms::Button>("Command2")) {}

}  // namespace windows
