#pragma once
// The one look of all windows: the classic grey face with bevels, black text, and a sans-serif
// face as wide as the windows' own at their point sizes.

#include <QFont>
#include <QPalette>
#include <optional>

#include "forms/Control.h"

namespace qtui {

// The face of panels, buttons, menus and of labels and pictures without a colour of their own.
inline constexpr forms::Color kClassicFace = 0x00C0C0C0;

QPalette ClassicPalette();
// A control's font; 8.25 pt where the window names none. Sized in pixels at 96 dpi, as the
// geometry is, so text keeps its proportion to the controls on any screen.
QFont ControlFont(const std::optional<forms::Font>& font);
// Installs the classic style, palette and font for the whole application; later calls do
// nothing. Message boxes and prompts then match the windows.
void InstallClassicLook();

}  // namespace qtui
