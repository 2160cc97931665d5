#!/usr/bin/env bash
# End-to-end benchmark of pathinc against the copy of the same bytes, on inputs made here from a
# fixed seed:
#   - one path of 5 MB and one of 50 MB mixing every command (M L H V C S Q T A Z);
#   - 10,000 icon-sized files.
# Every case runs RUNS times, interleaved with its copy baseline, and the medians are compared:
#
#   time(50 MB) / time(5 MB)                                        at most 11
#   time(50 MB) / time(cat of the input + cp of the output)         at most 3
#   time(10,000 files) / time(cp of the input files to a new folder) at most 2
#   peak resident memory (50 MB) / (2 x output size + 64 MB)         at most 1
#   SingleToText / std::to_chars per float (micro-benchmark)         at most 2
#
# Usage: bench/run_e2e.sh [WORK_DIR]     (default: ${TMPDIR:-/tmp}/pathinc-e2e)
# Environment: RUNS (default 5), SEED (default 20261213), BUILD_DIR (default build-bench).
# Exits 0 when every target is met, 1 when one is missed, 2 on any failure of the run itself
# (pathinc is run with standard input from /dev/null, so any error report ends it with 255).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
work="${1:-${TMPDIR:-/tmp}/pathinc-e2e}"
runs="${RUNS:-5}"
seed="${SEED:-20261213}"
build="${BUILD_DIR:-$root/build-bench}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

die() {
  echo "run_e2e: $*" >&2
  exit 2
}

