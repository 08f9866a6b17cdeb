#!/bin/sh
# Sets up, builds and runs every test: the normal build, the browser build in headless chromium,
# the sanitizer build (ASan + UBSan + LSan), then a short run of each fuzz target.
#
#   tools/test.sh [--help]
#
# The normal build is build/: a new one is made with warnings as errors, one you configured
# keeps its own settings. The sanitizer build is build-asan/, the fuzz build build-fuzz/.
#   HONEYTALE_SKIP_WEB=1, HONEYTALE_SKIP_SANITIZE=1, HONEYTALE_SKIP_FUZZ=1   leave a part out
#   HONEYTALE_FUZZ_SECONDS=N                                              seconds per fuzz target (20)
case "${1:-}" in
-h | --help)
    # The comment above is the help; nothing is built.
    awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
    exit 0
    ;;
esac
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

# A build folder already configured keeps its own settings (its -Werror or not); a new one gets it.
werror=-DHONEYTALE_WERROR=ON
[ ! -f "$root/build/CMakeCache.txt" ] || werror=
"$root/tools/setup.sh" "$root/build" $werror
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
# The play bot must be able to fail: the unpatched control is clean and two planted faults are caught.
HONEYTALE_JOBS="$jobs" "$root/tools/mutants.sh" --seeds 1-2 wrong-branch doubled-reward
# The browser build, played in headless chromium.
if [ "${HONEYTALE_SKIP_WEB:-0}" != "1" ]; then
    "$root/tests/web/run.sh"
fi

if [ "${HONEYTALE_SKIP_SANITIZE:-0}" != "1" ]; then
    # Line tables only (-g1): all the sanitizers' reports need, and a fifth less compile time on two cores.
    "$root/tools/setup.sh" "$root/build-asan" -DHONEYTALE_SANITIZE=ON -DHONEYTALE_BENCH=OFF -DHONEYTALE_WERROR=ON \
        "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
fi
# Each libFuzzer target runs briefly from the committed corpus (clang's ASan + UBSan build).
if [ "${HONEYTALE_SKIP_FUZZ:-0}" != "1" ]; then
    HONEYTALE_FUZZ_JOBS="$jobs" "$root/tools/fuzz.sh" "${HONEYTALE_FUZZ_SECONDS:-20}"
fi
echo "test: all passed"
