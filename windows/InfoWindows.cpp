/*
 * Describes two fixed windows as data tables and fills each form from them while its constructor
 * runs. A helper applies the window settings, adds the controls, sets the picture and returns the
 * form, so the public button reference can be bound in the same expression. Clicks are not handled
 * here; a holder of the window connects to that button.
 */
#include "windows/InfoWindows.h"

#include "forms/Picture.h"
#include "forms/PictureNames.h"
#include "windows/Layout.h"

namespace windows {

namespace {

using K = forms::ControlKind;

const WindowSpec kAboutWindow = {"AboutAD", {405, 750, 7650, 5115}, color::kAboutYellow};

const ControlSpec kAboutControls[] = {
    {K::Picture, "Picture1", 240, 4080, 495, 495, ""},
    {K::Label,
     "Label7",
     360,
     960,
     7095,
     495,
     "Masterfile_controlled AD/DA Conversion.",
     {},
     kTransparent,
     forms::Font{13.5, true}},
    {K::Button, "Command1", 6600, 4560, 855, 375, "Ok"},
};

const WindowSpec kStageWindow = {"Morlund Service", {1095, 1305, 8790, 6615}};

// The panel's own parent is "" and not null: a null would take the table's default parent,
// Panel3D1, and so name the panel as its own parent.
const ControlSpec kStageControls[] = {
    {K::Panel3D, "Panel3D1", 0, 0, 8775, 6615, "", {}, kCentred, {}, ""},
    {K::Picture, "Picture1", 0, 0, 8640, 5655, ""},
    {K::Label, "Label1", 120, 5760, 7575, 735,
     "1-phase or 3-phase half-bridge standard component configuration .  The triggermodule is opto "
     "or transformer-insulated and the drive output normally can handle thyristors with a capacity "
     "up to 2000A. ",
     color::kPaleYellow, kCentred},
    {K::Button3D, "Command3D1", 7800, 5760, 855, 735, "Return"},
};

forms::Form& BuiltAbout(forms::Form& form) {
  ApplyWindowSpec(form, kAboutWindow);
  form.SetFixedFrame(true);
  BuildControls(form, kAboutControls);
  form.Get<forms::Picture>("Picture1").SetPicture(std::string(forms::picture::kWedge));
  return form;
}

forms::Form& BuiltStage(forms::Form& form) {
  ApplyWindowSpec(form, kStageWindow);
  BuildControls(form, kStageControls, "Panel3D1");
  form.Get<forms::Picture>("Picture1").SetPicture(std::string(forms::picture::kOutputStage));
  return form;
}

}  // namespace

// The Form base is initialised first, so the helper can already add controls through *this when
// the reference member is bound.
ABoutad::ABoutad()
    : forms::Form("ABoutad"), Command1(BuiltAbout(*this).Get<forms::Button>("Command1")) {}

Aboutad2::Aboutad2()
    : forms::Form("Aboutad2"), Command3D1(BuiltStage(*this).Get<forms::Button>("Command3D1")) {}

}  // namespace windows