# --- tools ------------------------------------------------------------------------------------
if [ ! -x /usr/bin/time ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q time >/dev/null ||
      { apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q time >/dev/null; } ||
      die "cannot install the time package"
  else
    die "/usr/bin/time is missing: install the package 'time'"
  fi
fi

echo "== building pathinc, pathinc_bench and pathinc_make_inputs (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPATHINC_BUILD_BENCH=ON \
  -DPATHINC_BUILD_TESTS=OFF >/dev/null || die "configure failed"
cmake --build "$build" -j2 --target pathinc pathinc_bench pathinc_make_inputs >/dev/null ||
  die "build failed"
pathinc="$build/pathinc"
bench="$build/bench/pathinc_bench"
make_inputs="$build/bench/pathinc_make_inputs"

# --- inputs -----------------------------------------------------------------------------------
stamp="seed=$seed generator=$(cksum <"$here/path_gen.h" | cut -d' ' -f1)"
if [ "$(cat "$work/stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "== making inputs in $work (seed $seed)"
  rm -rf "$work"
  mkdir -p "$work/big5/input" "$work/big50/input" "$work/icons/input"
  "$make_inputs" path "$work/big5/input/path5mb.txt" 5000000 "$seed"
  "$make_inputs" path "$work/big50/input/path50mb.txt" 50000000 "$((seed + 1))"
  "$make_inputs" icons "$work/icons/input" 10000 "$((seed + 2))"
  echo "$stamp" >"$work/stamp"
fi
in5="$work/big5/input/path5mb.txt"
in50="$work/big50/input/path50mb.txt"
[ -f "$in5" ] && [ -f "$in50" ] || die "inputs missing in $work"

# --- measuring --------------------------------------------------------------------------------
# now: seconds with microseconds, from bash's own clock.
now() { echo "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", b - a }'; }

# run_pathinc CASE_DIR: a fresh output folder, then pathinc under /usr/bin/time -v. Prints
# "seconds max_rss_kib". Like each copy baseline, it starts with the files of its earlier runs
# gone (the output and the copy made of it), so that both find the same free memory.
run_pathinc() {
  local dir="$1" t0 t1 rc rss
  rm -rf "$dir/output" "$dir/copy.inc"
  mkdir "$dir/output"
  sync
  t0=$(now)
  set +e
  (cd "$dir" && /usr/bin/time -v -o "$work/time.txt" "$pathinc" </dev/null >"$work/pathinc.out" 2>"$work/pathinc.err")
  rc=$?
  set -e
  t1=$(now)
  if [ "$rc" != 0 ]; then
    cat "$work/pathinc.err" >&2
    die "pathinc in $dir exited with $rc (an error report ends the run with 255)"
  fi
  rss=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
  echo "$(elapsed "$t0" "$t1") $rss"
}

# time_cmd COMMAND...: prints the seconds it took.
time_cmd() {
  local t0 t1
  sync
  t0=$(now)
  "$@"
  t1=$(now)
  elapsed "$t0" "$t1"
}

copy50() {
  cat "$in50" >/dev/null
  cp "$work/big50/output/path50mb.inc" "$work/big50/copy.inc"
}
copy_icons() {
  cp -- "$work"/icons/input/*.txt "$work/icons_copy/"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -a t5 t50 r50 c50 ti ci ri
echo "== $runs runs, each case beside its copy baseline"
for ((r = 1; r <= runs; r++)); do
  read -r s m < <(run_pathinc "$work/big5") || exit 2
  t5+=("$s")
  read -r s m < <(run_pathinc "$work/big50") || exit 2
  t50+=("$s")
  r50+=("$m")
  c50+=("$(time_cmd copy50)")
  read -r s m < <(run_pathinc "$work/icons") || exit 2
  ti+=("$s")
  ri+=("$m")
  rm -rf "$work/icons_copy"
  mkdir "$work/icons_copy"
  ci+=("$(time_cmd copy_icons)")
  printf '   run %d: 5MB %.3fs  50MB %.3fs (copy %.3fs)  icons %.3fs (cp %.3fs)\n' \
    "$r" "${t5[-1]}" "${t50[-1]}" "${c50[-1]}" "${ti[-1]}" "${ci[-1]}"
done

# Sanity: the outputs are whole include files, not the line end of a stopped generation.
out5=$(stat -c %s "$work/big5/output/path5mb.inc")
out50=$(stat -c %s "$work/big50/output/path50mb.inc")
icons_out=$(ls "$work/icons/output" | wc -l)
[ "$out50" -gt "$(stat -c %s "$in50")" ] || die "the 50 MB output is too small ($out50 bytes)"
[ "$out5" -gt "$(stat -c %s "$in5")" ] || die "the 5 MB output is too small ($out5 bytes)"
[ "$icons_out" = 10000 ] || die "icons: $icons_out outputs instead of 10000"

m5=$(printf '%s\n' "${t5[@]}" | median)
m50=$(printf '%s\n' "${t50[@]}" | median)
mc50=$(printf '%s\n' "${c50[@]}" | median)
mi=$(printf '%s\n' "${ti[@]}" | median)
mci=$(printf '%s\n' "${ci[@]}" | median)
rss50=$(printf '%s\n' "${r50[@]}" | sort -n | tail -1)
rssi=$(printf '%s\n' "${ri[@]}" | sort -n | tail -1)

# --- number text ------------------------------------------------------------------------------
echo "== micro-benchmark: SingleToText against std::to_chars"
csv=$("$bench" --benchmark_filter='^BM_(SingleToText|StdToChars)$' --benchmark_repetitions=5 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_format=csv </dev/null 2>/dev/null) || die "pathinc_bench failed"
# Median CPU time per iteration (the same floats in both).
nt=$(echo "$csv" | awk -F, '$1 ~ /"?BM_SingleToText_median"?/ { print $4 }')
tc=$(echo "$csv" | awk -F, '$1 ~ /"?BM_StdToChars_median"?/ { print $4 }')
[ -n "$nt" ] && [ -n "$tc" ] || die "no medians in the micro-benchmark output"

# --- report -----------------------------------------------------------------------------------
missed=0
check() { # NAME VALUE LIMIT DETAIL
  local verdict
  verdict=$(awk -v v="$2" -v l="$3" 'BEGIN { print (v <= l) ? "met" : "MISSED" }')
  [ "$verdict" = met ] || missed=1
  printf '  %-34s %8.3f  (target <= %s)  %-6s %s\n' "$1" "$2" "$3" "$verdict" "$4"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", a / b }'; }

echo
echo "== medians of $runs runs"
printf '  pathinc 5 MB            %8.3f s   output %d bytes\n' "$m5" "$out5"
printf '  pathinc 50 MB           %8.3f s   output %d bytes, peak RSS %d KiB\n' "$m50" "$out50" "$rss50"
printf '  cat input + cp output   %8.3f s\n' "$mc50"
printf '  pathinc 10,000 icons    %8.3f s   peak RSS %d KiB\n' "$mi" "$rssi"
printf '  cp 10,000 icons         %8.3f s\n' "$mci"
printf '  SingleToText            %8.3f ms per %s\n' "$(ratio "$nt" 1000000)" "pass over the floats (CPU)"
printf '  std::to_chars           %8.3f ms per %s\n' "$(ratio "$tc" 1000000)" "pass over the floats (CPU)"
limit_kib=$(((2 * out50 + 64 * 1024 * 1024) / 1024))
echo
echo "== ratios"
check "time(50 MB) / time(5 MB)" "$(ratio "$m50" "$m5")" 11 ""
check "50 MB / (cat + cp)" "$(ratio "$m50" "$mc50")" 3 ""
check "10,000 icons / cp" "$(ratio "$mi" "$mci")" 2 ""
check "peak RSS / (2 x output + 64 MB)" "$(ratio "$rss50" "$limit_kib")" 1 "($rss50 KiB of $limit_kib KiB)"
check "SingleToText / std::to_chars" "$(ratio "$nt" "$tc")" 2 ""
exit "$missed"
