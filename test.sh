#!/usr/bin/env bash
# Sets everything up, builds, and runs every test: the normal build, the build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of every fuzzer.
#   ./test.sh            everything
#   ./test.sh --quick    the normal build's tests only
set -euo pipefail
cd "$(dirname "$0")"
JOBS="$(nproc)"
quick=0
[ "${1:-}" = "--quick" ] && quick=1

scripts/setup.sh build

echo "== Formatting"
scripts/check-format.sh

if [ $quick -eq 0 ]; then
  # One clang build serves both: the tests under AddressSanitizer and
  # UndefinedBehaviorSanitizer, and the fuzzers (libFuzzer). Undefined behaviour stops a
  # test (halt_on_error) but only gets reported by a fuzzer, which goes on.
  echo "== Sanitizer and fuzzer build (clang, ASan + UBSan)"
  CC=clang CXX=clang++ scripts/setup.sh build-check -DTASSEL_FUZZ=ON -DTASSEL_BENCH=OFF
  echo "== Fuzzers"
  scripts/run-fuzzers.sh build-check "${FUZZ_SECONDS:-20}"
  echo "== Tests under sanitizers"
  (cd build-check && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/../scripts/lsan.supp" \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest -j "$JOBS" --output-on-failure --timeout 300)
fi

echo "== Tests"
cd build
ctest -j "$JOBS" --output-on-failure --timeout 300
