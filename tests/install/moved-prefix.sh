#!/bin/sh
# cmake --install into a temporary prefix, move the prefix, and run the moved install.
#   moved-prefix.sh BUILD_DIR SOURCE_DIR
set -eu
build=$1 src=$2
work=$(mktemp -d "$build/install-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
"$src/tests/install/check-installed.sh" "$work/moved" "$src" "$work/run"
