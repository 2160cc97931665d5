#!/usr/bin/env bash
# The Windows build under Wine: cross-builds pathinc.exe with MinGW-w64, runs it under Wine in
# scratch folders and compares what it writes with what the Linux build writes from the same
# inputs. Run from anywhere; needs no standard input. Installs the cross compiler and Wine
# (Debian's g++-mingw-w64-x86-64-win32 and wine64) when they are missing.
#
# What is compared, and why not more:
# - Paths made only of lines (M L H V Z): the output files byte for byte, among them an M with
#   several pairs, drawing commands that find no figure open and a Z with none open, which
#   Direct2D takes only in the order the walk sends them.
# - Paths with Beziers (C S Q T): the same lines in the same order, with every number masked in
#   both files. Wine 8's Direct2D approximates each cubic by one quadratic when it measures
#   bounds, so its normalisation, and with it every number, differs slightly from the exact
#   bounds of the real Direct2D and of our stand-in.
# - The preview page that `pathinc.exe --preview` writes for figures made of lines, one figure
#   a page (the tiles follow the order of the search, which is the host's): byte for byte, the
#   file names in its diagnostics (input\x.txt on Windows) read with Linux's separator.
# - File names outside ASCII (Latin-1, Greek, CJK, fullwidth look-alikes of \ and :) and a
#   name beyond MAX_PATH: the same output files, byte for byte, identifiers included.
# - Arcs (A): not run under Wine at all. Wine 8's ID2D1GeometrySink::AddArc is a stub that draws
#   a straight chord to the end point, so its bounds say nothing about ours. Curves and arcs
#   stay covered by the Linux tests (ctest).
#
# No input of the comparison may raise an error report: on Windows a report is a message box
# waiting for a click. Wine runs here without a display, where a message box cannot be created and
# MessageBoxW returns 0 at once, which the report takes as Cancel: a report therefore shows up as
# exit code 255 (a failed check), not as a hang. The refusal check at the end relies on the
# same: the "Win98 No Support" box returns at once and the program exits with 255.
#
# The boxes themselves are read from pathinc_boxes.exe, a build of the program whose message
# boxes are written to boxes.txt beside it (title, tab, text) and answered as PATHINC_BOX_ANSWER
# says: a report box's title names its file, the closing box, the box of a folder without
# input\, the log of a cancelled run. --help and usage errors from a console (cmd) go there.
#
# The package: `cpack -G ZIP` makes pathinc-<version>-win64.zip; it is unpacked here, its
# contents checked, and the unpacked exe run under Wine on the unpacked examples.
#
# Prints "windows: N passed, M failed" last; exits non-zero when anything failed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
started=$SECONDS

find_first() {
  local candidate
  for candidate in "$@"; do
    if command -v "$candidate" >/dev/null 2>&1; then
      command -v "$candidate"
      return 0
    fi
  done
  return 1
}
find_cross_compiler() {
  find_first x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++
}
# Debian's wine64 package alone installs the loader under /usr/lib/wine; the wine package adds
# the wrapper on the PATH.
find_wine() { find_first wine64 /usr/lib/wine/wine64 wine; }
find_wineserver() { find_first wineserver /usr/lib/wine/wineserver; }

