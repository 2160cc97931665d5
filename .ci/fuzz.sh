#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with Clang 14 (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for a bounded time, starting from
# the seed corpus. Fails on any finding; the input that found it is kept under
# build-fuzz/findings/<target>/ and should become a regression test.
#
#   .ci/fuzz.sh                      # every target, FUZZ_SECONDS (60) each
#   FUZZ_SECONDS=600 .ci/fuzz.sh fuzz_convert
#   FUZZ_BUILD_DIR=build-clang .ci/fuzz.sh   # a Clang build configured with PATHINC_BUILD_FUZZ=ON
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
max_len=${FUZZ_MAX_LEN:-4096}
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(fuzz_scanner fuzz_convert fuzz_svg_import)

runtime_lib=$(ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a 2>/dev/null || true)
if ! command -v clang++-14 >/dev/null || [ -z "$runtime_lib" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q clang-14 libclang-rt-14-dev
fi
if ! command -v cmake >/dev/null || [ ! -f /usr/include/expat.h ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q cmake make libexpat1-dev
fi

build=${FUZZ_BUILD_DIR:-build-fuzz}
if [ -z "${FUZZ_BUILD_DIR:-}" ]; then
  cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPATHINC_BUILD_FUZZ=ON -DPATHINC_BUILD_TESTS=OFF -DPATHINC_BUILD_BENCH=OFF
fi
cmake --build "$build" -j2 --target "${targets[@]}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=0
for target in "${targets[@]}"; do
  work=$build/corpus/$target
  findings=$build/findings/$target
  mkdir -p "$work" "$findings"
  log=$build/$target.log
  dict=fuzz/$target.dict  # a target's own dictionary, else the path data's
  [ -f "$dict" ] || dict=fuzz/pathdata.dict
  echo "== $target: ${seconds}s, inputs up to $max_len bytes"
  status=0
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -dict="$dict" \
    -artifact_prefix="$findings/" "$work" "fuzz/corpus/$target" >"$log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)' \
    "$log" || true
  if [ "$status" -ne 0 ]; then
    echo "== $target FOUND A FAULT (exit $status); the input is in $findings/"
    grep -E -A12 'PROPERTY BROKEN|ERROR: (AddressSanitizer|libFuzzer|UndefinedBehavior)|runtime error' \
      "$log" | head -60 || tail -40 "$log"
    failed=1
  fi
done
exit $failed
