#!/bin/sh
# Plays the window as a player would, under Xvfb with xdotool's mouse: the interstitial over the
# title closed, the title, Start, the opening pages, the how-to-play pop-up, then taps over the
# home scene's meadow, recording the session. MODE "quit" lets the window close itself at the end;
# "kill" kills it (SIGKILL) while the opening pages play.
#   record-session.sh WINDOW OUTDIR quit|kill        (run it inside xvfb-run)
set -u
window=$1 out=$2 mode=$3
quit=40
[ "$mode" = kill ] && quit=60
"$window" --save "$out/save.db" --size 500x700 --record "$out/session.txt" --quit-after $quit \
    >"$out/window.txt" 2>&1 &
pid=$!
win=""
for _ in $(seq 100); do
    # Only a mapped window: taps sent relative to a window not on screen land nowhere.
    win=$(xdotool search --onlyvisible --pid $pid --name '^Honeytale$' 2>/dev/null | head -n 1)
    [ -n "$win" ] && grep -q 'first frame shown' "$out/window.txt" 2>/dev/null && break
    sleep 0.1
done
[ -n "$win" ] || { echo "no window"; kill $pid; exit 1; }

# A design point (640 x 1136, origin bottom-left) in the 500 x 700 window, letterboxed.
tap() {
    x=$(awk -v X="$1" 'BEGIN { s = 700 / 1136; printf "%d", (500 - 640 * s) / 2 + X * s }')
    y=$(awk -v Y="$2" 'BEGIN { s = 700 / 1136; printf "%d", (1136 - Y) * s }')
    xdotool mousemove --window "$win" "$x" "$y" mousedown 1
    sleep 0.08
    xdotool mouseup 1
}
sleep 2;   tap 530 1071   # the interstitial's Close
sleep 2;   tap 320 300    # the title
sleep 1.5; tap 320 768    # Start
sleep 7;   tap 500 60     # the pages' Next
if [ "$mode" = kill ]; then
    sleep 3
    kill -KILL $pid
    wait $pid
    echo "killed"
    exit 0
fi
sleep 8;   tap 500 60
sleep 6;   tap 500 60
sleep 5.5; tap 460 398    # the pop-up's Close
sleep 1.5
for point in "380 600" "370 485" "323 475" "240 543" "300 700" "200 400" "450 500" "320 620"; do
    tap $point
    sleep 0.4
done
wait $pid
echo "exit $?"
