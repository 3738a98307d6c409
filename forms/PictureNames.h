#pragma once
// The pictures and icons the windows name; the on-screen layer draws each of them. A name
// outside this table is a programming error, caught where it is set.

#include <array>
#include <string>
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

// The glyph strip's cells, 0..19, as pictures of their own: "digit-strip:7".
inline constexpr int kDigitStripCells = 20;
inline std::string DigitCell(int cell) {
  return std::string(kDigitStrip) + ":" + std::to_string(cell);
}

constexpr bool IsKnown(std::string_view name) {
  for (std::string_view known : kAll)
    if (name == known) return true;
  // A cell of the glyph strip: the strip's name, a colon and one or two digits below 20.
  if (name.size() < kDigitStrip.size() + 2 || name.substr(0, kDigitStrip.size()) != kDigitStrip ||
      name[kDigitStrip.size()] != ':')
    return false;
  int cell = 0;
  std::string_view digits = name.substr(kDigitStrip.size() + 1);
  if (digits.size() > 2) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    cell = cell * 10 + (c - '0');
  }
  return cell < kDigitStripCells;
}

}  // namespace forms::picture
