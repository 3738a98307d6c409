/*
 * Builds the card setup form from fixed control tables plus fifteen computed register rows, then
 * binds references and pointers to the labels that other code fills. The same two name functions
 * serve building and lookup, so a row's labels are found under the names they were created with.
 */
#include "windows/ADhard.h"

#include <string>

#include "windows/Layout.h"

namespace windows {

namespace {

using K = forms::ControlKind;
using namespace color;
constexpr K L = K::Label;
constexpr unsigned BC = kBoxed | kCentred;

const WindowSpec kWindow = {"ADhardware.  ISA setup.", {5865, 870, 5550, 6810}};

const ControlSpec kControls[] = {
    {K::Panel3D, "Panel3D1", 0, 0, 5535, 6735, "Panel3D1", {}, kCentred, {}, ""},
    {K::Panel3D, "Panel3D2", 120, 120, 5295, 375, "AD_DA Setup", {}, kCentred},
    {K::Panel3D, "Panel3D3", 120, 0, 5295, 1215, "", {}, kCentred},
    {L, "Label1", 240, 240, 2295, 255, "Select AD_DA Card", kLightGreen, BC, {}, "Panel3D3"},
    {L, "Label2", 240, 600, 2295, 255, "Label2", kBrightYellow, BC, {}, "Panel3D3"},
    {L, "Label4", 2760, 240, 2295, 255, "Select Base Address", kLightGreen, BC, {}, "Panel3D3"},
    {L, "Label5", 2760, 600, 1095, 255, "Label5", {}, BC, {}, "Panel3D3"},
    {L, "Label6", 3960, 600, 1095, 255, "Label6", {}, BC, {}, "Panel3D3"},
};

const ControlSpec kBottom[] = {
    {L, "Label3", 120, 6000, 3855, 615, "Online Help", kPaleYellow, BC},
    {K::Button3D, "Command3D1", 4080, 6000, 1335, 615, "OK"},
};

// Register table row r: name labels Label7..Label20 then Label35, values Label21..Label34
// then Label36.
std::string RegisterNameLabel(int row) { return "Label" + std::to_string(row < 14 ? 7 + row : 35); }
// The numbering breaks at the last row: row 13 uses Label20 and Label34, while row 14 uses Label35
// and Label36.
std::string RegisterValueLabel(int row) {
  return "Label" + std::to_string(row < 14 ? 21 + row : 36);
}

// Returns the form it was given so that the constructor can build and look up a control in one
// expression.
forms::Form& Built(forms::Form& form) {
  ApplyWindowSpec(form, kWindow);
  BuildControls(form, kControls, "Panel3D1");
  for (int row = 0; row < 15; ++row) {
    // Row 0 starts at 2040 and row 14 at 2040 + 240 * 14 = 5400, ending at 5655, above the bottom
    // controls at 6000. The step is 15 less than the height, so neighbouring boxes overlap by a
    // border's width.
    const int top = 2040 + 240 * row;
    const std::string name = RegisterNameLabel(row);
    const std::string value = RegisterValueLabel(row);
    AddControl(form, {L, name.c_str(), 360, top, 3615, 255, name.c_str(), {}, kBoxed}, "Panel3D1");
    AddControl(form, {L, value.c_str(), 4080, top, 1095, 255, value.c_str(), {}, kBoxed},
               "Panel3D1");
  }
  BuildControls(form, kBottom, "Panel3D1");
  return form;
}

}  // namespace

// Members are initialised in declaration order, so Label1 must stay the first reference in the
// class: its initialiser creates the controls that the later lookups need.
ADhard::ADhard()
    : forms::Form("ADhard"),
      Label1(Built(*this).Get<forms::Label>("Label1")),
      Label2(Get<forms::Label>("Label2")),
      Label3(Get<forms::Label>("Label3")),
      Label5(Get<forms::Label>("Label5")),
      Label6(Get<forms::Label>("Label6")),
      Command3D1(Get<forms::Button>("Command3D1")) {
  for (int row = 0; row < 15; ++row) {
    registerName[row] = &Get<forms::Label>(RegisterNameLabel(row));
    registerValue[row] = &Get<forms::Label>(RegisterValueLabel(row));
  }
}

}  // namespace windows
