/*
 * Turns the layout tables into live controls and menus. A row goes through a factory that picks
 * the control class from its kind, and the common properties are then set through the base type.
 * Rows are handled in table order.
 */
#include "windows/Layout.h"

#include "forms/Controls.h"
#include "forms/ListBox.h"
#include "forms/Picture.h"
#include "forms/ScrollBar.h"
#include "forms/Timer.h"

namespace windows {

void ApplyWindowSpec(forms::Form& form, const WindowSpec& spec) {
  form.SetCaption(spec.caption);
  form.SetGeometry(spec.geometry);
  form.SetBackColor(spec.back);
  form.SetIcon(spec.icon);
}

namespace {

// The concrete type is decided here alone; callers see the base class. Button and Button3D both
// yield forms::Button and differ in the flag passed, so either is fetched later as a Button.
forms::Control& Create(forms::Form& form, forms::ControlKind kind, const std::string& name) {
  using K = forms::ControlKind;
  switch (kind) {
    case K::Label:
      return form.Add<forms::Label>(name);
    case K::TextBox:
      return form.Add<forms::TextBox>(name);
    case K::ListBox:
      return form.Add<forms::ListBox>(name);
    case K::Button:
      return form.Add<forms::Button>(name, false);
    case K::Button3D:
      return form.Add<forms::Button>(name, true);
    case K::Panel3D:
      return form.Add<forms::Panel3D>(name);
    case K::ScrollBar:
      return form.Add<forms::ScrollBar>(name);
    case K::Picture:
      return form.Add<forms::Picture>(name);
    case K::Timer:
      return form.Add<forms::Timer>(name);
    case K::ImageStrip:
      return form.Add<forms::ImageStrip>(name);
  }
  // A kind without a case above becomes a plain label, so the function returns a control for any
  // value.
  return form.Add<forms::Label>(name);
}

}  // namespace

forms::Control& AddControl(forms::Form& form, const ControlSpec& spec, const char* defaultParent) {
  forms::Control& control = Create(form, spec.kind, spec.name);
  // Null and "" differ: null takes the default parent, while "" is passed on as the row's own
  // choice.
  control.SetParent(spec.parent ? spec.parent : defaultParent);
  control.SetGeometry({spec.left, spec.top, spec.width, spec.height});
  control.SetText(spec.text);
  control.SetBackColor(spec.back);
  control.SetForeColor(spec.fore);
  control.SetFont(spec.font);
  // The look is a bit mask: 3 (kBoxed | kCentred) gives 3 & 1 = 1, 3 & 2 = 2 and 3 & 4 = 0, so
  // border and centring are on and transparency is off.
  control.SetBorder(spec.look & kBoxed);
  control.SetAlignment(spec.look & kCentred ? forms::Alignment::Center : forms::Alignment::Left);
  control.SetTransparent(spec.look & kTransparent);
  // Done after SetGeometry, so the picture already has its final size.
  if (auto* picture = dynamic_cast<forms::Picture*>(&control)) picture->ResetScale();
  return control;
}

void BuildControls(forms::Form& form, std::span<const ControlSpec> specs,
                   const char* defaultParent) {
  for (const ControlSpec& spec : specs) AddControl(form, spec, defaultParent);
}

void BuildMenus(forms::Form& form, std::span<const MenuSpec> specs) {
  for (const MenuSpec& spec : specs) form.AddMenu(spec.name, spec.caption, spec.parent);
}

}  // namespace windows
