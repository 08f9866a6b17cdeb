#!/bin/sh
# The browser build's test: builds the page (tools/web.sh --no-serve), takes the headless driver's
# picture of the title, and plays the page in Debian's headless chromium (play.mjs, driven through
# puppeteer-core from npm), then tries it as a phone's web app (app.mjs: a first visit on a phone
# network, installing, offline, failed downloads, no WebGL, a phone on its side, a second tab).
# Pictures and the page's console go to build-web/test.
# Needs build/ (the native build: the demo pack and honeytale-sim).
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$root/build-web/test

"$root/tools/web.sh" --no-serve
if ! command -v npm >/dev/null 2>&1; then
    # Debian's node comes without npm; a node that ships its own npm conflicts with Debian's.
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends npm
fi
(cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error >/dev/null)

rm -rf "$out"
mkdir -p "$out"
"$root/build/apps/honeytale-sim" --screenshots "$out" "$root/tests/web/title.sim" >/dev/null
status=0
node "$root/tests/web/play.mjs" "$root/build-web/site" "$out/sim-title.png" "$out" || status=1
node "$root/tests/web/app.mjs" "$root/build-web/site" "$out" || status=1
# A session recorded in the page (?record) replays headless to the page's store.
node "$root/tests/web/record.mjs" "$root/build-web/site" "$root/build/apps/honeytale-sim" "$out" || status=1
exit $status
