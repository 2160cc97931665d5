#!/usr/bin/env bash
# Builds the benchmarks (Release, warnings as errors) and runs each of them once, briefly: every
# micro-benchmark for a short minimum time, then bench/run_e2e.sh and bench/run_svg_import.sh
# with one run each. This keeps them building and working; their ratios depend on the machine
# and say little from one run on a shared one, so a missed target (exit code 1) is printed and
# does not fail. A failure of a run itself does: a build error, an error report in a benchmark,
# an output too small, lib2geom measuring other bounds than pathinc (exit code 2 or any other).
#
#   .ci/bench.sh                     # build-bench/, work folders under ${TMPDIR:-/tmp}
set -euo pipefail
cd "$(dirname "$0")/.."

need=()
[ -f /usr/include/benchmark/benchmark.h ] || need+=(libbenchmark-dev)
command -v pkg-config >/dev/null || need+=(pkg-config)
pkg-config --exists 2geom 2>/dev/null || need+=(lib2geom-dev)
[ -f /usr/include/boost/operators.hpp ] || need+=(libboost-dev)
[ -x /usr/bin/time ] || need+=(time)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${need[@]}"
fi

# The SVG import's benchmark takes its icons from the import's corpus.
[ -d tests/svgimport/node_modules ] || (cd tests/svgimport && npm ci --no-audit --no-fund)

# BENCH_BUILD_DIR names a Release build configured with PATHINC_BUILD_BENCH=ON (CI's
# build-release); without it build-bench/ is configured here.
build=${BENCH_BUILD_DIR:-build-bench}
if [ -z "${BENCH_BUILD_DIR:-}" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPATHINC_BUILD_BENCH=ON \
    -DPATHINC_BUILD_TESTS=OFF -DPATHINC_WERROR=ON
fi
cmake --build "$build" -j2

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pathinc-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

"$build/bench/pathinc_bench" --benchmark_min_time=0.01 </dev/null

# run_once NAME COMMAND...: runs a script that exits 0 (targets met), 1 (a target missed) or
# something else (the run failed).
run_once() {
  local name=$1 rc=0
  shift
  "$@" </dev/null || rc=$?
  case $rc in
    0) echo "ci: $name ran, every target met" ;;
    1) echo "ci: $name ran, a target missed on this machine (not a failure here)" ;;
    *)
      echo "ci: $name failed with exit code $rc"
      exit 1
      ;;
  esac
}
run_once run_e2e.sh env RUNS=1 BUILD_DIR="$build" bash bench/run_e2e.sh "$scratch/e2e"
rm -rf "$scratch/e2e"
run_once run_svg_import.sh env RUNS=1 BUILD_DIR="$build" bash bench/run_svg_import.sh "$scratch/svg"