# --- Tools -------------------------------------------------------------------------------------
need=()
find_cross_compiler >/dev/null || need+=(g++-mingw-w64-x86-64-win32)
find_wine >/dev/null || need+=(wine64)
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v make >/dev/null || need+=(make)
command -v perl >/dev/null || need+=(perl)
command -v unzip >/dev/null || need+=(unzip)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev)
[ -f /usr/include/expat.h ] || need+=(libexpat1-dev)
if [ ${#need[@]} -gt 0 ]; then
  echo "windows: installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${need[@]}"
fi
wine=$(find_wine)
wineserver=$(find_wineserver)
objdump=$(find_first x86_64-w64-mingw32-objdump)
installed_at=$SECONDS

# --- Builds ------------------------------------------------------------------------------------
# The documented cross build, the start-up probe beside it, and the zip.
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
cmake --build build-win -j2
cmake --build build-win --target pathinc_startup_probe pathinc_boxes -j2
rm -f build-win/pathinc-*-win64.zip
(cd build-win && cpack -G ZIP)
# The Linux build whose outputs are the reference.
if [ ! -x build/pathinc ]; then
  cmake -S . -B build
  cmake --build build --target pathinc -j2
fi
built_at=$SECONDS

exe=$root/build-win/pathinc.exe
probe_exe=$root/build-win/pathinc_startup_probe.exe
boxes_exe=$root/build-win/pathinc_boxes.exe
linux_exe=$root/build/pathinc

# --- Scratch folders and the Wine prefix -------------------------------------------------------
scratch=$(mktemp -d "${TMPDIR:-/tmp}/pathinc-windows.XXXXXX")
export WINEPREFIX=$scratch/prefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko installer
# Wine reads the Linux file names in the locale's character set: UTF-8, whatever the caller's
# locale, so that the names outside ASCII below are the same names under Wine.
export LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT
timeout 300 "$wine" wineboot -i >"$scratch/wineboot.log" 2>&1 || {
  cat "$scratch/wineboot.log"
  echo "windows: wineboot failed"
  exit 1
}
echo "windows: $("$wine" --version)"

passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
  failed=$((failed + 1))
  echo "FAIL: $*"
}
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then pass; else fail "$what"; fi
}

# Runs a Windows program under Wine in folder $1 and prints its exit code.
run_wine() {
  local dir=$1 program=$2
  shift 2
  local code=0
  (cd "$dir" && timeout 120 "$wine" "$program" "$@" </dev/null >"$dir/wine.log" 2>&1) || code=$?
  echo "$code"
}

# Masks every number text of the generated lines (" .5", "-30", " 1.234568E+7"), leaving the
# digits inside names (bez.point1) alone.
mask_numbers() {
  perl -pe 's/(?<![\w.])-?(?:\d+\.?\d*|\.\d+)(?:E[-+]?\d+)?(?![\w.])/#/g' "$1"
}

# --- The executable ----------------------------------------------------------------------------
subsystem=$("$objdump" -p "$exe" | awk '$1 == "Subsystem" {print $2}')
check "pathinc.exe is a GUI program (subsystem $subsystem)" test "$subsystem" = 00000002
bad_dlls=$("$objdump" -p "$exe" | awk '/DLL Name:/ {print tolower($3)}' |
  grep -v -x -E 'kernel32\.dll|user32\.dll|ole32\.dll|d2d1\.dll|msvcrt\.dll' || true)
check "pathinc.exe imports only system DLLs (not: $bad_dlls)" test -z "$bad_dlls"

# --- Start-up ----------------------------------------------------------------------------------
probe_dir=$scratch/probe
mkdir -p "$probe_dir"
code=$(run_wine "$probe_dir" "$probe_exe" "two  blanks" last)
check "probe exit code is its entry's result (got $code)" test "$code" = 7
probe_value() { awk -v key="$1" '$1 == key {sub(/^[^ ]* /, ""); print}' "$probe_dir/probe.txt"; }
if [ -f "$probe_dir/probe.txt" ]; then
  check "x87 control word 037F in the entry" test "$(probe_value control_word)" = 037F
  check "64-bit significands in the entry" test "$(probe_value extended_precision)" = 1
  mxcsr=$(probe_value mxcsr)
  check "MXCSR masks every exception, rounds to nearest ($mxcsr)" \
    test $((0x$mxcsr & 0xFFC0)) = $((0x1F80))
  check "number text under Wine" test "$(probe_value number_text)" = " .3333333"
  check "instance is the module handle" test "$(probe_value instance_is_module)" = 1
  check "previous instance is null" test "$(probe_value previous_instance_null)" = 1
  check "show value 10 without start-up information" test "$(probe_value show)" = 10
  check "command line after the program's name ($(probe_value command_line))" \
    test "$(probe_value command_line)" = '["two  blanks" last]'
  check "COM initialised apartment-threaded (S_FALSE again)" test "$(probe_value com_again)" = 1
  check "CharUpperBuffA upper-cases" test "$(probe_value upper)" = M10L2,Z
  check "the upper-casing table maps a-z to A-Z" test "$(probe_value table_upper_a_z)" = 1
  if [ "$(probe_value code_page)" = 1252 ]; then  # e acute to E acute in Windows-1252
    check "the upper-casing table follows the code page" test "$(probe_value table_upper_E9)" = C9
  fi
