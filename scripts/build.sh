#!/usr/bin/env bash
# Configures and builds into build/: the given targets, or everything. With --sanitize first,
# into build-sanitize/ instead, with the address and undefined behaviour sanitizers; with --thread
# first, into build-thread/ with the thread sanitizer; with --clang first, into build-clang/ with
# clang++, warnings as errors, without the benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
tree=build
# Warnings are errors in the plain tree; the sanitizers make g++ warn falsely inside the
# standard library (maybe-uninitialized in <regex>), so there they stay warnings.
options=(-DTAVLOR_WERROR=ON)
if [ "${1:-}" = --sanitize ]; then
  shift
  tree=build-sanitize
  # -O1 and line tables only, as the sanitizers advise: 40 % less compile than -O2 -g, the
  # same stack traces, about the same test time.
  options=(-DTAVLOR_WERROR=OFF -DTAVLOR_SANITIZE=ON -DTAVLOR_BUILD_BENCH=OFF
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
elif [ "${1:-}" = --thread ]; then
  shift
  tree=build-thread
  options=(-DTAVLOR_WERROR=OFF -DTAVLOR_SANITIZE_THREAD=ON -DTAVLOR_BUILD_BENCH=OFF)
elif [ "${1:-}" = --clang ]; then
  shift
  tree=build-clang
  # Only compiled, never run: no optimisation and no debug information, which take most of
  # a compile's time.
  options=(-DCMAKE_CXX_COMPILER=clang++ -DTAVLOR_WERROR=ON -DTAVLOR_BUILD_BENCH=OFF
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-O0)
fi
cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build "$tree" --parallel --target "$@"
else
  cmake --build "$tree" --parallel
fi
