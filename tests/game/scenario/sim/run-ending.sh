#!/bin/sh
# Plays chapter 13 of the demo pack to its ending: begins a game, makes chapter 13 the current
# one in the store, then runs chapter13-ending.sim on that store.
#   tests/game/scenario/sim/run-ending.sh BUILD_DIR [SCREENSHOT_DIR]
# SIMFILE=other.sim runs another script on the prepared store instead.
set -e
build=${1:?usage: run-ending.sh BUILD_DIR [SCREENSHOT_DIR]}
here=$(dirname "$0")
sim="$build/apps/honeytale-sim"
[ -d "$sim" ] && sim="$sim/honeytale-sim"
store=$(mktemp /tmp/honeytale-ending-XXXXXX)
rm -f "$store"
trap 'rm -f "$store" "$store-wal" "$store-shm" "$store-journal"' EXIT

printf 'launch\nwait 3.5\ntap 320 300\nwait 1\ntap-node TopScene/1005/1010\nwait 6\nexpect-scene GameScene\n' |
    "$sim" --save "$store" - >/dev/null
sqlite3 "$store" "INSERT OR REPLACE INTO kv(key, type, value) VALUES ('A65SX002', 'int', 13), ('A65SX004', 'int', 0), ('A65SX005', 'int', 0), ('A65SX013_13', 'bool', 1);"
shots=${2:+--screenshots $2}
"$sim" --save "$store" $shots "${SIMFILE:-$here/chapter13-ending.sim}"
