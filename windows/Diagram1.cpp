/*
 * Lays out the diagram window from static tables: a picture with a scroll bar beside it, a panel
 * of scale buttons and coordinate labels, a block of readouts, and the menus. The constructor
 * builds all of this on the form, binds references to three controls and then keeps the result as
 * the window's design.
 */
#include "windows/Diagram1.h"

#include "windows/Layout.h"

namespace windows {

namespace {

using K = forms::ControlKind;
using namespace color;
constexpr K L = K::Label;
constexpr K B = K::Button;
constexpr K B3 = K::Button3D;
constexpr unsigned BC = kBoxed | kCentred;

const WindowSpec kWindow = {"Graphic diagram", {1080, 1320, 9825, 6720}, kGrey};

// The four numbers are left, top, width and height: Picture1 ends at 120 + 8655 = 8775, just
// before VScroll2 at 8880. A last entry of "Panel3D2" puts a control inside that panel, with its
// position counted from the panel's corner, so the panel's own row comes first. The lower readouts
// are caption and value pairs, such as Label11 beside Label7.
const ControlSpec kControls[] = {
    {K::Panel3D, "Panel3D1", 120, 0, 9630, 255, "AD channel 0", {}, kCentred},
    {K::Picture, "Picture1", 120, 360, 8655, 4695, "", kPaleYellow},
    {K::ScrollBar, "VScroll2", 8880, 600, 615, 4215, ""},
    {L, "Label17", 8880, 360, 855, 255, "Scale"},
    {L, "Label18", 8880, 4800, 855, 255, "Scale"},
    {K::Panel3D, "Panel3D2", 120, 5280, 9630, 495, "", {}, kCentred},
    {L, "Label5", 120, 120, 1095, 195, "Vert. scale :", {}, kTransparent, {}, "Panel3D2"},
    {B, "Command2", 1200, 120, 375, 255, "-", {}, kPlain, {}, "Panel3D2"},
    {B, "Command1", 1560, 120, 375, 255, "+", {}, kPlain, {}, "Panel3D2"},
    {L, "Label6", 2400, 120, 1095, 195, "Hor. scale :", {}, kTransparent, {}, "Panel3D2"},
    {B, "Command5", 3480, 120, 375, 255, "-", {}, kPlain, {}, "Panel3D2"},
    {B, "Command6", 3840, 120, 375, 255, "+", {}, kPlain, {}, "Panel3D2"},
    {L, "Label1", 5160, 120, 255, 195, "X=", {}, kTransparent, {}, "Panel3D2"},
    {L, "Label2", 5400, 120, 1005, 195, "", {}, kTransparent, {}, "Panel3D2"},
    {L, "Label3", 6720, 120, 255, 195, "Y=", {}, kTransparent, {}, "Panel3D2"},
    {L, "Label4", 6960, 120, 1005, 195, "", {}, kTransparent, {}, "Panel3D2"},
    {L, "Label15", 120, 5880, 855, 255, "Items", kLightCyan, BC},
    {L, "Label16", 960, 5880, 1215, 255, "", kGrey, kBoxed},
    {L, "Label11", 2280, 5880, 975, 255, "CurrentX", kLightCyan, BC},
    {L, "Label7", 3240, 5880, 1095, 255, "", kGrey, kBoxed},
    {L, "Label12", 2280, 6240, 975, 255, "CurrentY", kLightCyan, BC},
    {L, "Label8", 3240, 6240, 1095, 255, "", kGrey, kBoxed},
    {L, "Label10", 4440, 5880, 1215, 255, "ScaleWidth", kLightCyan, BC},
    {L, "Label14", 5640, 5880, 1335, 255, "", kGrey, kBoxed},
    {L, "Label9", 4440, 6240, 1215, 255, "ScaleHeight", kLightCyan, BC},
    {L, "Label13", 5640, 6240, 1335, 255, "", kGrey, kBoxed},
    {L, "Label19", 120, 6240, 2055, 255, "Label19", kLightGreen, BC},
    {B3, "Command3D3", 7080, 5880, 855, 615, "Init"},
    {B3, "Command3D2", 8040, 5880, 855, 615, "Refresh"},
    {B3, "Command3D1", 9000, 5880, 735, 615, "Return"},
};

// The third entry names the parent menu and is empty for a top-level one, so each parent stands
// before its items. The ampersand marks the access key.
const MenuSpec kMenus[] = {
    {"File", "&File", ""},
    {"Load_Masterfile", "&Load Masterfile", "File"},
    {"Load_Loggfile", "&Load Loggfile", "File"},
    {"Close", "&Close", "File"},
    {"Help", "&Help", ""},
    {"Index", "&Index", "Help"},
    {"About_Prog", "&About_Prog", "Help"},
};

// Control names must match the strings used in the constructor's lookups. Returning the form lets
// the first of those lookups follow directly on the building.
forms::Form& Built(forms::Form& form) {
  ApplyWindowSpec(form, kWindow);
  BuildControls(form, kControls);
  BuildMenus(form, kMenus);
  return form;
}

}  // namespace

// References are initialised in the order the class declares them, whatever the order here.
// Picture1 must therefore be declared before VScroll2 and Label19, because its initialiser creates
// the controls they look up.
Diagram1::Diagram1()
    : forms::Form("Diagram1"),
      Picture1(Built(*this).Get<forms::Picture>("Picture1")),
      VScroll2(Get<forms::ScrollBar>("VScroll2")),
      Label19(Get<forms::Label>("Label19")) {
  // Has to stay after the initialisers, when controls and menus exist; a control or text added
  // later would not be part of what is kept here.
  KeepDesign();  // what the window shows each time it is loaded, before its load runs
}

}  // namespace windows
