#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) in
# build-fuzz and runs each for a set time, starting from the committed seed corpus; then prints,
# per target, the inputs run a second, the coverage reached (cov: edges, ft: features) and the
# crashes found.
#
#   tools/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     targets: plist sprite_sheet scenario
#
#   HONEYTALE_FUZZ_JOBS=N      build jobs (default: every core)
#   HONEYTALE_FUZZ_PARALLEL=1  run the targets side by side, one process (one core) each, nice'd,
#                              instead of one after the other
#
# New inputs the fuzzer finds go to build-fuzz/fuzz-corpus/TARGET (kept between runs). A crash
# stops that target's run: its input is in build-fuzz/fuzz-artifacts/TARGET/; replay it (with the
# full sanitizer report) with
#   build-fuzz/tests/honeytale-fuzz-TARGET FILE
# then fix the fault and commit the input under tests/fuzz/crashes/TARGET/, where every build
# replays it from then on (ctest -L fuzz).
case "${1:-}" in
-h | --help)
    # The comment above is the help; nothing is built.
    awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
    exit 0
    ;;
esac
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${HONEYTALE_FUZZ_BUILD:-"$root/build-fuzz"}
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-"plist sprite_sheet scenario"}
jobs=${HONEYTALE_FUZZ_JOBS:-$(nproc)}
parallel=${HONEYTALE_FUZZ_PARALLEL:-0}

# Debian's clang-14 package installs clang-14; the clang package adds the plain names.
cc=${CC:-$(command -v clang || command -v clang-14 || echo clang)}
cxx=${CXX:-$(command -v clang++ || command -v clang++-14 || echo clang++)}
CC=$cc CXX=$cxx cmake -S "$root" -B "$build" -DHONEYTALE_FUZZ=ON -DHONEYTALE_SANITIZE=ON \
    -DHONEYTALE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
build_targets=honeytale_demo_pack
for t in $targets; do build_targets="$build_targets honeytale_fuzz_$t"; done
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $build_targets

# Runs one target; its log is build-fuzz/fuzz-TARGET.log, its exit status that of the fuzzer.
run() {
    t=$1
    exe="$build/tests/honeytale-fuzz-$(echo "$t" | tr _ -)"
    corpus="$build/fuzz-corpus/$t"
    artifacts="$build/fuzz-artifacts/$t/"
    mkdir -p "$corpus" "$artifacts"
    asan=detect_leaks=1:abort_on_error=1
    case $t in
    # Long enough for lists nested far deeper than any real one (a few hundred KB).
    plist | sprite_sheet) extra="-dict=$root/tests/fuzz/plist.dict -max_len=409600" ;;
    # Every input starts a whole game, so its pace is what counts: no entropic scheduling (its
    # bookkeeping of the game's many features costs more than the input itself) and no
    # allocation stacks (replaying a crash prints them). Its caches of frames and pictures grow on
    # purpose, so every input that adds coverage would look like a leak and run again for a check:
    # no leak checks (the target checks for leaked engine objects and listeners itself after every
    # input, and the replay tests run under LeakSanitizer). No rereading of the corpus folder every
    # few seconds (no other process adds to it). A quarantine of freed memory of 1 MB holds what
    # about three inputs free (one frees about 300 KB), so memory freed in an input stays
    # poisoned through the rest of it, and memory given out again comes from a smaller, warmer
    # pool than the default's 256 MB.
    scenario)
        extra="-dict=$root/tests/fuzz/scenario.dict -max_len=4096 -entropic=0 -detect_leaks=0 -reload=0"
        asan=detect_leaks=0:abort_on_error=1:malloc_context_size=0:quarantine_size_mb=1
        ;;
    *) extra="" ;;
    esac
    # shellcheck disable=SC2086
    ASAN_OPTIONS=$asan UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        $nice "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$artifacts" $extra "$corpus" "$root/tests/fuzz/corpus/$t" 2>"$build/fuzz-$t.log"
}

# What a run reached: inputs, inputs a second, coverage, crashes.
report() {
    t=$1
    code=$2
    log="$build/fuzz-$t.log"
    units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    cov=$(grep -Eo 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -n 1)
    if [ "$code" -eq 0 ]; then
        echo "fuzz: $t: ${units:-?} inputs, ${rate:-?} a second, ${cov:-no coverage line}, 0 crashes"
        return 0
    fi
    input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
    echo "fuzz: $t: ${units:-?} inputs, ${rate:-?} a second, ${cov:-no coverage line}, FOUND A CRASH"
    echo "fuzz: $t: input ${input:-not written}; log $log"
    tail -n 40 "$log"
    return 1
}

status=0
if [ "$parallel" = "1" ]; then
    nice="nice -n 10"
    pids=""
    for t in $targets; do
        echo "fuzz: $t for ${seconds}s (side by side)"
        (
            code=0
            run "$t" || code=$?
            echo "$code" >"$build/fuzz-$t.status"
        ) &
        pids="$pids $!"
    done
    # shellcheck disable=SC2086
    wait $pids
    for t in $targets; do
        report "$t" "$(cat "$build/fuzz-$t.status")" || status=1
    done
else
    nice=""
    for t in $targets; do
        echo "fuzz: $t for ${seconds}s"
        code=0
        run "$t" || code=$?
        report "$t" "$code" || status=1
    done
fi
[ $status -eq 0 ] && echo "fuzz: no crash"
exit $status
