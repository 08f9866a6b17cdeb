#!/bin/sh
# Builds the benchmarks and the tools they time (into build/, or $1) and prints the performance
# table (bench/report/report.py: the headless figures), then the window's figures (the real
# window under Xvfb with Mesa's software GL, bench/report/window.py) when Xvfb is installed, then
# the browser build's figures when build-web/ holds it. Run on a quiet machine: the figures are
# wall times.
case "${1:-}" in
-h | --help)
    # The comment above is the help; nothing is built.
    awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"
    exit 0
    ;;
esac
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
cmake -S "$root" -B "$build" -DHONEYTALE_BENCH=ON >/dev/null
cmake --build "$build" -j "${HONEYTALE_JOBS:-2}" --target honeytale_game_bench honeytale_engine_bench \
    honeytale_sim_app honeytale_playbot honeytale_demo_pack honeytale_window honeytale_present_probe \
    honeytale_bare_window
python3 "$root/bench/report/report.py" "$build"
echo
if command -v Xvfb >/dev/null 2>&1; then
    python3 "$root/bench/report/window.py" "$build" --runs "${HONEYTALE_WINDOW_RUNS:-3}"
else
    echo "window figures: Xvfb is not installed (the Debian package xvfb)"
fi
# The browser build's figures, when it has been built (tools/web.sh --no-serve).
if [ -f "$root/build-web/site/index.html" ]; then
    echo
    "$root/tests/web/figures.sh"
fi
