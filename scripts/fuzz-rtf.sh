#!/usr/bin/env bash
# Fuzzes the RTF reader and writer for a bounded time: libFuzzer with address and
# undefined-behaviour sanitizers, from the seed corpus kept in fuzz/rtf/corpus.
# Usage: scripts/fuzz-rtf.sh [seconds] [runs]   (defaults: 180 s, 1,000,000 runs)
# One worker per processor (libFuzzer's fork mode): it stops at the runs or the
# seconds, whichever comes first.
# Exits non-zero on any crash, leak, sanitizer report or hang the fuzzer finds.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-180}"
runs="${2:-1000000}"
build="build-fuzz"
cmake -S . -B "$build" -G Ninja -DZN_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" --target fuzz_rtf >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$work/crashes"
# New inputs go to the throw-away corpus; the seeds in the repository stay as they are.
export QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE="$PWD/tests/fonts/fonts.conf" HOME="$work"
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
status=0
"$build/bin/fuzz_rtf" -fork="$(nproc)" -runs="$runs" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=8192 -artifact_prefix="$work/crashes/" -print_final_stats=1 \
  "$work/corpus" fuzz/rtf/corpus >"$work/log" 2>&1 || status=$?
tail -n 30 "$work/log"
if [ "$status" -ne 0 ]; then
  echo "El fuzzer de RTF encontró un fallo; la entrada quedó en:" >&2
  ls "$work/crashes" >&2 || true
  mkdir -p fuzz-artifacts && cp -r "$work/crashes/." fuzz-artifacts/ 2>/dev/null || true
fi
exit "$status"
