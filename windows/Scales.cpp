/*
 * Lays out the scale setup window from one constant table and binds the class's references to the
 * controls created from it. The constructor passes itself to Built, which applies the window spec,
 * creates the controls and then gives Picture1 its diagram. Controls can be looked up by name only
 * after that, so the first reference initialised has to be the one that calls Built. KeepDesign
 * comes last, when the form is complete.
 */
#include "windows/Scales.h"

#include "forms/PictureNames.h"
#include "windows/Layout.h"

namespace windows {

namespace {

using K = forms::ControlKind;
using namespace color;
constexpr K L = K::Label;
constexpr K T = K::TextBox;
constexpr forms::Font kSmall{8.25, false};

const WindowSpec kWindow = {"Scales setup diagram", {2370, 2235, 7065, 5490}};

// The fields and most labels lie on the diagram Picture1.
const ControlSpec kControls[] = {
    {K::Panel3D, "Panel3D1", 0, 0, 7095, 5535, "Panel3D1", {}, kCentred, {}, ""},
    {L, "Label8", 120, 120, 6255, 375, "AD channel ( 0 )     Scalesetup ", kGrey, kCentred,
     forms::Font{12, true}},
    {K::Picture, "Picture1", 120, 600, 6255, 4095, ""},
    {T, "Text1", 600, 360, 732, 288, "10", {}, kPlain, {}, "Picture1"},
    {L, "Label9", 240, 1560, 855, 255, "Input", kPaleGreen, kTransparent, kSmall, "Picture1"},
    {L, "Label1", 240, 1800, 735, 255, "Voltage", kPaleGreen, kTransparent, kSmall, "Picture1"},
    {T, "Text2", 600, 2400, 732, 288, "0", {}, kPlain, {}, "Picture1"},
    {L, "Label3", 1920, 2400, 975, 255, "AD_Offset", {}, kTransparent, kSmall, "Picture1"},
    {L, "Label6", 600, 3480, 735, 255, "0 / 0", {}, kBoxed | kCentred, {}, "Picture1"},
    {L, "Label7", 1920, 3000, 855, 255, "Unit_Offset", {}, kTransparent, kSmall, "Picture1"},
    {T, "Text4", 2400, 3480, 852, 288, "0", {}, kPlain, {}, "Picture1"},
    {L, "Label2", 3480, 3000, 1935, 255, "Unit dynamic range", kPaleGreen, kCentred | kTransparent,
     kSmall, "Picture1"},
    {T, "Text3", 5160, 3480, 852, 288, "10", {}, kPlain, {}, "Picture1"},
    {L, "Label5", 6480, 600, 375, 4095, "T a v l o r", kGrey, kCentred, forms::Font{24, true}},
    {L, "Label4", 120, 4800, 5775, 615, "Scales Online Help", kPaleYellow, kBoxed | kCentred},
    {K::Button3D,
     "Command3D2",
     6000,
     4800,
     855,
     255,
     "Update",
     {},
     kPlain,
     {},
     nullptr,
     0x00404040},
    {K::Button3D, "Command3D1", 6000, 5160, 855, 255, "OK"},
};

// Returns the form it was given, so the constructor can build and look up in a single initialiser.
// The picture is set after BuildControls because Get needs Picture1 to exist.
forms::Form& Built(forms::Form& form) {
  ApplyWindowSpec(form, kWindow);
  BuildControls(form, kControls, "Panel3D1");
  form.Get<forms::Picture>("Picture1").SetPicture(std::string(forms::picture::kScalesDiagram));
  return form;
}

}  // namespace

// Members are initialised in the order the header declares them, not the order written here. Text1
// is declared first; a reference declared above it would be looked up before the controls exist.
Scales::Scales()
    : forms::Form("Scales"),
      Text1(Built(*this).Get<forms::TextBox>("Text1")),
      Text2(Get<forms::TextBox>("Text2")),
      Text3(Get<forms::TextBox>("Text3")),
      Text4(Get<forms::TextBox>("Text4")),
      Label4(Get<forms::Label>("Label4")),
      Command3D1(Get<forms::Button>("Command3D1")),
      Command3D2(Get<forms::Button>("Command3D2")) {
  KeepDesign();  // what the window shows each time it is loaded, before its load runs
}

}  // namespace windows
