#!/bin/sh
# Sets up, builds and runs every test: the normal build, the browser build in headless chromium,
# the sanitizer build (ASan + UBSan + LSan), then a short run of each fuzz target.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/tools/setup.sh" "$root/build" -DHONEYTALE_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
# The play bot must be able to fail: the unpatched control is clean and two planted faults are caught.
HONEYTALE_JOBS="$jobs" "$root/tools/mutants.sh" --seeds 1-2 wrong-branch doubled-reward
# The browser build, played in headless chromium.
if [ "${HONEYTALE_SKIP_WEB:-0}" != "1" ]; then
    "$root/tests/web/run.sh"
fi

if [ "${HONEYTALE_SKIP_SANITIZE:-0}" != "1" ]; then
    "$root/tools/setup.sh" "$root/build-asan" -DHONEYTALE_SANITIZE=ON -DHONEYTALE_BENCH=OFF -DHONEYTALE_WERROR=ON
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
fi
# Each libFuzzer target runs briefly from the committed corpus (clang's ASan + UBSan build).
if [ "${HONEYTALE_SKIP_FUZZ:-0}" != "1" ]; then
    HONEYTALE_FUZZ_JOBS="$jobs" "$root/tools/fuzz.sh" "${HONEYTALE_FUZZ_SECONDS:-20}"
fi
echo "test: all passed"
