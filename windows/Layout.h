#pragma once
// Window layouts as data: one row a control, one row a menu entry. A window's constructor
// builds its form from its tables.

#include <optional>
#include <span>

#include "forms/Form.h"

namespace windows {

// The plain colour names of the layouts (0x00BBGGRR).
namespace color {
inline constexpr forms::Color kGrey = 0x00C0C0C0;
inline constexpr forms::Color kWhite = 0x00FFFFFF;
inline constexpr forms::Color kPaleYellow = 0x00E0FFFF;
inline constexpr forms::Color kLightYellow = 0x00C0FFFF;
inline constexpr forms::Color kYellow = 0x0080FFFF;
inline constexpr forms::Color kBrightYellow = 0x0000FFFF;
inline constexpr forms::Color kPaleCyan = 0x00FFFFC0;
inline constexpr forms::Color kLightCyan = 0x00FFFF80;
inline constexpr forms::Color kLightGreen = 0x0080FF80;
inline constexpr forms::Color kLavender = 0x00FFC0C0;
inline constexpr forms::Color kPaleGreen = 0x00C0FFC0;
inline constexpr forms::Color kSalmon = 0x008080FF;
inline constexpr forms::Color kOrange = 0x0080C0FF;
inline constexpr forms::Color kDarkRed = 0x00000040;
inline constexpr forms::Color kRed = 0x000000FF;
inline constexpr forms::Color kAboutYellow = 0x00CFFFFF;
}  // namespace color

// Look flags of a control.
enum Look : unsigned {
  kPlain = 0,
  kBoxed = 1,        // single-line border
  kCentred = 2,      // centred text
  kTransparent = 4,  // no background of its own
};

struct ControlSpec {
  forms::ControlKind kind;
  const char* name;
  int left, top, width, height;
  const char* text;
  std::optional<forms::Color> back = {};
  unsigned look = kPlain;
  std::optional<forms::Font> font = {};
  const char* parent = nullptr;  // null: the parent the table is built with
  std::optional<forms::Color> fore = {};
};

struct MenuSpec {
  const char* name;
  const char* caption;
  const char* parent;  // "" for the menu bar
};

struct WindowSpec {
  const char* caption;
  forms::Geometry geometry;
  std::optional<forms::Color> back = {};
  const char* icon = "";
};

void ApplyWindowSpec(forms::Form& form, const WindowSpec& spec);
// Adds the controls in table order; a row without a parent gets `defaultParent`.
void BuildControls(forms::Form& form, std::span<const ControlSpec> specs,
                   const char* defaultParent = "");
void BuildMenus(forms::Form& form, std::span<const MenuSpec> specs);
forms::Control& AddControl(forms::Form& form, const ControlSpec& spec,
                           const char* defaultParent = "");

}  // namespace windows
