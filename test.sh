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

if [ $quick -eq 0 ]; then
  echo "== Sanitizer build (ASan + UBSan)"
  scripts/setup.sh build-asan -DTASSEL_SANITIZE=ON -DTASSEL_BENCH=OFF
  echo "== Fuzzers"
  CC=clang CXX=clang++ scripts/setup.sh build-fuzz -DTASSEL_FUZZ=ON -DTASSEL_TESTS=OFF -DTASSEL_BENCH=OFF \
    -DTASSEL_GUI_TOOLS=OFF
  scripts/run-fuzzers.sh build-fuzz "${FUZZ_SECONDS:-20}"
  echo "== Tests under sanitizers"
  (cd build-asan && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$PWD/../scripts/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
    ctest -j "$JOBS" --output-on-failure --timeout 300)
fi

echo "== Tests"
cd build
ctest -j "$JOBS" --output-on-failure --timeout 300
