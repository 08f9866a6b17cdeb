#!/bin/sh
# The browser build's figures for the performance report: download size of each file of the page
# (as built, and as sent compressed), then load time, frame times and memory from a play in
# headless chromium (tests/web/play.mjs), and a first and a second visit on a phone network
# (tests/web/visits.mjs). Run after tests/web/run.sh (or tools/web.sh).
# Usage: tests/web/figures.sh [--sizes-only]
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
site=$root/build-web/site
[ -f "$site/index.html" ] || { echo "figures: no page in $site (run tools/web.sh --no-serve)" >&2; exit 1; }

# Sizes in MB (10^6 bytes), as the first visit's budget is given.
mb() { awk -v b="$1" 'BEGIN { printf "%.3f MB", b / 1e6 }'; }
size() { wc -c <"$1" | tr -d ' '; }
echo "web download (build-web/site; as sent: the brotli copy a browser takes):"
total=0 total_sent=0
for f in index.html index.js index.wasm index.data; do
    raw=$(size "$site/$f")
    sent=$raw
    [ -f "$site/$f.br" ] && sent=$(size "$site/$f.br")
    total=$((total + raw))
    total_sent=$((total_sent + sent))
    printf '  %-11s %12s, as sent %12s\n' "$f" "$(mb "$raw")" "$(mb "$sent")"
done
printf '  %-11s %12s, as sent %12s   (before the title)\n' "start" "$(mb "$total")" "$(mb "$total_sent")"
later=0
[ -d "$site/pack" ] && later=$(find "$site/pack" -type f -exec cat {} + | wc -c | tr -d ' ')
printf '  %-11s %12s   (music and pictures, fetched after the title)\n' "pack/" "$(mb "$later")"
[ "${1:-}" = "--sizes-only" ] && exit 0

# The player needs puppeteer-core (tests/web/run.sh installs it the same way).
[ -d "$root/tests/web/node_modules/puppeteer-core" ] ||
    (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
out=$root/build-web/figures
rm -rf "$out"
mkdir -p "$out"
"$root/build/apps/honeytale-sim" --screenshots "$out" "$root/tests/web/title.sim" >/dev/null
node "$root/tests/web/play.mjs" "$site" "$out/sim-title.png" "$out" | sed -n '/^web figures/,/^  memory/p'
node "$root/tests/web/visits.mjs" "$site"
