#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang 14, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/, then runs them all in parallel
# for SECONDS each (default 300), seeded from tests/fuzz/corpus/<target>/.
# A sanitizer report, a hang (2 s) or running out of memory (1 GiB) fails the
# run; the input is kept in build-fuzz/fuzz-out/<target>/. New inputs go to
# build-fuzz/fuzz-out/<target>/corpus, never into the committed corpus.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
secs="${1:-300}"
shift || true
jobs="${QV_JOBS:-4}"

# Debian 12's clang 14; libclang-rt-14-dev holds the fuzzer and sanitizer
# runtimes, which clang only recommends.
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in clang-14 libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=900 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in tests/fuzz/fuzz_*.cpp; do
    t="$(basename "$f" .cpp)"
    targets+=("${t#fuzz_}")
  done
fi

# clang 14 warns differently from the g++ that keeps the build warning-free:
# its warnings do not stop the fuzzing.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DQV_FUZZ=ON -DQV_BUILD_BENCH=OFF \
  -DQV_WERROR=OFF >/dev/null
# One target at a time: a target that does not build is reported and the
# others still build and run.
status=0
built=()
for t in "${targets[@]}"; do
  if cmake --build build-fuzz -j"$jobs" --target "fuzz_$t" >"build-fuzz/build-$t.log" 2>&1; then
    built+=("$t")
  else
    printf '%-12s %-6s\n' "$t" "NO COMPILA"
    tail -n 40 "build-fuzz/build-$t.log"
    status=1
  fi
done
targets=("${built[@]}")

out="build-fuzz/fuzz-out"
pids=()
for t in "${targets[@]}"; do
  mkdir -p "$out/$t/corpus"
  build-fuzz/bin/"fuzz_$t" -max_total_time="$secs" -timeout=2 -rss_limit_mb=1024 \
    -print_final_stats=1 -artifact_prefix="$out/$t/" \
    "$out/$t/corpus" "tests/fuzz/corpus/$t" >"$out/$t/log.txt" 2>&1 &
  pids+=($!)
done

for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then result="ok"; else result="FALLO"; status=1; fi
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t/log.txt" | grep -o '[0-9]*$' || true)"
  printf '%-12s %-6s %s ejecuciones\n' "$t" "$result" "${runs:-?}"
  [ "$result" = "ok" ] || tail -n 40 "$out/$t/log.txt"
done
exit "$status"
