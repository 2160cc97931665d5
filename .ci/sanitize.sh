#!/usr/bin/env bash
# Builds the program and the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/ and runs every test there (the tests that run the
# program run the instrumented one). Any report of either sanitizer fails the run.
#
#   .ci/sanitize.sh               # with the default compiler (GCC)
#   CXX=clang++-14 .ci/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v "${CXX:-g++}" >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev googletest)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${need[@]}"
fi

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPATHINC_SANITIZE=address,undefined \
  -DPATHINC_BUILD_FUZZ=OFF -DPATHINC_BUILD_BENCH=OFF
cmake --build build-asan -j2

# halt_on_error: a report ends the process, so the test that caused it fails.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The browser tests look at the same page bytes as in the plain run; the instrumented
# pathinc --preview still makes the pages.
ctest --test-dir build-asan --output-on-failure -j2 -E '^preview_browser_' </dev/null
