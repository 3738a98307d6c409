#pragma once
// The card's analog inputs: every per-channel table in the program has this many rows.

namespace core {

inline constexpr int kChannelCount = 16;
inline constexpr int kLastChannel = kChannelCount - 1;

}  // namespace core
