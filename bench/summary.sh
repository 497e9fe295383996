#!/usr/bin/env bash
# Builds the benchmarks if needed, runs every one and prints each figure next to its
# goal, one line each (the "goal" lines the programs print at their end).
#   bench/summary.sh [BUILD_DIR]     default: build
#   REPEAT=N bench/summary.sh        runs of each benchmark, interleaved; the fastest
#                                    counts (default 30)
#   RUN_TIME=S bench/summary.sh      seconds of each run (default 0.02)
# Not part of CI: shared machines are noisy. Run it as quietly as the machine allows
# whenever a change touches a hot path, and quote the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD="${1:-build}"
# Many short runs rather than a few long ones: on a shared machine a long run always
# takes in other programs' turns on its core (and the caches they leave cold), more so
# the longer it is, so a ratio of a long run to a short baseline came out too high. The
# fastest of many short runs is the figure of an undisturbed one, on both sides.
REPEAT="${REPEAT:-30}"
RUN_TIME="${RUN_TIME:-0.02}"

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=()
for source in bench/*.cpp; do targets+=("bench_$(basename "$source" .cpp)"); done
cmake --build "$BUILD" -j "$(nproc)" --target "${targets[@]}" >/dev/null

echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores," \
  "load average $(cut -d' ' -f1-3 /proc/loadavg); fastest of $REPEAT runs of ${RUN_TIME}s"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
missed=0
for target in "${targets[@]}"; do
  if ! "$BUILD/$target" --benchmark_repetitions="$REPEAT" --benchmark_min_time="$RUN_TIME" \
    --benchmark_enable_random_interleaving=true \
    >"$out" 2>&1; then
    echo "$target failed:"
    tail -n 5 "$out"
    continue
  fi
  grep '^goal ' "$out" | sed 's/^goal  //' || echo "$target: no figures (skipped benchmarks?)"
  missed=$((missed + $(grep -c '^goal .*MISSED$' "$out" || true)))
done
echo "goals missed: $missed"
