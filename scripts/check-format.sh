#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes of it.
# The version is pinned (its output differs between versions); scripts/setup.sh installs it.
#   scripts/check-format.sh          list the files that differ, exit 1 when any does
#   scripts/check-format.sh --fix    format them in place
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT="${CLANG_FORMAT:-clang-format-14}"
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "check-format: $CLANG_FORMAT not found (scripts/setup.sh installs it)" >&2
  exit 1
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc')
if [ "${1:-}" = "--fix" ]; then
  printf '%s\0' "${files[@]}" | xargs -0 "$CLANG_FORMAT" -i --style=file
  exit 0
fi
# One run over every file: --dry-run names each line that would change.
if ! out="$(printf '%s\0' "${files[@]}" | xargs -0 "$CLANG_FORMAT" --style=file --dry-run -Werror 2>&1)"; then
  echo "These files differ from $CLANG_FORMAT's formatting (scripts/check-format.sh --fix mends them):"
  grep -oE '^[^:]+:[0-9]+:[0-9]+: error' <<<"$out" | cut -d: -f1 | sort -u | sed 's/^/  /'
  exit 1
fi
echo "formatting: ${#files[@]} files as clang-format makes them"
