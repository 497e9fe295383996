#!/usr/bin/env bash
# Runs every built fuzzer for a few seconds on its seed corpus (fuzz/seeds/<name>).
#   scripts/run-fuzzers.sh BUILD_DIR SECONDS [NAME...]
# A crash, a leak or a time-out fails the run. Undefined behaviour does not: the fuzz
# build reports it and goes on, and the summary at the end lists every "runtime error:"
# line the fuzzers printed, so that it is seen and mended without stopping CI.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$1"
seconds="${2:-20}"
shift $(($# < 2 ? $# : 2))
shopt -s nullglob

exes=()
if (($#)); then
  for name in "$@"; do exes+=("$build/fuzz_$name"); done
else
  exes=("$build"/fuzz_*)
fi

reports="$(mktemp)"
trap 'rm -f "$reports"' EXIT
for exe in "${exes[@]}"; do
  name="$(basename "$exe")"
  name="${name#fuzz_}"
  work="$(mktemp -d)"
  seeds=()
  [ -d "fuzz/seeds/$name" ] && seeds+=("fuzz/seeds/$name")
  echo "fuzzing $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp" UBSAN_OPTIONS=halt_on_error=0:print_stacktrace=0 \
    "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -timeout=10 \
    -print_final_stats=1 "$work" "${seeds[@]}" >"$work.log" 2>&1 || {
      tail -n 60 "$work.log"
      echo "fuzzer $name failed"
      exit 1
    }
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work.log" | tail -n 1)"
  echo "  $name: ${runs:-?} inputs"
  grep -h "runtime error:" "$work.log" | sed "s|^|$name: |" >>"$reports" || true
  rm -rf "$work" "$work.log"
done

echo "== Undefined behaviour seen by the fuzzers"
if [ -s "$reports" ]; then
  sort "$reports" | uniq -c | sort -rn
  echo "($(wc -l <"$reports") reports; the fuzz build goes on after each, so the run still passes)"
else
  echo "none"
fi
