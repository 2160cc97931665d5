#!/usr/bin/env bash
# End-to-end benchmark of pathinc against the copy of the same bytes and against a peer
# library, on inputs made here from a fixed seed:
#   - one path of 5 MB and one of 50 MB mixing every command (M L H V C S Q T A Z);
#   - 10,000 icon-sized files.
# Every case runs RUNS times, interleaved with its baselines, and the medians are compared:
#
#   time(50 MB) / time(5 MB)                                         at most 11
#   time(50 MB) / time(cat of the input + cp of the output)          at most 6
#   time(50 MB) / time(lib2geom: parse the same figure, exact bounds) at most 0.4
#   time(10,000 files) / time(cp of the input files to a new folder)  at most 1
#   peak resident memory (50 MB) / (output size / 2 + 64 MB)          at most 1
#   time per icon file / the recorded baseline (ICON_BASELINE_S)      at most 1 (when known)
#   SingleToText / std::to_chars per float (micro-benchmark)          at most 2
#
# Beside the icons it also times pathinc_file_floor (bench/file_floor.cpp): pathinc's own calls
# to the system for the same files, with nothing converted, and prints that against cp too (no
# target: it shows how much of the icons' time is file work that no conversion can take away).
#
# The peer is bench/peer_lib2geom.cpp on Debian's lib2geom-dev (and libboost-dev, which its
# headers need). lib2geom reads SVG's grammar, where lower-case commands are relative, T takes
# one point and A two radii: it is given the same figure in that grammar, written by
# `pathinc_make_inputs svg` from pathinc's own reading of the commands, and the script checks
# that both measure the same bounds.
#
# Usage: bench/run_e2e.sh [WORK_DIR]     (default: ${TMPDIR:-/tmp}/pathinc-e2e)
# Environment: RUNS (default 5), SEED (default 20261213), BUILD_DIR (default build-bench),
# ICON_BASELINE_S (seconds per icon file of an earlier build on this machine; default the
# figure in bench/icon_baseline.txt, if any).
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
if ! pkg-config --exists 2geom 2>/dev/null || [ ! -f /usr/include/boost/operators.hpp ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q lib2geom-dev libboost-dev pkg-config \
      >/dev/null || die "cannot install lib2geom-dev"
  else
    die "the peer needs lib2geom-dev and libboost-dev"
  fi
fi

echo "== building pathinc, pathinc_bench, pathinc_make_inputs and the peer (Release) in $build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPATHINC_BUILD_BENCH=ON \
  -DPATHINC_BUILD_TESTS=OFF >/dev/null || die "configure failed"
cmake --build "$build" -j2 --target pathinc pathinc_bench pathinc_make_inputs \
  pathinc_peer_lib2geom pathinc_file_floor >/dev/null || die "build failed"
pathinc="$build/pathinc"
bench="$build/bench/pathinc_bench"
make_inputs="$build/bench/pathinc_make_inputs"
peer="$build/bench/pathinc_peer_lib2geom"
file_floor="$build/bench/pathinc_file_floor"

# --- inputs -----------------------------------------------------------------------------------
stamp="seed=$seed generator=$(cat "$here/path_gen.h" "$here/make_inputs.cpp" | cksum | cut -d' ' -f1)"
if [ "$(cat "$work/stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "== making inputs in $work (seed $seed)"
  rm -rf "$work"
  mkdir -p "$work/big5/input" "$work/big50/input" "$work/icons/input"
  "$make_inputs" path "$work/big5/input/path5mb.txt" 5000000 "$seed"
  "$make_inputs" path "$work/big50/input/path50mb.txt" 50000000 "$((seed + 1))"
  "$make_inputs" icons "$work/icons/input" 10000 "$((seed + 2))"
  "$make_inputs" svg "$work/big50/input/path50mb.txt" "$work/path50mb.svg"
  echo "$stamp" >"$work/stamp"
fi
in5="$work/big5/input/path5mb.txt"
in50="$work/big50/input/path50mb.txt"
svg50="$work/path50mb.svg"
[ -f "$in5" ] && [ -f "$in50" ] && [ -f "$svg50" ] || die "inputs missing in $work"

# The peer must see the same figure: its bounds and pathinc's agree to float precision.
ours=$("$make_inputs" bounds "$in50") || die "pathinc_make_inputs bounds failed"
theirs=$("$peer" "$svg50") || die "the peer failed"
theirs=${theirs#*bounds }
awk -v a="$ours" -v b="$theirs" 'BEGIN {
  n = split(a, x, " "); m = split(b, y, " "); if (n != 4 || m != 4) exit 1
  for (i = 1; i <= 4; i++) { d = x[i] - y[i]; if (d < 0) d = -d; s = x[i] < 0 ? -x[i] : x[i]
    if (d > 1e-6 * (s + 1)) exit 1 }
}' || die "the peer measures other bounds ($theirs) than pathinc ($ours)"
echo "== bounds of the 50 MB figure: pathinc $ours, lib2geom $theirs"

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
run_peer() {
  "$peer" "$svg50" >/dev/null
}
copy_icons() {
  cp -- "$work"/icons/input/*.txt "$work/icons_copy/"
}
# run_file_floor: pathinc's file work for the icons alone, nothing converted (file_floor.cpp),
# writing as many bytes per file as pathinc's outputs of this run have. Prints its seconds.
run_file_floor() {
  rm -rf "$work/icons/floor_output"
  mkdir "$work/icons/floor_output"
  sync
  (cd "$work/icons" && "$file_floor" floor_output output </dev/null 2>"$work/floor.err") ||
    die "pathinc_file_floor failed"
  rm -rf "$work/icons/floor_output"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -a t5 t50 r50 c50 p50 ti ci ri fi
echo "== $runs runs, each case beside its copy baseline"
for ((r = 1; r <= runs; r++)); do
  read -r s m < <(run_pathinc "$work/big5") || exit 2
  t5+=("$s")
  read -r s m < <(run_pathinc "$work/big50") || exit 2
  t50+=("$s")
  r50+=("$m")
  c50+=("$(time_cmd copy50)")
  p50+=("$(time_cmd run_peer)")
  read -r s m < <(run_pathinc "$work/icons") || exit 2
  ti+=("$s")
  ri+=("$m")
  rm -rf "$work/icons_copy"
  mkdir "$work/icons_copy"
  ci+=("$(time_cmd copy_icons)")
  fi+=("$(run_file_floor)")
  printf '   run %d: 5MB %.3fs  50MB %.3fs (copy %.3fs, lib2geom %.3fs)  icons %.3fs (cp %.3fs, file work alone %.3fs)\n' \
    "$r" "${t5[-1]}" "${t50[-1]}" "${c50[-1]}" "${p50[-1]}" "${ti[-1]}" "${ci[-1]}" "${fi[-1]}"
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
mp50=$(printf '%s\n' "${p50[@]}" | median)
mi=$(printf '%s\n' "${ti[@]}" | median)
mci=$(printf '%s\n' "${ci[@]}" | median)
mfi=$(printf '%s\n' "${fi[@]}" | median)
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
printf '  lib2geom 50 MB          %8.3f s   (parse_svg_path + boundsExact)\n' "$mp50"
printf '  pathinc 10,000 icons    %8.3f s   peak RSS %d KiB\n' "$mi" "$rssi"
printf '  cp 10,000 icons         %8.3f s\n' "$mci"
printf '  file work alone, icons  %8.3f s   (pathinc_file_floor: the same calls, nothing converted)\n' "$mfi"
per_icon=$(awk -v t="$mi" 'BEGIN { printf "%.9f", t / 10000 }')
printf '  per icon file           %8.3f ms\n' "$(awk -v t="$per_icon" 'BEGIN { print t * 1000 }')"
printf '  SingleToText            %8.3f ms per %s\n' "$(ratio "$nt" 1000000)" "pass over the floats (CPU)"
printf '  std::to_chars           %8.3f ms per %s\n' "$(ratio "$tc" 1000000)" "pass over the floats (CPU)"
limit_kib=$(((out50 / 2 + 64 * 1024 * 1024) / 1024))
baseline=${ICON_BASELINE_S:-}
if [ -z "$baseline" ] && [ -f "$here/icon_baseline.txt" ]; then
  baseline=$(awk 'NF && $1 !~ /^#/ { print $1; exit }' "$here/icon_baseline.txt")
fi
echo
echo "== ratios"
check "time(50 MB) / time(5 MB)" "$(ratio "$m50" "$m5")" 11 ""
check "50 MB / (cat + cp)" "$(ratio "$m50" "$mc50")" 6 ""
check "50 MB / lib2geom" "$(ratio "$m50" "$mp50")" 0.4 ""
check "10,000 icons / cp" "$(ratio "$mi" "$mci")" 1 ""
printf '  %-34s %8.3f  (no target: what no conversion can take away)\n' "icons' file work alone / cp" \
  "$(ratio "$mfi" "$mci")"
check "peak RSS / (output / 2 + 64 MB)" "$(ratio "$rss50" "$limit_kib")" 1 "($rss50 KiB of $limit_kib KiB)"
if [ -n "$baseline" ]; then
  check "per icon file / baseline" "$(ratio "$per_icon" "$baseline")" 1 "(baseline $baseline s)"
else
  echo "  per icon file / baseline            (no baseline: set ICON_BASELINE_S)"
fi
check "SingleToText / std::to_chars" "$(ratio "$nt" "$tc")" 2 ""
exit "$missed"
