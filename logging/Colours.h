#pragma once
// The backgrounds the logging state shows (0x00BBGGRR).

#include <cstdint>

namespace logging {

using Colour = std::uint32_t;

inline constexpr Colour kWhite = 0x00FFFFFF;        // editable
inline constexpr Colour kGrey = 0x00C0C0C0;         // locked; a list without Masterfile data
inline constexpr Colour kLightCyan = 0x00FFFFC0;    // the last step took an entry; logging
inline constexpr Colour kLightYellow = 0x00C0FFFF;  // composed data; manual mode
inline constexpr Colour kLavender = 0x00FFC0C0;     // output waiting for the Masterfile start
inline constexpr Colour kLightGreen = 0x0080FF80;   // a channel chosen for logging

}  // namespace logging
