#!/bin/sh
# The long soak: the play bot over many seeds for hours of game time each (its oracle from the
# pack's lists checked after every step, with kills, real SIGKILLs of driver processes part-way
# through steps, the clock set back and forward, repeated and unasked host answers and second game
# processes on the save), then the store's kill test with a thousand kills, then the table of
# planted faults (tools/mutants.sh), each of which must be caught. Prints the figures and exits
# non-zero when an invariant failed, something was lost or a planted fault was missed.
#
#   tools/soak.sh [SEEDS] [HOURS_PER_SEED] [BUILD_DIR]      defaults: 1-20, 4, build
#
# The bot taps anywhere a player could, faults found before included (each is a test in
# tests/soak/BotFindingsTest.cpp). Traces of failing seeds (driver scripts that replay the run) go
# to BUILD_DIR/soak-traces.
case "${1:-}" in
-h | --help)
    # The comment above is the help; nothing is built.
    awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
    exit 0
    ;;
esac
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
seeds=${1:-1-20}
hours=${2:-4}
build=${3:-"$root/build"}

cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j "${HONEYTALE_JOBS:-2}" --target honeytale_playbot honeytale_sim_app honeytale_store_killtest \
    honeytale_demo_pack

traces="$build/soak-traces"
mkdir -p "$traces"
# The bot's store lives in TMPDIR; memory-backed files keep the run about the game, not the disk
# (the kill test below writes to the disk).
bot_tmp=${TMPDIR:-/tmp}
[ -d /dev/shm ] && bot_tmp=/dev/shm

status=0
start=$(date +%s)
TMPDIR=$bot_tmp "$build/tests/honeytale-playbot" --seeds "$seeds" --hours "$hours" --quiet --require-endings \
    --trace-dir "$traces" || status=1
echo "play bot wall time: $(($(date +%s) - start)) s"
echo
"$build/tests/honeytale-store-killtest" --kills "${SOAK_KILLS:-1000}" --seed 7 --dir "${SOAK_KILL_DIR:-$build}" ||
    status=1
echo
# The planted faults of tests/mutants/, each of which the bot must catch.
"$root/tools/mutants.sh" --build "$build" || status=1
exit $status
