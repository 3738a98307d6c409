#include "forms/Control.h"

#include <utility>

namespace forms {

Control::Control(ControlKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

void Control::Notify(Property property) {
  if (batchDepth_ > 0) {
    heldBack_ |= 1u << static_cast<unsigned>(property);
    return;
  }
  if (observer_) observer_(*this, property);
}

void Control::EndBatch() {
  if (--batchDepth_ > 0) return;
  const unsigned changed = std::exchange(heldBack_, 0u);
  for (unsigned bit = 0; bit <= static_cast<unsigned>(Property::Timer); ++bit)
    if (changed & (1u << bit)) Notify(static_cast<Property>(bit));
}

void Control::FireChange() {
  if (!onChange || nesting_ >= kMaxChangeNesting) return;
  ++nesting_;
  if (nesting_ > deepestNesting_) deepestNesting_ = nesting_;
  // The handler may set this text again; that runs this function again, nested.
  onChange();
  --nesting_;
}

void Control::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  Notify(Property::Text);
  FireChange();
}

#define FORMS_SETTER(Name, member, property)        \
  void Control::Set##Name(decltype(member) value) { \
    if (member == value) return;                    \
    member = std::move(value);                      \
    Notify(Property::property);                     \
  }

FORMS_SETTER(Geometry, geometry_, Geometry)
FORMS_SETTER(BackColor, backColor_, BackColor)
FORMS_SETTER(ForeColor, foreColor_, ForeColor)
FORMS_SETTER(Font, font_, Font)
FORMS_SETTER(Border, border_, Border)
FORMS_SETTER(Alignment, alignment_, Alignment)
FORMS_SETTER(Transparent, transparent_, Transparent)
FORMS_SETTER(Visible, visible_, Visible)
FORMS_SETTER(Enabled, enabled_, Enabled)
#undef FORMS_SETTER

void Control::KeepDesign() {
  design_ = Design{text_,   geometry_,    backColor_, foreColor_, font_,
                   border_, transparent_, visible_,   enabled_,   alignment_};
  KeepOwnDesign();
}

void Control::RestoreDesign() {
  if (!design_) return;
  const Design& design = *design_;
  Restore(text_, design.text, Property::Text);
  Restore(geometry_, design.geometry, Property::Geometry);
  Restore(backColor_, design.backColor, Property::BackColor);
  Restore(foreColor_, design.foreColor, Property::ForeColor);
  Restore(font_, design.font, Property::Font);
  Restore(border_, design.border, Property::Border);
  Restore(alignment_, design.alignment, Property::Alignment);
  Restore(transparent_, design.transparent, Property::Transparent);
  Restore(visible_, design.visible, Property::Visible);
  Restore(enabled_, design.enabled, Property::Enabled);
  RestoreOwnDesign();
}

void Control::Leave() { onLeave(); }

void Control::Click() { onClick(); }

void Control::DoubleClick() { onDoubleClick(); }

void Control::MouseMove(double x, double y) { onMouseMove(x, y); }

}  // namespace forms
