/*
 * Builds the digit display's form: a panel with twelve picture cells, a text box and a hidden
 * image strip. Built creates the controls while the constructor's first member initializer runs.
 * The later lookups by name depend on that.
 */
#include "windows/Digi.h"

#include <string>

#include "forms/PictureNames.h"
#include "windows/Layout.h"

namespace windows {

namespace {

using K = forms::ControlKind;

const WindowSpec kWindow = {"   D / A  Output  Channel  0",
                            {2220, 4965, 7020, 1470},
                            color::kDarkRed,
                            forms::picture::kDigit.data()};

// The cells are 540 wide but 510 to 530 apart: neighbours overlap a little.
constexpr int kCellLefts[12] = {120,  650,  1170, 1680, 2200, 2730,
                                3250, 3780, 4300, 4830, 5360, 5880};

std::string CellName(int element) { return "Picture1(" + std::to_string(element) + ")"; }

forms::Form& Built(forms::Form& form) {
  ApplyWindowSpec(form, kWindow);
  AddControl(form, {K::Panel3D, "Panel3D1", 240, 240, 6540, 1005, ""});
  for (int element = 1; element <= 12; ++element) {
    const std::string name = CellName(element);
    AddControl(form, {K::Picture, name.c_str(), kCellLefts[element - 1], 120, 540, 795, ""},
               "Panel3D1");
  }
  // Below the visible client area: it takes the keys but is never seen.
  static_cast<forms::TextBox&>(AddControl(form, {K::TextBox, "Text1", 2880, 2520, 1695, 285, ""}))
      .takesKeysAtOnce = true;
  auto& strip = static_cast<forms::ImageStrip&>(
      AddControl(form, {K::ImageStrip, "PicClip1", 2520, 120, 2550, 3060, ""}));
  strip.picture = forms::picture::kDigitStrip;
  // Four rows of five give cells 0 to 19, the range CellOf in DigitWindow.cpp picks from.
  strip.rows = 4;
  strip.columns = 5;
  strip.SetVisible(false);
  return form;
}

}  // namespace

// Text1 must stay declared ahead of PicClip1: its initializer calls Built, and PicClip1's lookup
// needs the finished controls.
Digi::Digi()
    : forms::Form("Digi"),
      Text1(Built(*this).Get<forms::TextBox>("Text1")),
      PicClip1(Get<forms::ImageStrip>("PicClip1")) {
  // Element names count from 1 and the array from 0, so Picture1(1) lands in slot 0 and
  // Picture1(12) in slot 11.
  for (int element = 1; element <= 12; ++element)
    Picture1[element - 1] = &Get<forms::Picture>(CellName(element));
}

}  // namespace windows
