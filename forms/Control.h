#pragma once
// A toolkit-free control: the state a window shows and the events an operator can raise.
// Setting a property notifies the observer (the on-screen mirror); setting the text fires the
// change event synchronously, and only when the text really changes. Every event takes any
// number of handlers.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/Event.h"
#include "forms/EventBatch.h"

namespace forms {

// Colours are 0x00BBGGRR: blue in the high byte.
using Color = std::uint32_t;

enum class ControlKind {
  Label,
  TextBox,
  ListBox,
  Button,
  Button3D,
  Panel3D,
  ScrollBar,
  Picture,
  Timer,
  ImageStrip
};

enum class Alignment { Left, Right, Center };

// Fonts that a window names are MS Sans Serif in the given point size.
struct Font {
  double size = 8.25;
  bool bold = false;
  bool operator==(const Font&) const = default;
};

// Lengths in twips (1/1440 inch); kTwipsPerPixel twips are one pixel at 96 dpi.
inline constexpr int kTwipsPerPixel = 15;
struct Geometry {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Geometry&) const = default;
};

enum class Property {
  Text,
  Geometry,
  BackColor,
  ForeColor,
  Font,
  Border,
  Alignment,
  Transparent,
  Visible,
  Enabled,
  Items,
  ListIndex,
  Value,
  Range,
  Picture,
  Drawing,
  Timer
};

class Control {
 public:
  using Observer = std::function<void(Control&, Property)>;

  Control(ControlKind kind, std::string name);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  const std::string& Name() const { return name_; }
  ControlKind Kind() const { return kind_; }

  // The control this one lies on; empty for the form's client area.
  const std::string& Parent() const { return parent_; }
  void SetParent(std::string parent) { parent_ = std::move(parent); }

  // Caption of a label, button or panel; contents of a text field.
  const std::string& Text() const { return text_; }
  void SetText(std::string_view text);

  const forms::Geometry& Geometry() const { return geometry_; }
  void SetGeometry(forms::Geometry geometry);
  // Unset means the toolkit's default look.
  std::optional<Color> BackColor() const { return backColor_; }
  void SetBackColor(std::optional<Color> color);
  std::optional<Color> ForeColor() const { return foreColor_; }
  void SetForeColor(std::optional<Color> color);
  std::optional<forms::Font> Font() const { return font_; }
  void SetFont(std::optional<forms::Font> font);
  bool Border() const { return border_; }
  void SetBorder(bool border);
  forms::Alignment Alignment() const { return alignment_; }
  void SetAlignment(forms::Alignment alignment);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool transparent);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Operator input, as the on-screen mirror or a script delivers it.
  void Leave();
  void Click();
  void DoubleClick();
  // X and Y in the control's own units: twips, or a picture's user coordinates.
  void MouseMove(double x, double y);

  core::Event<> onChange;
  core::Event<> onLeave;
  core::Event<> onClick;
  core::Event<> onDoubleClick;
  core::Event<double, double> onMouseMove;  // x, y

  // An observer set inside a batch is also sent what changed in it before.
  void SetObserver(Observer observer);

  // The properties as they are now become the control's design: what it shows when its window
  // is loaded, before any code has run.
  void KeepDesign();
  // Back to the design, as in a window unloaded and loaded again: each property that differs
  // is notified to the observer; no change event fires.
  void RestoreDesign();

  // Holds back the observer's notifications while it lives and then sends each changed
  // property once, so that one action with thousands of changes (segments of a plot, entries
  // of a list, a reload) is mirrored once; a property set and set back sends nothing. Change
  // events still fire at once. Batches nest, also inside an EventBatch, which then sends.
  class Batch {
   public:
    explicit Batch(Control& control) : control_(control) { ++control_.batchDepth_; }
    ~Batch() { control_.EndBatch(); }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    Control& control_;
  };

  // Deepest nesting of change events seen since the last reset: a self-repairing field
  // re-enters its own handler once per repair, so this stays small for a field that settles.
  int DeepestChangeNesting() const { return deepestNesting_; }
  void ResetChangeNesting() { deepestNesting_ = 0; }
  // A handler that keeps rewriting its own text is cut off at this depth instead of
  // exhausting the stack.
  static constexpr int kMaxChangeNesting = 64;

 protected:
  void Notify(Property property);
  // Called before a property changes: inside a batch, the first call keeps what the control
  // showed before, so that a property set back to it sends nothing.
  void Remember();
  // What a kind of control shows beyond the common properties, kept by Remember and compared
  // when the batch ends; `held` has one bit per property changed in the batch.
  virtual void RememberOwn() {}
  virtual bool OwnShowsAsBefore(Property, unsigned /*held*/) const { return false; }
  static constexpr unsigned Bit(Property property) { return 1u << static_cast<unsigned>(property); }
  // Runs a change handler with the nesting bookkeeping.
  void FireChange();
  // What a kind of control holds beyond the common properties, kept and restored with them.
  virtual void KeepOwnDesign() {}
  virtual void RestoreOwnDesign() {}
  // Puts one property back to its design value, notified only when it differs.
  template <typename T>
  void Restore(T& value, const T& design, Property property) {
    if (value == design) return;
    Remember();
    value = design;
    Notify(property);
  }

 private:
  struct Design {
    std::string text;
    forms::Geometry geometry;
    std::optional<Color> backColor, foreColor;
    std::optional<forms::Font> font;
    bool border, transparent, visible, enabled;
    forms::Alignment alignment;
  };
  friend class EventBatch;
  Design Shown() const;
  void EndBatch();
  bool Holding() const;
  void Queue();
  // Sends what the batches held back, each property only when it shows otherwise than before.
  void SendHeldBack();
  bool ShowsAsBefore(Property property, unsigned held) const;
  // Notes a change held back while there is no observer.
  void KeepUnobserved(Property property);

  ControlKind kind_;
  std::string name_;
  std::string parent_;
  std::string text_;
  forms::Geometry geometry_;
  std::optional<Color> backColor_;
  std::optional<Color> foreColor_;
  std::optional<forms::Font> font_;
  bool border_ = false;
  forms::Alignment alignment_ = forms::Alignment::Left;
  bool transparent_ = false;
  bool visible_ = true;
  bool enabled_ = true;
  int nesting_ = 0;
  int deepestNesting_ = 0;
  int batchDepth_ = 0;
  unsigned heldBack_ = 0;  // one bit per Property changed during the batch
  bool queued_ = false;    // in the open EventBatch's list of changed controls
  // What the control showed when the batch first changed it; a property in `unknownBefore_`
  // changed before it was kept and is always sent.
  std::optional<Design> shownBefore_;
  unsigned unknownBefore_ = 0;
  // Properties changed while held back with no observer, since the flush counted here.
  unsigned unobserved_ = 0;
  std::uint64_t unobservedSince_ = 0;
  Observer observer_;
  std::optional<Design> design_;  // none until KeepDesign
};

}  // namespace forms
