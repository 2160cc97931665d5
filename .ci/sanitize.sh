#!/usr/bin/env bash
# Builds the program and the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/, and with ThreadSanitizer in build-tsan/, and runs
# every test in both (the tests that run the program run the instrumented one). Any report of a
# sanitizer fails the run.
#
#   .ci/sanitize.sh               # both builds, with the default compiler (GCC)
#   SANITIZERS=thread .ci/sanitize.sh   # only one of them: "address" or "thread"
#   CXX=clang++-14 .ci/sanitize.sh
#   SANITIZE_CMAKE_ARGS="-DPATHINC_WERROR=ON" SANITIZE_TESTS='^(BatchOrder|Driver)' .ci/sanitize.sh
#     (more configure options, and only the tests whose names match, for each build)
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
command -v cmake >/dev/null || need+=(cmake)
command -v "${CXX:-g++}" >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev googletest)
[ -f /usr/include/expat.h ] || need+=(libexpat1-dev)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${need[@]}"
fi

which=${SANITIZERS:-address thread}

# The browser tests look at the same page bytes as in the plain run; the instrumented builds
# still make the pages (pathinc --preview). The raster comparisons (a minute of Chromium on the
# icon sets) run in the plain build alone.
if [[ " $which " == *" address "* ]]; then
  # shellcheck disable=SC2086
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPATHINC_SANITIZE=address,undefined \
    -DPATHINC_BUILD_FUZZ=OFF -DPATHINC_BUILD_BENCH=OFF ${SANITIZE_CMAKE_ARGS:-}
  cmake --build build-asan -j2

  # halt_on_error: a report ends the process, so the test that caused it fails.
  ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:halt_on_error=1:abort_on_error=1} \
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    ctest --test-dir build-asan --output-on-failure -j2 -E '^(preview_browser_|raster_)' \
    -R "${SANITIZE_TESTS:-.}" </dev/null
fi

# ThreadSanitizer: every data race and lock-order inversion, in the tests and in the program
# they run, fails the test. It guards the threads of the conversion.
if [[ " $which " == *" thread "* ]]; then
  # shellcheck disable=SC2086
  cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPATHINC_SANITIZE=thread \
    -DPATHINC_BUILD_FUZZ=OFF -DPATHINC_BUILD_BENCH=OFF ${SANITIZE_CMAKE_ARGS:-}
  cmake --build build-tsan -j2

  # The runtime of older compilers cannot place its shadow memory under the address-space
  # randomisation of newer kernels; without randomisation it always can.
  run=()
  if command -v setarch >/dev/null && setarch "$(uname -m)" -R true 2>/dev/null; then
    run=(setarch "$(uname -m)" -R)
  fi
  TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1} \
    "${run[@]}" ctest --test-dir build-tsan --output-on-failure -j2 -E '^(preview_browser_|raster_)' \
    -R "${SANITIZE_TESTS:-.}" </dev/null
fi
