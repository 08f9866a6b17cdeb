#!/bin/sh
# Builds the Debian package of Honeytale with CPack and prints its path.
#   tools/package.sh [BUILD_DIR]   (default build/; the package goes to BUILD_DIR/package/)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}

"$root/tools/setup.sh" "$build" >&2
deb=$("$root/tests/install/make-deb.sh" "$build")
echo "$deb"
