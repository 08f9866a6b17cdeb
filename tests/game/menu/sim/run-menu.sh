#!/bin/sh
# Runs a story-map or picture-book script of the demo pack on a prepared store: a begun game with
# chapters 0 to 4 reached, 0 to 3 cleared, and pictures 1 and 2 unlocked.
#   tests/game/menu/sim/run-menu.sh BUILD_DIR SCRIPT [SCREENSHOT_DIR]
set -e
build=${1:?usage: run-menu.sh BUILD_DIR SCRIPT [SCREENSHOT_DIR]}
script=${2:?usage: run-menu.sh BUILD_DIR SCRIPT [SCREENSHOT_DIR]}
sim="$build/apps/honeytale-sim"
[ -d "$sim" ] && sim="$sim/honeytale-sim"
store=$(mktemp /tmp/honeytale-menu-XXXXXX)
rm -f "$store"
trap 'rm -f "$store" "$store-wal" "$store-shm" "$store-journal"' EXIT

printf 'launch\nwait 1\n' | "$sim" --save "$store" - >/dev/null
values=""
for c in 0 1 2 3 4; do values="$values ('A65SX013_$c', 'bool', 1),"; done
for c in 0 1 2 3; do values="$values ('A65SX011_$c', 'bool', 1),"; done
values="$values ('A65SX014_1', 'bool', 1), ('A65SX014_2', 'bool', 1)"
sqlite3 "$store" "INSERT OR REPLACE INTO kv(key, type, value) VALUES $values;"
shots=${3:+--screenshots $3}
"$sim" --save "$store" $shots "$script"