else
  fail "probe wrote no probe.txt: $(cat "$probe_dir/wine.log")"
fi

# --- Conversion --------------------------------------------------------------------------------
# Line paths: the examples without curves or arcs (gear has arcs) and tests/windows/lines.
# Curve paths: the heart example and tests/windows/curves. a.b.txt and a.c.txt both write a.inc
# and are identical, so a.inc compares the same whichever of them the search yields last.
win=$scratch/win
lin=$scratch/lin
for dir in "$win" "$lin"; do
  mkdir -p "$dir/input" "$dir/output" "$dir/input/x.txt"
  cp examples/input/star.txt examples/input/arrow.txt tests/windows/lines/* "$dir/input/"
  cp examples/input/heart.txt tests/windows/curves/* "$dir/input/"
  printf 'M 0 0 L 10 10 Z\r\n' >"$dir/input/x.txt/inside.txt"
done
# Names outside any one code page: Latin-1 beyond ASCII, Greek, CJK, and the fullwidth backslash
# and colon, which a conversion to the code page with best fit would make a folder or a stream.
# A name of 230 letters makes paths beyond MAX_PATH (260), which only the \\?\ form opens.
unicode_names=(café Ωmega 日本 'x＼y' 'x：y' "$(printf 'long%.0s' {1..57})xy")
for dir in "$win" "$lin"; do
  for name in "${unicode_names[@]}"; do
    printf 'M 0 0 L %d 0 L 5 9 Z\r\n' "${#name}" >"$dir/input/$name.txt"
  done
done
line_outputs=(star arrow "${unicode_names[@]}")
for f in tests/windows/lines/*; do
  name=$(basename "$f")
  line_outputs+=("${name%%.*}")
done
curve_outputs=(heart)
for f in tests/windows/curves/*; do
  name=$(basename "$f")
  curve_outputs+=("${name%%.*}")
done

# A hidden file is passed over; Linux has no such attribute, so its input lacks the file.
printf 'M 0 0 L 5 0 L 5 5 Z\r\n' >"$win/input/hidden.txt"
(cd "$win" && "$wine" cmd /c attrib +h 'input\hidden.txt' >/dev/null 2>&1) || true
attributes=$(cd "$win" && "$wine" cmd /c attrib 'input\hidden.txt' 2>/dev/null | tr -d '\r')
is_hidden() { [[ ${attributes%%Z:*} == *H* ]]; }  # the flags stand before the path
check "input\\hidden.txt is hidden (the scratch filesystem keeps Wine's attributes)" is_hidden

# An output of an earlier run is replaced; a temporary left by a killed run is removed (the
# listing compared below would show it).
printf 'stale' >"$win/output/star.inc"
printf 'half' >"$win/output/.pathinc-tmp.gone.inc.1.0.1"

code=$(run_wine "$win" "$exe")
check "pathinc.exe exits with 0 (got $code; 255 means a report was raised)" test "$code" = 0
code=0
(cd "$lin" && "$linux_exe" </dev/null >"$lin/run.log" 2>&1) || code=$?
check "Linux pathinc exits with 0 (got $code)" test "$code" = 0

check "the hidden file is not converted" test ! -e "$win/output/hidden.inc"
check "the folder x.txt is not converted" test ! -e "$win/output/x.inc"
# a.b.txt and a.c.txt give the same output file: the run warns, so it writes its log.
win_list=$(cd "$win/output" && ls -A | grep -v -x pathinc.log)
lin_list=$(cd "$lin/output" && ls -A)
check "the same output files (Wine: $(echo $win_list); Linux: $(echo $lin_list))" \
  test "$win_list" = "$lin_list"
check "the warning about a.b.txt and a.c.txt is in output\\pathinc.log" \
  grep -q 'txt: warning: gives the same output file as input\\a\.' "$win/output/pathinc.log"

check "the log names fullwidth-named files by their own names" \
  grep -q '^input\\x[＼：]y\.txt: warning: its include file names its Sub X___yFigure.*as that of input\\x[＼：]y\.txt' \
  "$win/output/pathinc.log"
check "no file or folder named after a best-fit look-alike (x, y.inc, y.inc)" \
  test ! -e "$win/output/x" -a ! -e "$win/output/y.inc" -a ! -e "$win/input/x"

for figure in "${line_outputs[@]}"; do
  out=$figure.inc
  if [ -f "$win/output/$out" ] && cmp -s "$win/output/$out" "$lin/output/$out"; then
    pass
  else
    fail "line output $out differs from Linux"
    diff <(cat -A "$lin/output/$out" 2>&1) <(cat -A "$win/output/$out" 2>&1) | head -20 || true
  fi
done
for figure in "${curve_outputs[@]}"; do
  out=$figure.inc
  if [ -f "$win/output/$out" ] && [ -s "$lin/output/$out" ] &&
    cmp -s <(mask_numbers "$win/output/$out") <(mask_numbers "$lin/output/$out"); then
    pass
  else
    fail "curve output $out has other lines than Linux"
    diff <(mask_numbers "$lin/output/$out" 2>&1) <(mask_numbers "$win/output/$out" 2>&1) |
      head -20 || true
  fi
done

# --- Preview page ------------------------------------------------------------------------------
# One folder per figure; the imported badge brings its SVG original and notes, short.txt a
# run-time report (answered by --keep-going, never a message box).
preview=$scratch/preview
for figure in star arrow square frame badge quotes short; do
  for host in win lin; do
    mkdir -p "$preview/$host/$figure/input" "$preview/$host/$figure/output"
    if [ -f "examples/input/$figure.txt" ]; then
      cp "examples/input/$figure.txt" "$preview/$host/$figure/input/"
    else
      cp tests/preview/data/input/"$figure".* "$preview/$host/$figure/input/"
    fi
  done
  code=$(run_wine "$preview/win/$figure" "$exe" --preview --keep-going)
  code_linux=0
  (cd "$preview/lin/$figure" && "$linux_exe" --preview --keep-going </dev/null >/dev/null 2>&1) ||
    code_linux=$?
  win_page=$preview/win/$figure/output/preview.html
  lin_page=$preview/lin/$figure/output/preview.html
  # In the page's JSON a Windows path reads "input\\x.txt".
  if [ "$code" = "$code_linux" ] && [ -f "$win_page" ] && [ -f "$lin_page" ] &&
    cmp -s <(sed 's/input\\\\/input\//g' "$win_page") "$lin_page"; then
    pass
  else
    fail "preview page of $figure differs from Linux (exit codes $code, $code_linux)"
    diff <(grep pathinc-data -A1 "$lin_page" 2>&1) \
      <(grep pathinc-data -A1 "$win_page" 2>&1) | head -10 || true
  fi
done

# --- Diagnostics -------------------------------------------------------------------------------
# Warnings and the summary go to output\pathinc.log, reports too under --keep-going; the closing
# message box returns at once without a display. A clean run leaves no log, not even an old one.
diag=$scratch/diag
mkdir -p "$diag/input" "$diag/output"
cp examples/input/star.txt "$diag/input/"
printf '<svg/>' >"$diag/input/logo.svg"
code=$(run_wine "$diag" "$exe")
check "a run with warnings exits with 0 (got $code)" test "$code" = 0
log=$diag/output/pathinc.log
check "a run with warnings writes output\\pathinc.log" test -f "$log"
check "the log names the SVG file" grep -q 'SVG file not converted (input\\logo\.svg)' "$log"
check "the log ends with the summary" \
  grep -q '^pathinc: 1 file converted, 0 with reports, 1 warning' "$log"
check "the log has Windows line ends" grep -q $'warning\r$' "$log"
printf 'M 0 0 L 10' >"$diag/input/short.txt"  # a number short: two reports
code=$(run_wine "$diag" "$exe" --keep-going)
check "--keep-going with reports exits with 1 (got $code)" test "$code" = 1
check "--keep-going puts the reports in the log" \
  grep -q '^Untrapped Error #9 (Subscript/Pointer out of range)' "$log"
check "the log names the file of each report" \
  grep -q '^pathinc: while converting input\\short\.txt' "$log"
check "the log sums the reports up" grep -q '1 with reports, 1 warning' "$log"
code=$(run_wine "$diag" "$exe")
check "without --keep-going the report box ends the run (got $code)" test "$code" = 255
# The boxes themselves, through pathinc_boxes.exe: the program with each box's title and text
# written to boxes.txt beside it, answered as PATHINC_BOX_ANSWER says (Cancel by default).
boxes_dir=$scratch/boxes
mkdir -p "$boxes_dir"
cp "$boxes_exe" "$boxes_dir/pathinc.exe"
boxes=$boxes_dir/boxes.txt
code=$(run_wine "$diag" "$boxes_dir/pathinc.exe")
check "Cancel in a report box ends the run with 255 (got $code)" test "$code" = 255
check "the report box is titled with its file and shows the report as it is" \
  grep -q $'^pathinc: input\\\\short\\.txt\tUntrapped Error #9 (Subscript/Pointer out of range)' \
  "$boxes"
check "the log of a cancelled run ends with the cancelled line" \
  grep -q -E \
  '^pathinc: run cancelled at input\\short\.txt, after [0-9]+ files? converted and written$' \
  <(tail -n 1 "$log" | tr -d '\r')
# A file that cannot be read is reported under its real name; OK goes on to the closing box.
rm "$diag/input/short.txt" "$boxes"
: >"$diag/input/Ωempty.txt"
code=$( (export PATHINC_BOX_ANSWER=ok; run_wine "$diag" "$boxes_dir/pathinc.exe") )
check "OK in every box: the run goes on and exits with 0 (got $code)" test "$code" = 0
check "the box of an empty Greek-named file names it" \
  grep -q $'^pathinc: input\\\\Ωempty\\.txt\tUntrapped Error #62 (Input past end)' "$boxes"
check "the closing box sums up and points to the log" \
  grep -q $'^pathinc\tpathinc: 2 files converted, 1 with reports.*are in output\\\\pathinc\\.log\\.$' \
  "$boxes"
rm "$diag/input/Ωempty.txt"
# A log that cannot be written is said once, in the closing box, with its lines.
rm -f "$boxes"
rm -f "$log"
mkdir "$log"
printf '<svg/>' >"$diag/input/logo.svg"
code=$(run_wine "$diag" "$boxes_dir/pathinc.exe")
check "a log that cannot be written is said in the closing box, once" \
  test "$(grep -c 'pathinc\.log could not be written (' "$boxes")" = 1
check "the closing box then shows the log's lines" \
  grep -q 'SVG file not converted (input\\logo\.svg)' "$boxes"
rmdir "$log"
rm "$diag/input/logo.svg"
# Folders missing: the one thing to say, and no log where there is no folder for it.
rm -f "$boxes"
mkdir -p "$scratch/unpacked_here"
code=$(run_wine "$scratch/unpacked_here" "$boxes_dir/pathinc.exe")
check "without input\\ the closing box says so (exit code $code)" \
  grep -q $'^pathinc\tNo input folder here.||Put pathinc.exe in the folder that holds input\\\\ and' \
  "$boxes"
check "without input\\ the box speaks of nothing else" test "$(wc -l <"$boxes")" = 1
check "without input\\ and output\\ nothing is written" \
  test -z "$(ls -A "$scratch/unpacked_here" | grep -v -x wine.log)"
rm -f "$boxes"
mkdir -p "$scratch/no_output/input"
cp examples/input/star.txt "$scratch/no_output/input/"
code=$( (export PATHINC_BOX_ANSWER=ok; run_wine "$scratch/no_output" "$boxes_dir/pathinc.exe") )
check "without output\\ the closing box says to make it" \
  grep -q $'^pathinc\t.*No output folder here: make a folder named output beside input' "$boxes"
check "without output\\ no log is tried" \
  test -z "$(grep -F 'could not be written' "$boxes")"
rm -f "$diag/input/short.txt" "$diag/input/logo.svg"
code=$(run_wine "$diag" "$exe")
check "a clean run exits with 0 (got $code)" test "$code" = 0
check "a clean run leaves no log" test ! -e "$log"
rm -f "$diag/output/"*
code=$(run_wine "$diag" "$exe" --frobnicate)
check "an unknown option exits with 2 (got $code)" test "$code" = 2
check "an unknown option converts nothing" test -z "$(ls -A "$diag/output")"
code=$(run_wine "$diag" "$exe" --help)
check "--help exits with 0 and converts nothing (got $code)" \
  test "$code" = 0 -a -z "$(ls -A "$diag/output")"
# Started from a console, --help, --version and usage errors are written there, not boxed.
rm -f "$boxes"
(cd "$boxes_dir" &&
  timeout 120 "$wine" cmd /c 'pathinc.exe --help' </dev/null >"$scratch/help.txt" 2>&1) || true
check "--help from a console prints the Windows help there" \
  grep -q 'output\\pathinc\.log' "$scratch/help.txt"
check "--help from a console shows no box" test ! -e "$boxes"
check "the Windows help speaks of no Linux" \
  test -z "$(grep -E '/dev/null|yes \||man pathinc|standard error' "$scratch/help.txt")"
(cd "$boxes_dir" &&
  timeout 120 "$wine" cmd /c 'pathinc.exe --frobnicate' </dev/null >"$scratch/usage.txt" 2>&1) || true
check "a usage error from a console is printed there" \
  grep -q "unrecognized option '--frobnicate'" "$scratch/usage.txt"
code=$(run_wine "$scratch" "$exe" -C diag)
check "-C runs in the folder named (got $code)" test "$code" = 0
check "-C converts there" test -f "$diag/output/star.inc"

# --- The zip ------------------------------------------------------------------------------------
zips=(build-win/pathinc-*-win64.zip)
check "cpack made one pathinc-<version>-win64.zip (${zips[*]})" test ${#zips[@]} = 1 -a -f "${zips[0]}"
unpacked=$scratch/zip
mkdir -p "$unpacked"
unzip -q "${zips[0]}" -d "$unpacked"
top=$unpacked/$(basename "${zips[0]}" .zip)
for file in pathinc.exe README.txt HOW-TO-RUN.txt preview.png examples/input/star.txt \
  examples/output/star.inc; do
  check "the zip holds $file" test -f "$top/$file"
done
check "HOW-TO-RUN.txt has Windows line ends" grep -q $'\r$' "$top/HOW-TO-RUN.txt"
check "README.txt is the Windows guide, not the Markdown README" \
  grep -q -x $'pathinc for Windows\r' "$top/README.txt"
for topic in 'output\\pathinc\.log' 'titled with the file' '--import-svg' '--preview' \
  'preview\.png' '#Include "output\\star\.inc"'; do
  check "README.txt tells of $topic" grep -q -e "$topic" "$top/README.txt"
done
for topic in 'output\\pathinc\.log' 'box at the end' '--import-svg' '--preview'; do
  check "HOW-TO-RUN.txt tells of $topic" grep -q -e "$topic" "$top/HOW-TO-RUN.txt"
done
# The resources: the version strings are UTF-16, the manifest is plain text.
check "pathinc.exe has a version resource" \
  perl -0777 -ne 'exit !/F\0i\0l\0e\0V\0e\0r\0s\0i\0o\0n\0/' "$top/pathinc.exe"
check "pathinc.exe has its manifest (per-monitor DPI, asInvoker)" \
  perl -0777 -ne 'exit !(/PerMonitorV2/ && /asInvoker/ && /supportedOS/)' "$top/pathinc.exe"
rm -f "$top/examples/output/"*
code=$(run_wine "$top/examples" "$top/pathinc.exe")
check "the unpacked pathinc.exe exits with 0 on the examples (got $code)" test "$code" = 0
for out in star.inc arrow.inc; do
  check "the unpacked exe writes examples/output/$out as shipped" \
    cmp -s "$top/examples/output/$out" tests/data/golden/examples/$out
done
check "the unpacked exe writes heart.inc with the shipped lines" \
  cmp -s <(mask_numbers "$top/examples/output/heart.inc") <(mask_numbers tests/data/golden/examples/heart.inc)
check "the unpacked exe writes gear.inc" test -s "$top/examples/output/gear.inc"

# --- SVG import --------------------------------------------------------------------------------
# The hand-made SVGs of tests/data/svg and two hostile files, imported with --import-svg on both
# hosts: the same .txt files, token for token, numbers equal to 1e-6 relative (the element
# positions in the warning notes included). XmlLite refuses every DTD, so doctype.svg (internal
# entities, which expat on Linux expands within its limits) is refused on Windows only; a
# billion laughs and an external entity are refused on both. A refused SVG makes exit code 1.
svg=$scratch/svg
for host in win lin; do
  mkdir -p "$svg/$host/input" "$svg/$host/output"
  cp tests/data/svg/*.svg tests/windows/svg_hostile/*.svg "$svg/$host/input/"
done
code=$(run_wine "$svg/win" "$exe" --import-svg --keep-going)
check "an import with refused SVGs exits with 1 under Wine (got $code)" test "$code" = 1
code=0
(cd "$svg/lin" && "$linux_exe" --import-svg --keep-going </dev/null >"$svg/lin.log" 2>&1) ||
  code=$?
check "an import with refused SVGs exits with 1 on Linux (got $code)" test "$code" = 1
for hostile in laughs external; do
  check "Wine refuses $hostile.svg" test ! -e "$svg/win/input/$hostile.txt"
  check "Linux refuses $hostile.svg" test ! -e "$svg/lin/input/$hostile.txt"
  check "the log names $hostile.svg with an error" \
    grep -q "^input\\\\$hostile\\.svg:[0-9:]*: error: cannot be imported: " "$svg/win/output/pathinc.log"
done
check "the DTD of doctype.svg is refused under Wine" \
  grep -q '^input\\doctype\.svg:[0-9:]*: error: cannot be imported: document type declarations' \
  "$svg/win/output/pathinc.log"
# The same numbers: every token equal, or both numbers within 1e-6 relative.
same_tokens() {
  perl -e '
    local $/; open my $a, "<", $ARGV[0] or exit 1; open my $b, "<", $ARGV[1] or exit 1;
    my @x = split /\s+/, <$a>; my @y = split /\s+/, <$b>;
    exit 1 if @x != @y;
    my $num = qr/^-?(?:\d+\.?\d*|\.\d+)(?:e[-+]?\d+)?$/i;
    for my $i (0 .. $#x) {
      next if $x[$i] eq $y[$i];
      exit 1 unless $x[$i] =~ $num && $y[$i] =~ $num;
      my $d = abs($x[$i] - $y[$i]); my $m = abs($x[$i]) > abs($y[$i]) ? abs($x[$i]) : abs($y[$i]);
      exit 1 if $d > 1e-6 * $m;
    }' "$1" "$2"
}
for f in tests/data/svg/*.svg; do
  name=$(basename "$f" .svg)
  [ "$name" = doctype ] && continue
  if [ -f "$svg/win/input/$name.txt" ] && same_tokens "$svg/lin/input/$name.txt" "$svg/win/input/$name.txt"; then
    pass
  else
    fail "imported $name.txt differs from Linux"
    diff <(cat -A "$svg/lin/input/$name.txt" 2>&1) <(cat -A "$svg/win/input/$name.txt" 2>&1) |
      head -10 || true
  fi
done

# --- Refusal -----------------------------------------------------------------------------------
# Wine reports Windows 98 (platform 1) to a program named refused.exe: the program shows
# "Win98 No Support", converts nothing and exits with 255.
refused=$scratch/refused
mkdir -p "$refused/input" "$refused/output"
cp examples/input/star.txt "$refused/input/"
cp "$exe" "$refused/refused.exe"
"$wine" reg add 'HKCU\Software\Wine\AppDefaults\refused.exe' /v Version /d win98 /f \
  >/dev/null 2>&1
code=$(run_wine "$refused" "$refused/refused.exe")
check "non-NT platform refused with exit code 255 (got $code)" test "$code" = 255
check "nothing converted on a refused platform" test -z "$(ls -A "$refused/output")"

"$wineserver" -k >/dev/null 2>&1 || true
echo "windows: install $((installed_at - started)) s, builds $((built_at - installed_at)) s," \
  "Wine runs $((SECONDS - built_at)) s"
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
