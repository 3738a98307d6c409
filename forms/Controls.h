#pragma once
// The simple controls: they add nothing to Control but their kind.

#include "forms/Control.h"

namespace forms {

// A caption with border, alignment, colours and font; clicks and mouse moves are its events.
class Label : public Control {
 public:
  explicit Label(std::string name) : Control(ControlKind::Label, std::move(name)) {}

  // Connects what a click on the label does (a switch, a choice, a command) and marks it as a
  // label that acts: the operator reaches it from the keyboard too, where Space or Enter acts as
  // a click. A label is marked before its window is mirrored; help texts and tips that a click
  // shows connect to onClick and leave it unmarked.
  [[nodiscard]] core::Connection ConnectAction(core::Event<>::Handler action) {
    actsOnClick_ = true;
    return onClick.Connect(std::move(action));
  }
  bool ActsOnClick() const { return actsOnClick_; }

 private:
  bool actsOnClick_ = false;
};

// A single-line text field. An operator's entry reaches the text once it is confirmed (Enter,
// or leaving the field, which then raises leave); a field that only echoes keys takes each one.
class TextBox : public Control {
 public:
  explicit TextBox(std::string name) : Control(ControlKind::TextBox, std::move(name)) {}
  // Set for a field whose every key is the input itself (no entry to confirm).
  bool takesKeysAtOnce = false;
};

// A push button, plain or with the bevelled 3-D look.
class Button : public Control {
 public:
  Button(std::string name, bool threeD)
      : Control(threeD ? ControlKind::Button3D : ControlKind::Button, std::move(name)) {}
};

// A panel with a bevelled border and an optional centred caption; other controls lie on it.
class Panel3D : public Control {
 public:
  explicit Panel3D(std::string name) : Control(ControlKind::Panel3D, std::move(name)) {}
};

// An invisible holder of one picture cut into equal cells (rows x columns).
class ImageStrip : public Control {
 public:
  explicit ImageStrip(std::string name) : Control(ControlKind::ImageStrip, std::move(name)) {}
  std::string picture;
  int rows = 1;
  int columns = 1;
};

}  // namespace forms
