#!/bin/sh
# Sets up, builds and plays Honeytale: the window on a desktop, a headless opening with screenshots elsewhere.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh" "$root/build" >/dev/null
bin="$root/build/apps"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$bin/honeytale" ]; then
    exec "$bin/honeytale" "$@"
fi
if [ -x "$bin/honeytale-sim" ]; then
    out="$root/out/screenshots"
    mkdir -p "$out"
    echo "run: no display here; playing the opening headless, screenshots in $out"
    exec "$bin/honeytale-sim" --screenshots "$out" "$root/tools/opening.sim"
fi
echo "run: the game's executables are not built yet"
