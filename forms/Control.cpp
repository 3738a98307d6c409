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

void Control::Leave() {
  if (onLeave) onLeave();
}

void Control::Click() {
  if (onClick) onClick();
}

void Control::DoubleClick() {
  if (onDoubleClick) onDoubleClick();
}

void Control::MouseMove(double x, double y) {
  if (onMouseMove) onMouseMove(x, y);
}

}  // namespace forms
