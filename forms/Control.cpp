#include "forms/Control.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace forms {

namespace {

// The open event batches and the controls they hold back, in the order they first changed.
struct HeldBack {
  int depth = 0;
  std::vector<Control*> controls;
  std::uint64_t flushes = 0;  // a change held back before the last of them has been sent
};
// Constant-initialized: nothing to construct on first use, however early.
constinit HeldBack held;
HeldBack& Held() { return held; }

}  // namespace

EventBatch::EventBatch() { ++Held().depth; }

EventBatch::~EventBatch() {
  // Flushes while the depth is still 1, so changes an observer makes meanwhile are held and picked
  // up by the loop in Flush.
  if (Held().depth == 1) Flush();
  --Held().depth;
}

bool EventBatch::Open() { return Held().depth > 0; }

void EventBatch::Flush() {
  // An observer may change controls again while it is told; those come in the next round.
  while (!Held().controls.empty()) {
    const std::vector<Control*> controls = std::exchange(Held().controls, {});
    for (Control* control : controls) control->SendHeldBack();
  }
  ++Held().flushes;
}

// Saves the depth before clearing it. Batches opened during the pause count from 0 and must have
// ended before the destructor puts the old depth back.
EventBatch::Pause::Pause() : depth_(Held().depth) {
  Flush();
  Held().depth = 0;
}

EventBatch::Pause::~Pause() { Held().depth = depth_; }

Control::Control(ControlKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

Control::~Control() {
  // Otherwise the next Flush would call a destroyed control.
  if (queued_) std::erase(Held().controls, this);
}

bool Control::Holding() const { return batchDepth_ > 0 || EventBatch::Open(); }

Control::Design Control::Shown() const {
  return Design{text_,   geometry_,    backColor_, foreColor_, font_,
                border_, transparent_, visible_,   enabled_,   alignment_};
}

void Control::Remember() {
  if (!observer_ || !Holding() || shownBefore_) return;
  shownBefore_ = Shown();
  RememberOwn();
}

void Control::SetObserver(Observer observer) {
  observer_ = std::move(observer);
  if (!observer_) return;
  // What changed unobserved earlier in the open batch is sent when it ends, as if observed.
  const unsigned unobserved = std::exchange(unobserved_, 0u);
  if (unobserved == 0 || !Holding() || unobservedSince_ != Held().flushes) return;
  heldBack_ |= unobserved;
  unknownBefore_ |= unobserved;
  if (EventBatch::Open()) Queue();
}

void Control::KeepUnobserved(Property property) {
  if (!Holding()) return;
  if (unobservedSince_ != Held().flushes) unobserved_ = 0;
  unobserved_ |= Bit(property);
  unobservedSince_ = Held().flushes;
}

void Control::Notify(Property property) {
  // Nothing mirrors the control: nothing to keep, but for an observer that comes in the batch.
  if (!observer_) {
    KeepUnobserved(property);
    return;
  }
  if (!Holding()) {
    observer_(*this, property);
    return;
  }
  if (!shownBefore_) {
    Remember();
    unknownBefore_ |= Bit(property);  // kept only after it changed
  }
  heldBack_ |= Bit(property);
  if (EventBatch::Open()) Queue();
}

void Control::Queue() {
  if (queued_) return;
  queued_ = true;
  Held().controls.push_back(this);
}

// A Flush during this batch takes the control off the list without sending its changes, so it is
// queued again here if an EventBatch is still open.
void Control::EndBatch() {
  if (--batchDepth_ > 0) return;
  if (!EventBatch::Open())
    SendHeldBack();
  else if (heldBack_ != 0)
    Queue();
}

void Control::SendHeldBack() {
  queued_ = false;
  // A control's own batch sends when it ends.
  if (batchDepth_ > 0) return;
  unobserved_ = 0;
  const unsigned changed = std::exchange(heldBack_, 0u);
  const unsigned unknown = std::exchange(unknownBefore_, 0u);
  for (unsigned bit = 0; bit <= static_cast<unsigned>(Property::Timer); ++bit) {
    const auto property = static_cast<Property>(bit);
    if (!(changed & Bit(property))) continue;
    if (!(unknown & Bit(property)) && ShowsAsBefore(property, changed)) continue;
    if (observer_) observer_(*this, property);
  }
  shownBefore_.reset();
}

bool Control::ShowsAsBefore(Property property, unsigned held) const {
  // Also the case for a change an observer made during SendHeldBack, which then dropped the kept
  // state: it is sent without comparing.
  if (!shownBefore_) return false;
  const Design& before = *shownBefore_;
  switch (property) {
    case Property::Text:
      return before.text == text_;
    case Property::Geometry:
      return before.geometry == geometry_;
    case Property::BackColor:
      return before.backColor == backColor_;
    case Property::ForeColor:
      return before.foreColor == foreColor_;
    case Property::Font:
      return before.font == font_;
    case Property::Border:
      return before.border == border_;
    case Property::Alignment:
      return before.alignment == alignment_;
    case Property::Transparent:
      return before.transparent == transparent_;
    case Property::Visible:
      return before.visible == visible_;
    case Property::Enabled:
      return before.enabled == enabled_;
    default:
      return OwnShowsAsBefore(property, held);
  }
}

void Control::FireChange() {
  // At the limit the text is already stored and marked for the observer; only the handlers are not
  // run.
  if (!onChange || nesting_ >= kMaxChangeNesting) return;
  const EventBatch batch;
  ++nesting_;
  if (nesting_ > deepestNesting_) deepestNesting_ = nesting_;
  // The handler may set this text again; that runs this function again, nested.
  onChange();
  --nesting_;
}

void Control::SetText(std::string_view text) {
  if (text == text_) return;
  Remember();
  // A reading of the same length, as a tick writes most, goes over the old in place. (A view of
  // this text of its length is this text, which returned above.)
  if (text.size() == text_.size())
    std::memcpy(text_.data(), text.data(), text.size());
  else
    text_.assign(text);
  Notify(Property::Text);
  FireChange();
}

#define FORMS_SETTER(Name, member, property)        \
  void Control::Set##Name(decltype(member) value) { \
    if (member == value) return;                    \
    Remember();                                     \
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
  design_ = Shown();
  KeepOwnDesign();
}

void Control::RestoreDesign() {
  if (!design_) return;
  const Design& design = *design_;
  // Writes the member directly instead of going through SetText, which is why no change handler
  // runs.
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

// As in the three functions below, the batch outlives the handlers, so the observer hears of their
// changes only after the last one has run, unless an outer batch is still open.
void Control::Leave() {
  const EventBatch batch;
  onLeave();
}

void Control::Click() {
  const EventBatch batch;
  onClick();
}

void Control::DoubleClick() {
  const EventBatch batch;
  onDoubleClick();
}

void Control::MouseMove(double x, double y) {
  const EventBatch batch;
  onMouseMove(x, y);
}

}  // namespace forms
