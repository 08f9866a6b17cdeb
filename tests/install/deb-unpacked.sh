#!/bin/sh
# Make the Debian package, check it with lintian (no errors), unpack it with dpkg-deb -x and run
# the unpacked tree.
#   deb-unpacked.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1 src=$2
work=$(mktemp -d "$build/deb-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
deb=$("$src/tests/install/make-deb.sh" "$build" 2>"$work/cpack.log") || { cat "$work/cpack.log" >&2; exit 1; }
if command -v lintian >/dev/null 2>&1; then
    lintian --allow-root "$deb" >"$work/lintian.out" 2>&1 || true
    cat "$work/lintian.out"
    if grep -q '^E:' "$work/lintian.out"; then
        echo "deb-unpacked: lintian reports errors in $deb" >&2
        exit 1
    fi
else
    echo "deb-unpacked: lintian is not installed (tools/packages.txt lists it); not run"
fi
dpkg-deb -f "$deb" Recommends | grep -q graphviz ||
    { echo "deb-unpacked: $deb does not recommend graphviz (honeytale-content graph draws with it)" >&2; exit 1; }
dpkg-deb -x "$deb" "$work/root"
"$src/tests/install/check-installed.sh" "$work/root/usr" "$src" "$work/run"
