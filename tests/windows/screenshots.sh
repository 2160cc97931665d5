#!/usr/bin/env bash
# Screenshots of pathinc.exe's message boxes under Wine, for the README's Windows section:
# docs/windows-report-box.png (a report box, titled with its file) and
# docs/windows-closing-box.png (the box that ends the run). Runs the real program, as a user
# double-clicking it would, in a Wine virtual desktop on a virtual display (Xvfb), answers each
# report with OK through xdotool and captures the boxes with ImageMagick's import.
#
#   tests/windows/screenshots.sh [BUILD_DIR]   (default build-win, as .ci/windows.sh builds it)
#
# Installs Xvfb, xdotool, ImageMagick and Wine's own fonts (Debian's xvfb, xdotool, imagemagick,
# fonts-wine) when they are missing. Not part of the tests: the pictures are committed.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${1:-build-win}
exe=$root/$build/pathinc.exe
[ -f "$exe" ] || { echo "screenshots: no $exe (build it first, see .ci/windows.sh)"; exit 1; }

export PATH=$PATH:/usr/lib/wine
need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
[ -x /usr/bin/import ] || need+=(imagemagick)
[ -d /usr/share/wine/fonts ] || need+=(fonts-wine)
command -v wine64 >/dev/null || command -v wine >/dev/null || need+=(wine64)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${need[@]}"
fi
wine=$(command -v wine64 || command -v wine)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/pathinc-screenshots.XXXXXX")
export WINEPREFIX=$scratch/prefix WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  DISPLAY=$display wineserver -k >/dev/null 2>&1 || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
export DISPLAY=$display
timeout 300 "$wine" wineboot -i >/dev/null 2>&1
# Wine's own Tahoma and Marlett (the title bar's buttons) in the prefix, where Wine finds them.
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true

# The folder of a first try: the examples' star and a path that runs short of a number.
work=$scratch/work
mkdir -p "$work/input" "$work/output"
cp examples/input/star.txt "$work/input/"
printf 'M 0 0 L 10' >"$work/input/short.txt"
cp "$exe" "$work/pathinc.exe"
(cd "$work" && "$wine" explorer /desktop=pathinc,1024x640 pathinc.exe >/dev/null 2>&1 &)

# The id of the first window whose title matches $1, waiting up to 60 s for it.
window() {
  local id
  for _ in $(seq 120); do
    id=$(xdotool search --name "$1" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      sleep 1  # drawn
      echo "$id"
      return 0
    fi
    sleep 0.5
  done
  echo "screenshots: no window '$1' appeared (the screen: $build/screenshots-failed.png)" >&2
  import -window root "$root/$build/screenshots-failed.png" || true
  return 1
}

mkdir -p docs
id=$(window '^pathinc: input')
import -window "$id" docs/windows-report-box.png
# OK to every report (short.txt raises two), then the closing box.
while id=$(xdotool search --name '^pathinc: input' 2>/dev/null | head -n 1) && [ -n "$id" ]; do
  xdotool key --window "$id" Return
  sleep 1
done
id=$(window '^pathinc$')
import -window "$id" docs/windows-closing-box.png
xdotool key --window "$id" Return
echo "screenshots: docs/windows-report-box.png docs/windows-closing-box.png"
