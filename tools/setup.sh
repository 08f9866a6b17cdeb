#!/bin/sh
# Installs the Debian packages Honeytale needs (when missing) and builds it into build/ (or $1).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
[ $# -eq 0 ] || shift

"$root/tools/install-packages.sh"

cmake -S "$root" -B "$build" "$@"
cmake --build "$build" -j "$(nproc)"
