#!/bin/sh
# The browser build's figures for the performance report: download size of each file of the page
# (as built, and gzip -9 as a server would send it), then load time, frame times and memory from
# a play in headless chromium (tests/web/play.mjs). Run after tests/web/run.sh (or tools/web.sh).
# Usage: tests/web/figures.sh [--sizes-only]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
site=$root/build-web/site
[ -f "$site/index.html" ] || { echo "figures: no page in $site (run tools/web.sh --no-serve)" >&2; exit 1; }

kib() { awk -v b="$1" 'BEGIN { printf "%.1f KiB", b / 1024 }'; }
echo "web download (build-web/site):"
total=0 total_gz=0
for f in index.html index.js index.wasm index.data; do
    raw=$(wc -c <"$site/$f")
    gz=$(gzip -9 -c "$site/$f" | wc -c)
    total=$((total + raw))
    total_gz=$((total_gz + gz))
    printf '  %-11s %12s, gzip -9 %12s\n' "$f" "$(kib "$raw")" "$(kib "$gz")"
done
printf '  %-11s %12s, gzip -9 %12s\n' "all" "$(kib "$total")" "$(kib "$total_gz")"
[ "${1:-}" = "--sizes-only" ] && exit 0

# The player needs puppeteer-core (tests/web/run.sh installs it the same way).
[ -d "$root/tests/web/node_modules/puppeteer-core" ] ||
    (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
out=$root/build-web/figures
rm -rf "$out"
mkdir -p "$out"
"$root/build/apps/honeytale-sim" --screenshots "$out" "$root/tests/web/title.sim" >/dev/null
node "$root/tests/web/play.mjs" "$site" "$out/sim-title.png" "$out" | sed -n '/^web figures/,/^  memory/p'
