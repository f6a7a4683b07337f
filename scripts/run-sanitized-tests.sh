#!/usr/bin/env bash
# The whole test suite once more, built with clang into ./build-asan under
# AddressSanitizer and UndefinedBehaviorSanitizer. A sanitizer report ends the
# program that meets it with an error, so the test fails; the benchmarks are
# left out of this build.
set -euo pipefail
cd "$(dirname "$0")/.."
# Leaks count as well, but for the caches fontconfig keeps until exit.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export ZN_BUILD_DIR=${ZN_BUILD_DIR:-build-asan}
exec ./scripts/run-tests.sh -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DZN_SANITIZE=address,undefined -DZN_BENCH=OFF
