#pragma once
// The pictures and icons the windows name; the on-screen layer draws each of them. A name
// outside this table is a programming error, caught where it is set.

#include <array>
#include <string_view>

namespace forms::picture {

inline constexpr std::string_view kThyristors = "thyristors";         // the main window's icon
inline constexpr std::string_view kDigit = "digit";                   // the digit window's icon
inline constexpr std::string_view kDigitStrip = "digit-strip";        // the glyphs, 5 x 4 cells
inline constexpr std::string_view kWedge = "wedge";                   // the About window
inline constexpr std::string_view kScalesDiagram = "scales-diagram";  // the scale window's range
inline constexpr std::string_view kOutputStage = "output-stage";      // the system picture

inline constexpr std::array<std::string_view, 6> kAll = {kThyristors, kDigit,         kDigitStrip,
                                                         kWedge,      kScalesDiagram, kOutputStage};

constexpr bool IsKnown(std::string_view name) {
  for (std::string_view known : kAll)
    if (name == known) return true;
  return false;
}

}  // namespace forms::picture
