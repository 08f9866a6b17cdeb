#!/bin/sh
# Builds lean static SDL2_mixer, SDL2_image and SDL2_ttf from their Debian source packages for the
# native build, which links them against the system's shared SDL2. Debian's own libraries bring
# every codec they know (FluidSynth with GLib and JACK, libmodplug, FLAC, Opus, libtiff...) and
# HarfBuzz: shared libraries the game never uses, loaded and relocated at every start. These keep
# only what the game plays and shows: MP3 (dr_mp3), Ogg Vorbis (stb_vorbis) and WAV; PNG (libpng),
# JPEG (libjpeg-turbo), WebP (libwebp), GIF, BMP and QOI; text through FreeType without HarfBuzz,
# as the browser build has it.
#
#   tools/native-deps.sh DIR              sources in DIR/src, builds in DIR/build, the libraries in
#                                         DIR/prefix; each is built once (its stamp in DIR/prefix/stamps
#                                         names the options it was built with)
#   tools/native-deps.sh --enable-sources enables deb-src for the configured Debian archives when
#                                         apt-get cannot fetch sources yet (with sudo unless root)
#
# Fails, saying why on stderr, when the sources cannot be had; the build then links the system's
# libraries (engine/Dependencies.cmake).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
deb_src_who="native deps"
. "$here/deb-source.sh"

if [ "${1:-}" = "--enable-sources" ]; then
    deb_src_enable
    exit
fi
[ $# -eq 1 ] || { echo "usage: tools/native-deps.sh DIR | --enable-sources" >&2; exit 2; }
mkdir -p "$1"
deps=$(cd "$1" && pwd)
jobs=${HONEYTALE_DEPS_JOBS:-$(nproc)}
src=$deps/src
bld=$deps/build
prefix=$deps/prefix
mkdir -p "$src" "$bld" "$prefix/stamps"

# Two configures of one build folder at once: the second waits for the first's libraries.
exec 9>"$deps/lock"
flock 9

# cmake_lib NAME PACKAGE [CMAKE OPTIONS...]
cmake_lib() {
    name=$1 package=$2
    shift 2
    stamp=$prefix/stamps/$name
    [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$*" ] && return 0
    tree=$(deb_src_fetch "$package" "$src")
    echo "native deps: building a lean $name from $(basename "$tree")" >&2
    rm -rf "$bld/$name" "$stamp"
    log=$bld/$name.log
    { cmake -S "$tree" -B "$bld/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" &&
        cmake --build "$bld/$name" -j "$jobs" && cmake --install "$bld/$name"; } >"$log" 2>&1 ||
        { tail -n 40 "$log" >&2; echo "native deps: building $name failed (the log: $log)" >&2; exit 1; }
    echo "$*" >"$stamp"
}

cmake_lib sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON
# Linked, not loaded when first needed: dpkg-shlibdeps then sees them for the package's dependencies.
cmake_lib sdl2_image libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_WEBP=ON \
    -DSDL2IMAGE_GIF=ON -DSDL2IMAGE_BMP=ON -DSDL2IMAGE_QOI=ON \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF
# The pack's texts come out the same to the pixel without HarfBuzz's shaping (the headless
# driver's screenshots are unchanged).
cmake_lib sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF
