#!/usr/bin/env bash
# End-to-end benchmark of the SVG import: a folder of ICONS (5,000) real icon SVGs, taken in
# turn from the icon sets of the import's corpus (tests/svgimport/node_modules: bootstrap-icons
# and lucide-static, installed by `npm ci` there), is imported and converted by
# `pathinc --import-svg`; the batch alone then converts the .txt files that the import wrote.
# Every case runs RUNS times, interleaved, and the medians are compared:
#
#   time(pathinc --import-svg on the SVGs) / time(pathinc on the .txt it wrote)   at most 3
#
# Usage: bench/run_svg_import.sh [WORK_DIR]   (default: ${TMPDIR:-/tmp}/pathinc-svg-import)
# Environment: RUNS (default 5), ICONS (default 5000), BUILD_DIR (default build-bench, the
# Release build of run_e2e.sh; only the target pathinc is built), or PATHINC (a pathinc binary
# already built, which is then used as it is).
# Exits 0 when the target is met, 1 when it is missed, 2 on any failure of the run itself.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
work="${1:-${TMPDIR:-/tmp}/pathinc-svg-import}"
runs="${RUNS:-5}"
icons="${ICONS:-5000}"
build="${BUILD_DIR:-$root/build-bench}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

die() {
  echo "run_svg_import: $*" >&2
  exit 2
}

corpus="$root/tests/svgimport/node_modules"
sets=("$corpus/bootstrap-icons/icons" "$corpus/lucide-static/icons")
for set in "${sets[@]}"; do
  [ -d "$set" ] || die "$set is missing: run 'npm ci' in tests/svgimport"
done

if [ -n "${PATHINC:-}" ]; then
  pathinc=$(realpath "$PATHINC")
  [ -x "$pathinc" ] || die "$PATHINC is not a program"
else
  echo "== building pathinc (Release) in $build"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DPATHINC_BUILD_BENCH=ON \
    -DPATHINC_BUILD_TESTS=OFF >/dev/null || die "configure failed"
  cmake --build "$build" -j2 --target pathinc >/dev/null || die "build failed"
  pathinc="$build/pathinc"
fi

# --- inputs: the icon sets in turn, one file of each set after the other -----------------------
stamp="icons=$icons sets=$(cat "$corpus"/bootstrap-icons/package.json "$corpus"/lucide-static/package.json | cksum | cut -d' ' -f1)"
if [ "$(cat "$work/stamp" 2>/dev/null)" != "$stamp" ]; then
  echo "== making $icons SVG files in $work/svg/input"
  rm -rf "$work"
  mkdir -p "$work/svg/input"
  mapfile -t a < <(ls "${sets[0]}"/*.svg)
  mapfile -t b < <(ls "${sets[1]}"/*.svg)
  for ((i = 0; i < icons; i++)); do
    if ((i % 2 == 0)); then src=${a[$(((i / 2) % ${#a[@]}))]}; else src=${b[$(((i / 2) % ${#b[@]}))]}; fi
    cp "$src" "$work/svg/input/$(printf 'i%05d' "$i")_$(basename "$src")"
  done
  echo "$stamp" >"$work/stamp"
fi

now() { echo "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", b - a }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# run DIR ARGS...: a fresh output folder (and, for the import, no .txt of an earlier run), then
# pathinc; prints the seconds. Warnings go to a file: they are part of the work.
run() {
  local dir="$1" t0 t1 rc
  shift
  rm -rf "$dir/output"
  mkdir "$dir/output"
  sync
  t0=$(now)
  set +e
  (cd "$dir" && "$pathinc" "$@" </dev/null >/dev/null 2>"$work/pathinc.err")
  rc=$?
  set -e
  t1=$(now)
  [ "$rc" = 0 ] || { tail -5 "$work/pathinc.err" >&2; die "pathinc $* in $dir exited with $rc"; }
  elapsed "$t0" "$t1"
}

declare -a ti tb
echo "== $runs runs: import + convert, then the batch alone on the .txt files written"
for ((r = 1; r <= runs; r++)); do
  rm -f "$work/svg/input/"*.txt
  ti+=("$(run "$work/svg" --import-svg)")
  warnings=$(grep -c ': warning: ' "$work/pathinc.err" || true)
  rm -rf "$work/txt"
  mkdir -p "$work/txt/input"
  cp "$work/svg/input/"*.txt "$work/txt/input/"
  tb+=("$(run "$work/txt")")
  printf '   run %d: import + convert %.3fs (%s warnings)   batch alone %.3fs\n' \
    "$r" "${ti[-1]}" "$warnings" "${tb[-1]}"
done

txts=$(ls "$work/txt/input" | wc -l)
incs=$(ls "$work/txt/output" | wc -l)
[ "$txts" = "$icons" ] || die "the import wrote $txts .txt files instead of $icons"
[ "$incs" = "$icons" ] || die "the batch wrote $incs include files instead of $icons"

mi=$(printf '%s\n' "${ti[@]}" | median)
mb=$(printf '%s\n' "${tb[@]}" | median)
ratio=$(awk -v a="$mi" -v b="$mb" 'BEGIN { printf "%.3f", a / b }')
verdict=$(awk -v v="$ratio" 'BEGIN { print (v <= 3) ? "met" : "MISSED" }')
echo
echo "== medians of $runs runs, $icons icons (load: $(cut -d' ' -f1-3 /proc/loadavg))"
printf '  import + convert        %8.3f s\n' "$mi"
printf '  batch alone             %8.3f s\n' "$mb"
printf '  %-34s %8.3f  (target <= 3)  %s\n' "import + convert / batch alone" "$ratio" "$verdict"
[ "$verdict" = met ]
