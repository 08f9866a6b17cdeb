#!/bin/sh
# Builds the Debian package of Honeytale with CPack and prints its path.
#   tools/package.sh [BUILD_DIR]   (default build/; the package goes to BUILD_DIR/package/)
set -eu
case "${1:-}" in
-h | --help)
    echo "usage: tools/package.sh [BUILD_DIR]"
    echo "Builds Honeytale in BUILD_DIR (default build/) and makes its Debian package with CPack:"
    echo "the three programs, the demo pack, the menu entry, icon and manual pages. Prints the .deb's path."
    exit 0
    ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}

"$root/tools/setup.sh" "$build" >&2
deb=$("$root/tests/install/make-deb.sh" "$build")
echo "$deb"
