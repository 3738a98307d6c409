#pragma once
// The pictures and icons the windows name; the on-screen layer draws each of them. A name
// outside this table is a programming error, caught where it is set.

#include <array>
#include <optional>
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

// The cell a name of DigitCell shows: the strip's name, a colon and one or two digits below 20.
constexpr std::optional<int> DigitCellOf(std::string_view name) {
  if (name.size() < kDigitStrip.size() + 2 || name.substr(0, kDigitStrip.size()) != kDigitStrip ||
      name[kDigitStrip.size()] != ':')
    return std::nullopt;
  int cell = 0;
  std::string_view digits = name.substr(kDigitStrip.size() + 1);
  if (digits.size() > 2) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    cell = cell * 10 + (c - '0');
  }
  if (cell >= kDigitStripCells) return std::nullopt;
  return cell;
}

constexpr bool IsKnown(std::string_view name) {
  for (std::string_view known : kAll)
    if (name == known) return true;
  return DigitCellOf(name).has_value();
}

}  // namespace forms::picture
