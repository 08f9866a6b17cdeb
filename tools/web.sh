#!/bin/sh
# Builds Honeytale for web browsers into build-web/site (the page, its JavaScript and WebAssembly,
# the demo pack's start as preloaded data and the rest as files of their own, the web app's
# manifest, icons and service worker, and compressed copies) and serves that folder on a local
# port as a production server should (apps/honeytale-web/README.md).
# Usage: tools/web.sh [--no-serve] [--port N]
# The libraries are built once from their Debian source packages with Debian's emscripten and
# kept in build-web/deps; the demo pack comes from the native build in build/.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
serve=1
port=${HONEYTALE_WEB_PORT:-8080}
while [ $# -gt 0 ]; do
    case $1 in
    --no-serve) serve=0 ;;
    --port) shift; port=${1:?--port needs a number} ;;
    -h | --help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web: unknown argument $1 (try --help)" >&2; exit 2 ;;
    esac
    shift
done
jobs=${HONEYTALE_WEB_JOBS:-$(nproc)}
out=$root/build-web

# Debian's emscripten, dpkg-dev for the Debian source packages, and what the native build needs
# (it makes the demo pack).
"$root/tools/install-packages.sh"
# Debian's emscripten loads node modules (acorn) from Debian's folder, whichever node is on PATH.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
export HONEYTALE_WEB_JOBS=$jobs

"$root/apps/honeytale-web/deps.sh" "$out/deps"

# The demo pack is made by native build tools.
if [ ! -f "$root/build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$root/build" >/dev/null
fi
cmake --build "$root/build" --target honeytale_demo_pack -j "$jobs" >/dev/null
pack=$root/build/content/demo
# The web app's icons, drawn by the pack generator.
mkdir -p "$out/icons"
"$root/build/content/honeytale-packgen" --web-icons "$out/icons"
jni=$(sed -n 's/^HONEYTALE_JNI_INCLUDE_DIR:PATH=//p' "$root/build/CMakeCache.txt")
jni_md=$(sed -n 's/^HONEYTALE_JNI_MD_INCLUDE_DIR:PATH=//p' "$root/build/CMakeCache.txt")

PKG_CONFIG_LIBDIR="$out/deps/prefix/lib/pkgconfig" PKG_CONFIG_PATH="" \
    emcmake cmake -S "$root" -B "$out/game" -DCMAKE_BUILD_TYPE=Release \
    -DHONEYTALE_TESTS=OFF -DHONEYTALE_BENCH=OFF -DCMAKE_FIND_ROOT_PATH="$out/deps/prefix" \
    -DHONEYTALE_WEB_PACK="$pack" -DHONEYTALE_WEB_SITE="$out/site" -DHONEYTALE_WEB_ICONS="$out/icons" \
    -DHONEYTALE_JNI_INCLUDE_DIR="$jni" -DHONEYTALE_JNI_MD_INCLUDE_DIR="$jni_md" >"$out/game.log" 2>&1 ||
    { tail -n 30 "$out/game.log" >&2; exit 1; }
cmake --build "$out/game" --target honeytale_web -j "$jobs" >>"$out/game.log" 2>&1 ||
    { grep -E -B2 -A8 'error|Error' "$out/game.log" | head -n 60 >&2; exit 1; }
echo "web: built $out/site ($(du -sh --exclude='*.br' --exclude='*.gz' "$out/site" | cut -f1), build $(cat "$out/site/build.txt"))"

[ "$serve" = 1 ] || exit 0
echo "web: serving $out/site on port $port (Ctrl-C stops)"
echo "web: on this computer: http://localhost:$port/"
for ip in $(hostname -I 2>/dev/null); do
    case $ip in *:*) continue ;; esac
    echo "web: on a phone on the same network: http://$ip:$port/"
done
echo "web: offline play and installing need a secure page: localhost here, https elsewhere"
exec node "$root/apps/honeytale-web/serve.mjs" "$out/site" "$port" 0.0.0.0
