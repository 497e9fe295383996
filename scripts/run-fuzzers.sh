#!/usr/bin/env bash
# Runs every built fuzzer for a few seconds on its seed corpus (fuzz/seeds/<name>).
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
seconds="${2:-20}"
shopt -s nullglob
for exe in "$build"/fuzz_*; do
  name="$(basename "$exe")"
  name="${name#fuzz_}"
  work="$(mktemp -d)"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds+=("fuzz/seeds/$name")
  echo "fuzzing $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=0 "$work" "${seeds[@]}" >"$work.log" 2>&1 || {
      tail -n 60 "$work.log"
      echo "fuzzer $name failed"
      exit 1
    }
  rm -rf "$work" "$work.log"
done
