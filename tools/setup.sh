#!/bin/sh
# Installs the Debian packages Honeytale needs (when missing) and builds it into build/ (or $1).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
[ $# -eq 0 ] || shift

"$root/tools/install-packages.sh"

# The configure builds lean SDL2_mixer, SDL2_image and SDL2_ttf from their Debian source packages
# (tools/native-deps.sh): apt-get must be able to fetch sources. Without them it links the system's.
case " $* " in
*" -DHONEYTALE_SYSTEM_SDL_LIBS=ON "*) ;;
*)
    [ -f "$build/deps/prefix/stamps/sdl2_ttf" ] || "$root/tools/native-deps.sh" --enable-sources ||
        echo "setup: no Debian sources to be had: the build links the system's SDL2_mixer, SDL2_image and SDL2_ttf" >&2
    ;;
esac

cmake -S "$root" -B "$build" "$@"
cmake --build "$build" -j "$(nproc)"
