#!/usr/bin/env bash
# Peak memory of the content checker and of the game with picture bombs in the pack: every
# background JPEG of a copy of the demo pack is replaced by itself declaring 30000 x 30000 pixels
# (a few kilobytes that would decode to 2.7 GB). Prints the peak resident memory of each, in MB.
#   tools/picture-bomb.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
pack=$(mktemp -d /tmp/honeytale-bomb-XXXXXX)
trap 'rm -rf "$pack"' EXIT
cp -a "$build/content/demo/." "$pack/"
python3 - "$pack" <<'PY'
import pathlib, sys
for jpg in pathlib.Path(sys.argv[1], "images", "background").glob("*.jpg"):
    data = bytearray(jpg.read_bytes())
    sof = data.find(b"\xff\xc0")
    if sof < 0:
        sof = data.find(b"\xff\xc2")
    data[sof + 5:sof + 9] = (30000).to_bytes(2, "big") * 2
    jpg.write_bytes(bytes(data))
PY
peak() { /usr/bin/time -f %M "$@" >/dev/null 2>"$pack.time" || true; echo $(( $(tail -1 "$pack.time") / 1024 )); }
echo "checker: $(peak "$build/apps/honeytale-content" check "$pack") MB"
"$build/apps/honeytale-content" check "$pack" 2>&1 | grep -m2 "30000" || true
printf 'launch\nwait 3.5\ntap 320 300\nwait 1\ntap-node TopScene/1005/1010\nwait 4\nscreenshot %s/shot.png\nlog\n' \
    "$pack" >"$pack.sim"
echo "game: $(peak "$build/apps/honeytale-sim" --content "$pack" "$pack.sim") MB"
"$build/apps/honeytale-sim" --content "$pack" "$pack.sim" 2>&1 | grep -m2 "30000" || true
rm -f "$pack.time" "$pack.sim"
