#pragma once
// Delta debugging: the shortest sublist found for which a test still fails, keeping order.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

namespace monkey {

// `fails(list)` is true when the list still shows the failure; `items` itself must. Gives up
// refining at `deadline` and returns the best list so far.
template <typename T, typename Test>
std::vector<T> Shrink(std::vector<T> items, Test fails,
                      std::chrono::steady_clock::time_point deadline) {
  std::size_t parts = 2;
  while (items.size() >= 2 && std::chrono::steady_clock::now() < deadline) {
    const std::size_t size = items.size();
    parts = std::min(parts, size);
    bool reduced = false;
    // A part alone first, then everything but a part.
    for (int complement = 0; complement < 2 && !reduced; ++complement) {
      for (std::size_t i = 0; i < parts && !reduced; ++i) {
        if (std::chrono::steady_clock::now() >= deadline) return items;
        const std::size_t begin = size * i / parts, end = size * (i + 1) / parts;
        std::vector<T> trial;
        if (complement) {
          trial.assign(items.begin(), items.begin() + begin);
          trial.insert(trial.end(), items.begin() + end, items.end());
        } else {
          trial.assign(items.begin() + begin, items.begin() + end);
        }
        if (trial.empty() || !fails(trial)) continue;
        items = std::move(trial);
        parts = complement ? std::max<std::size_t>(parts - 1, 2) : 2;
        reduced = true;
      }
    }
    if (reduced) continue;
    if (parts >= size) break;
    parts = std::min(parts * 2, size);
  }
  return items;
}

}  // namespace monkey
