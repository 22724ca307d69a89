#!/usr/bin/env bash
# Installs what is missing, builds twice (g++; clang with AddressSanitizer, UndefinedBehaviorSanitizer
# and the libFuzzer targets) and runs the whole test suite of each build under a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

display=(xvfb-run -a -s "-screen 0 1600x1200x24")

echo "== build (g++)"
bash scripts/build.sh build
echo "== tests (g++)"
"${display[@]}" ctest --test-dir build --output-on-failure -j "$(nproc)"

echo "== build (clang, sanitizers, fuzzers)"
CC=clang CXX=clang++ bash scripts/build.sh build-asan -DKV_SANITIZE=ON -DKV_FUZZ=ON -DKV_BUILD_BENCH=OFF
echo "== tests (clang, sanitizers, fuzzers)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"${display[@]}" ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
