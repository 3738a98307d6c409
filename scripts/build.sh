#!/usr/bin/env bash
# Configures and builds into build/: the given targets, or everything. With --sanitize first,
# into build-sanitize/ instead, with the address and undefined behaviour sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
tree=build
options=()
if [ "${1:-}" = --sanitize ]; then
  shift
  tree=build-sanitize
  options=(-DTAVLOR_SANITIZE=ON -DTAVLOR_BUILD_BENCH=OFF)
fi
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLOR_WERROR=ON \
  "${options[@]}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$tree" --parallel --target "$@"
else
  cmake --build "$tree" --parallel
fi
