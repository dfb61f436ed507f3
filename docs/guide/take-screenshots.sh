#!/usr/bin/env bash
# Takes the user guide's pictures from the real program: starts it on its own X server
# (Xvfb with openbox), goes the road of one subject with the mouse and keyboard (xdotool)
# and photographs each window (ImageMagick's import). Retake them after every change
# to the windows.
#
#   docs/guide/take-screenshots.sh [program] [picture folder]
#
# program: default build/app-folder/HOV-480, run on a fresh copy of its application folder;
# "installed" runs the command of the installed desktop entry, as the user who runs this
# script (the first start makes the data folder). Pictures: default docs/guide/images.
# Needs xvfb, openbox, xdotool, imagemagick. The display is $SHOT_DISPLAY (default :114).
#
# For a program installed in another system (packaging/check-installed-run.sh):
# SHOT_ROOT is that system's root (the desktop entry is read there) and SHOT_LAUNCH the
# command that runs a shell command line there as its user (the entry's Exec line is passed
# to it). SHOT_ROAD=roster goes a short road instead: main window and roster, then leaves.
# SHOT_LOG keeps the program's output in that file.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
program=${1:-$here/build/app-folder/HOV-480}
out=$(realpath -m "${2:-$here/docs/guide/images}")
export DISPLAY=${SHOT_DISPLAY:-:114}
mkdir -p "$out"

work=$(mktemp -d)
log=${SHOT_LOG:-$work/program.log}
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
sleep 2
# The window manager is started again should it end (on a shared machine another's clean-up
# may end it by name): without it no window is active and the road stops.
(while true; do openbox >/dev/null 2>&1; sleep 0.5; done) & pids+=($!)
sleep 1

if [ "$program" = installed ]; then
  entry=${SHOT_ROOT:-}/usr/share/applications/com.example.hov480.desktop
  command=$(sed -n 's/^Exec=//p' "$entry" | head -1)
else
  cp -r "$(dirname "$program")" "$work/app"
  command="$work/app/$(basename "$program")"
fi
echo "starting: $command"
if [ -n "${SHOT_LAUNCH:-}" ]; then
  $SHOT_LAUNCH "$command" >"$log" 2>&1 & program_pid=$!
else
  $command >"$log" 2>&1 & program_pid=$!
fi
pids+=("$program_pid")

win() { xdotool getactivewindow; }
# Waits until the active window's title holds $1.
waitfor() {
  for _ in $(seq 1 60); do
    if xdotool getactivewindow getwindowname 2>/dev/null | grep -q -- "$1"; then sleep 1; return 0; fi
    sleep 0.5
  done
  echo "window '$1' did not appear" >&2
  import -window root "$out/failed.png"
  cat "$log" >&2
  exit 1
}
# A click at a point of the active window's client area.
click() { xdotool mousemove --window "$(win)" "$1" "$2"; sleep 0.3; xdotool click 1; sleep 0.8; }
typ() { xdotool type --delay 60 "$1"; sleep 0.3; }
pick() { click "$1" "$2"; xdotool key Down Return; sleep 0.5; }
shot() {
  sleep 1
  local w
  w=$(win) || { echo "no active window for the picture $1" >&2; exit 1; }
  import -window "$w" -frame "$out/$1.png"; echo "picture $1"
}

# Waits (up to 30 s) for the program to end by its own exit.
waitexit() {
  for _ in $(seq 1 60); do kill -0 "$program_pid" 2>/dev/null || { echo "the program ended"; return 0; }; sleep 0.5; done
  echo "the program did not end" >&2; cat "$log" >&2; exit 1
}

if [ "${SHOT_ROAD:-guide}" = roster ]; then
  waitfor "HOV"
  shot main-window
  click 592 191
  waitfor "کد آزمودني"
  shot roster
  click 83 505    # the roster's "خروج"
  waitfor "HOV"
  click 592 416
  waitfor "پشتيبان"
  click 216 164   # "خروج", no backup
  waitexit
  exit 0
fi

if [ "$program" = installed ] && [ "${SHOT_FIRST_START:-1}" = 1 ]; then
  waitfor "HOV-480"
  shot first-start
  xdotool key Return   # "ساختن پوشه تازه", the box's default button
fi

waitfor "HOV"
shot main-window

# Registration (the names in Latin letters: typing Persian through xdotool changes the
# keyboard map under the running program).
click 592 78
click 329 78; typ 101
click 329 108; typ Maryam
click 329 137; typ Rezaei
click 329 167; typ 29
click 92 196; typ BA
pick 329 195; pick 92 137; pick 92 167
shot registration
click 138 231
sleep 2

# The answer sheet: 480 answers, saved
click 592 303
waitfor "پاسخنامه"
typ 101; click 361 652; sleep 1
xdotool type --delay 12 "$(python3 -c "import random; random.seed(7); print(''.join(random.choice('12') for _ in range(480)))")"
click 660 652; sleep 2
shot answer-sheet
click 745 652
waitfor "HOV"

# Scoring and the profile
click 592 153
waitfor "کليد گذاري"
click 644 461
waitfor "کد آزمودني"
typ 101; xdotool key Return; sleep 2
shot scoring
click 388 461; sleep 3
shot profile
xdotool key alt+F4
waitfor "کليد گذاري"
click 133 461
waitfor "HOV"

# The roster
click 592 191
waitfor "کد آزمودني"
shot roster
xdotool key alt+F4
waitfor "HOV"

# Settings
click 592 266; sleep 2
shot settings

# Leaving with a backup
click 592 416; sleep 2
click 238 101
click 216 164
waitfor "Back up"
click 143 36; sleep 3
xdotool key Return; sleep 2      # the proposed name in the proposed folder
shot backup
click 66 36; sleep 3
shot backup-written
xdotool key Return
# Leaving with a backup ends the program once it is written; else the backup window's "خروج".
for _ in $(seq 1 20); do
  kill -0 "$program_pid" 2>/dev/null || break
  if xdotool getactivewindow getwindowname 2>/dev/null | grep -q "Back up"; then click 40 164; break; fi
  sleep 0.5
done
waitexit
echo "done; pictures in $out"
