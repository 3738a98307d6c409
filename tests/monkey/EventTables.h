#pragma once
// The tables the monkey's events are drawn from: hostile texts, the plausible entries of each
// field, and the controls that lead somewhere.

#include <string>
#include <vector>

namespace monkey {

enum class Flavour { Date, Time, Number };

// What a plausible entry of a field looks like.
struct FieldRange {
  const char* window;
  const char* name;
  Flavour flavour;
  double low, high;
  int decimals;
};

// Entries an operator should never be able to break a field with.
const std::vector<std::string>& HostileTexts();
// The plausible entries of a window's field; null for a field that takes numbers of any size.
const FieldRange* RangeOf(const std::string& window, const std::string& name);
// Clicks and entries that lead somewhere: the composer, the logger, the output block, the lists.
const std::vector<std::string>& FavouriteClicks();
const std::vector<std::string>& FavouriteFields();

}  // namespace monkey
