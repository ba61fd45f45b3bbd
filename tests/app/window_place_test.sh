#!/usr/bin/env bash
# The window comes back where it was left: start the game in a real X window with a window
# manager (so the window has a frame), move it, quit, start again, and compare where its inside
# sits. Skipped (77) without Xvfb, openbox, xdotool, xwininfo and xprop (x11-utils).
# Usage: window_place_test.sh BIN ASSETS
set -uo pipefail
bin=$1 assets=$2
for tool in Xvfb openbox xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "skipped: no $tool"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/mazeroll-window-place.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$work/display") SDL_AUDIODRIVER=dummy
openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
sleep 1

inside() {  # the window's inside, "x y", on the screen
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}'
}
game=0 window=""
start() {
  "$bin" --scene glav --mute --data-dir "$work/data" --assets "$assets" >>"$work/log" 2>&1 &
  game=$!
  window=""
  for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name '^mazeroll$' 2>/dev/null | head -1)
    [ -n "$window" ] && [ "$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | grep -c =)" = 1 ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "FAIL: no window"; cat "$work/log"; exit 1; }
  sleep 1  # the first frames: the game reads its events
}
quit() {
  kill -TERM "$game"
  wait "$game"
  # 143: ended by SIGTERM after saving, as shells expect.
  [ $? -eq 143 ] || { echo "FAIL: the game did not quit cleanly"; cat "$work/log"; exit 1; }
}

start
xdotool windowmove --sync "$window" 200 150
sleep 1
moved=$(inside "$window")
quit
fail=0
for run in 2 3; do
  start
  now=$(inside "$window")
  quit
  echo "start $run: inside at $now, left at $moved"
  [ "$now" = "$moved" ] || fail=1
done
[ $fail = 0 ] || { echo "FAIL: the window moved between starts"; exit 1; }
echo "ok"
