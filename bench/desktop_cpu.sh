#!/usr/bin/env bash
# CPU of the game in a real X window (Xvfb): playing, paused (Escape), minimised (unmapped),
# then the time from SIGTERM to exit. Needs Xvfb and xdotool. Usage: bench/desktop_cpu.sh [BIN]
set -euo pipefail
bin=${1:-build/release/src/app/mazeroll}
data=$(mktemp -d)
display=:$((90 + RANDOM % 9))
Xvfb "$display" -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$data"' EXIT
export DISPLAY=$display SDL_AUDIODRIVER=dummy
sleep 1
cpu() {  # per cent of one core over $2 seconds
  local a b
  a=$(awk '{print $14+$15}' "/proc/$1/stat"); sleep "$2"; b=$(awk '{print $14+$15}' "/proc/$1/stat")
  echo "$(( (b - a) * 100 / ($(getconf CLK_TCK) * $2) ))%"
}
"$bin" --scene level1 --data-dir "$data" --size 1280x720 >/dev/null 2>&1 &
game=$!
sleep 4
window=$(xdotool search --name mazeroll | head -1)
echo "playing:   $(cpu $game 3) of one core"
xdotool windowfocus --sync "$window"; xdotool key Escape; sleep 1
echo "paused:    $(cpu $game 3)"
xdotool windowunmap "$window"; sleep 1
echo "minimised: $(cpu $game 3)"
xdotool windowmap "$window"; sleep 1
start=$(date +%s%N); kill -TERM $game; wait $game || true; end=$(date +%s%N)
echo "SIGTERM to exit: $(( (end - start) / 1000000 )) ms"
