#!/bin/sh
# Makes the Debian package from a configured and built tree with CPack; prints the .deb's path.
set -eu
build=$(cd "$1" && pwd)
rm -rf "$build/package"
cpack --config "$build/CPackConfig.cmake" -B "$build/package" >&2
deb=$(ls "$build"/package/*.deb)
[ -f "$deb" ] || { echo "make-deb: CPack made no .deb in $build/package" >&2; exit 1; }
echo "$deb"
