#!/usr/bin/env bash
# Builds the engine's tests with ThreadSanitizer into build-tsan/ and runs
# them; any data race reported fails the run. Extra arguments go to the test
# program (e.g. --gtest_filter=CalculoConcurrente.*).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
jobs="${QV_JOBS:-3}"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TSAN=ON \
  -DQV_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan -j"$jobs" --target test_engine
# Kernels with wide address randomisation break the sanitizer's memory layout:
# run without randomisation where setarch allows it.
run=()
if setarch "$(uname -m)" -R true 2>/dev/null; then run=(setarch "$(uname -m)" -R); fi
cd build-tsan/tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}" \
  "${run[@]}" ../bin/test_engine "$@"
