#pragma once
// The large digit display: twelve seven-segment cells showing the last twelve characters of
// its text, right-aligned.

#include <array>

#include "forms/Controls.h"
#include "forms/Form.h"
#include "forms/Picture.h"

namespace windows {

class Digi : public forms::Form {
 public:
  Digi();

  forms::TextBox& Text1;
  forms::ImageStrip& PicClip1;
  // Picture1(1) .. Picture1(12), left to right.
  std::array<forms::Picture*, 12> Picture1{};
};

}  // namespace windows
