/*
 * Keeps a window's own properties, owns its controls and menus, and finds them by name. Setters
 * tell the observer at once and only on a real change; an EventBatch does not hold these notices
 * back. KeepDesign records the starting state of the form and its controls, and Unload returns to
 * it without destroying anything.
 */
#include "forms/Form.h"

#include <stdexcept>

#include "forms/PictureNames.h"

namespace forms {

void Form::Notify(FormProperty property) {
  if (observer_) observer_(*this, property);
}

void Form::SetCaption(const std::string& caption) {
  if (caption == caption_) return;
  caption_ = caption;
  Notify(FormProperty::Caption);
}

void Form::SetGeometry(forms::Geometry geometry) {
  if (geometry == geometry_) return;
  geometry_ = geometry;
  Notify(FormProperty::Geometry);
}

void Form::Show() {
  if (!visible_) {
    visible_ = true;
    Notify(FormProperty::Visible);
  }
  // Sent even when the form was already visible, so showing it again still raises it.
  Notify(FormProperty::Raise);
}

void Form::Hide() {
  if (!visible_) return;
  visible_ = false;
  Notify(FormProperty::Visible);
}

void Form::SetIcon(std::string icon) {
  // Checked before anything changes, so a refused name leaves the old icon in place.
  if (!icon.empty() && !picture::IsKnown(icon))
    throw std::invalid_argument("unknown icon '" + icon + "'");
  if (icon == icon_) return;
  icon_ = std::move(icon);
  Notify(FormProperty::Icon);
}

void Form::SetBackColor(std::optional<Color> color) {
  if (color == backColor_) return;
  backColor_ = color;
  Notify(FormProperty::BackColor);
}

void Form::KeepDesign() {
  design_ = Design{caption_, geometry_, icon_, backColor_};
  // Call this once the controls are set up: one adopted later has no design, and Unload leaves it
  // as it is.
  for (const auto& control : controls_) control->KeepDesign();
}

void Form::Unload() {
  Hide();
  if (design_) {
    SetCaption(design_->caption);
    SetGeometry(design_->geometry);
    SetIcon(design_->icon);
    SetBackColor(design_->backColor);
  }
  for (const auto& control : controls_) control->RestoreDesign();
  // Comes last, when the form's own properties are already back at their design.
  Notify(FormProperty::Unload);
}

void Form::Adopt(std::unique_ptr<Control> control) {
  const std::string& name = control->Name();
  if (byName_.count(name)) throw std::logic_error(name_ + ": two controls named " + name);
  // The map only points to the control; controls_ owns it.
  byName_[name] = control.get();
  controls_.push_back(std::move(control));
}

Menu& Form::AddMenu(std::string name, std::string caption, std::string parent) {
  if (FindMenu(name)) throw std::logic_error(name_ + ": two menus named " + name);
  menus_.push_back(std::make_unique<Menu>(std::move(name), std::move(caption), std::move(parent)));
  // The menu lives on the heap, so this reference stays valid when more menus are added.
  return *menus_.back();
}

Control* Form::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

Menu* Form::FindMenu(const std::string& name) const {
  for (const auto& menu : menus_)
    if (menu->Name() == name) return menu.get();
  return nullptr;
}

// Always throws, so a caller never continues with a missing control.
void Form::MissingControl(const std::string& name) const {
  throw std::logic_error(name_ + " has no control " + name + " of the asked kind");
}

}  // namespace forms
