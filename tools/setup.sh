#!/bin/sh
# Installs the Debian packages Honeytale needs (when missing) and builds it into build/ (or $1).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
shift 2>/dev/null || true

packages=$(grep -v '^#' "$root/tools/packages.txt" | tr '\n' ' ')
missing=""
for p in $packages; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
if [ -n "$missing" ]; then
    echo "setup: installing$missing"
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    $sudo_cmd apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends $missing
fi

cmake -S "$root" -B "$build" "$@"
cmake --build "$build" -j "$(nproc)"
