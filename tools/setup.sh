#!/bin/sh
# Installs the Debian packages Honeytale needs (when missing) and builds it into build/ (or $1).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
[ $# -eq 0 ] || shift

"$root/tools/install-packages.sh"

# The configure builds lean SDL2_mixer and SDL2_image from their Debian source packages
# (tools/native-deps.sh): apt-get must be able to fetch sources. Without them it links the system's.
case " $* " in
*" -DHONEYTALE_SYSTEM_SDL_MIXER_IMAGE=ON "*) ;;
*)
    [ -f "$build/deps/prefix/stamps/sdl2_image" ] || "$root/tools/native-deps.sh" --enable-sources ||
        echo "setup: no Debian sources to be had: the build links the system's SDL2_mixer and SDL2_image" >&2
    ;;
esac

cmake -S "$root" -B "$build" "$@"
cmake --build "$build" -j "$(nproc)"
