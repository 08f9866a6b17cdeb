#!/bin/sh
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer on) in
# build-fuzz and runs each for a set time, starting from the committed seed corpus.
#
#   tools/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     targets: plist sprite_sheet scenario
#
# New inputs the fuzzer finds go to build-fuzz/fuzz-corpus/TARGET (kept between runs). A crash
# stops the run: its input is in build-fuzz/fuzz-artifacts/TARGET/; replay it with
#   build-fuzz/tests/honeytale-fuzz-TARGET FILE
# then fix the fault and commit the input under tests/fuzz/crashes/TARGET/, where every build
# replays it from then on (ctest -L fuzz).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${HONEYTALE_FUZZ_BUILD:-"$root/build-fuzz"}
seconds=${1:-60}
[ $# -gt 0 ] && shift
targets=${*:-"plist sprite_sheet scenario"}
jobs=${HONEYTALE_FUZZ_JOBS:-$(nproc)}

# Debian's clang-14 package installs clang-14; the clang package adds the plain names.
cc=${CC:-$(command -v clang || command -v clang-14 || echo clang)}
cxx=${CXX:-$(command -v clang++ || command -v clang++-14 || echo clang++)}
CC=$cc CXX=$cxx cmake -S "$root" -B "$build" -DHONEYTALE_FUZZ=ON -DHONEYTALE_SANITIZE=ON \
    -DHONEYTALE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
build_targets=honeytale_demo_pack
for t in $targets; do build_targets="$build_targets honeytale_fuzz_$t"; done
# shellcheck disable=SC2086
cmake --build "$build" -j "$jobs" --target $build_targets

status=0
for t in $targets; do
    exe="$build/tests/honeytale-fuzz-$(echo "$t" | tr _ -)"
    corpus="$build/fuzz-corpus/$t"
    artifacts="$build/fuzz-artifacts/$t/"
    mkdir -p "$corpus" "$artifacts"
    extra=""
    case $t in
    plist | sprite_sheet) extra="-dict=$root/tests/fuzz/plist.dict" ;;
    # Its caches of frames and pictures grow on purpose; the target checks for leaked engine
    # objects and listeners itself after every input.
    scenario) extra="-detect_leaks=0" ;;
    esac
    echo "fuzz: $t for ${seconds}s"
    # shellcheck disable=SC2086
    if ! ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$artifacts" $extra "$corpus" "$root/tests/fuzz/corpus/$t" 2>"$build/fuzz-$t.log"; then
        echo "fuzz: $t FOUND A CRASH (log: $build/fuzz-$t.log; input in $artifacts)"
        tail -n 40 "$build/fuzz-$t.log"
        status=1
    else
        grep -E "^stat::(number_of_executed_units|average_exec_per_sec|new_units_added|peak_rss_mb)" \
            "$build/fuzz-$t.log" | sed "s/^/fuzz: $t /"
    fi
done
[ $status -eq 0 ] && echo "fuzz: no crash"
exit $status
