#pragma once
// The Digits field: how many characters a value keeps when it becomes text.

#include <vector>

#include "channels/GlobalState.h"
#include "core/Event.h"
#include "forms/Controls.h"

namespace windows {

class DigitsField {
 public:
  DigitsField(forms::TextBox& field, channels::ValueDigits& valueDigits);
  void Start() { field_.SetText("6"); }

 private:
  void Entry();

  forms::TextBox& field_;
  channels::ValueDigits& valueDigits_;
  std::vector<core::Connection> connections_;
};

}  // namespace windows
