#!/bin/sh
# Builds the browser build's libraries from their Debian source packages with Debian's emscripten
# into one prefix: SDL2, FreeType, SDL2_ttf, SDL2_image, SDL2_mixer, SQLite and pugixml.
# Usage: deps.sh DIR  (sources in DIR/src, builds in DIR/build, the libraries in DIR/prefix).
# Each library is built once; its stamp in DIR/prefix/stamps keeps later runs quick.
set -eu
mkdir -p "$1"
deps=$(cd "$1" && pwd)
jobs=${HONEYTALE_WEB_JOBS:-$(nproc)}
src=$deps/src
bld=$deps/build
prefix=$deps/prefix
mkdir -p "$src" "$bld" "$prefix/stamps" "$prefix/lib/pkgconfig" "$prefix/include"

say() { echo "web deps: $*" >&2; }

# The Debian source packages come from the Debian archives this machine already uses.
deb_src_who="web deps"
. "$(dirname "$0")/../../tools/deb-source.sh"

# fetch PACKAGE: the unpacked source tree of a Debian source package (its path on stdout).
fetch() {
    deb_src_fetch "$1" "$src" 2>/dev/null || { deb_src_enable && deb_src_fetch "$1" "$src"; } || exit 1
}

# cmake_lib NAME PACKAGE [CMAKE OPTIONS...]
cmake_lib() {
    name=$1 package=$2
    shift 2
    [ -f "$prefix/stamps/$name" ] && return 0
    tree=$(fetch "$package")
    say "building $name from $(basename "$tree")"
    rm -rf "$bld/$name"
    emcmake cmake -S "$tree" -B "$bld/$name" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" \
        >"$bld/$name.log" 2>&1 || { tail -n 40 "$bld/$name.log" >&2; exit 1; }
    cmake --build "$bld/$name" -j "$jobs" >>"$bld/$name.log" 2>&1 || { tail -n 40 "$bld/$name.log" >&2; exit 1; }
    cmake --install "$bld/$name" >>"$bld/$name.log" 2>&1 || { tail -n 40 "$bld/$name.log" >&2; exit 1; }
    touch "$prefix/stamps/$name"
}

cmake_lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cmake_lib freetype freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_lib sdl2_ttf libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
cmake_lib sdl2_image libsdl2-image -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF
cmake_lib sdl2_mixer libsdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON -DSDL2MIXER_MP3_MPG123=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_WAVPACK=OFF
cmake_lib pugixml pugixml -DPUGIXML_BUILD_TESTS=OFF

# The SDL libraries install pkg-config files for shared builds only; the static ones get theirs here.
# The archive is named by its path: emcc takes -lSDL2_mixer for its own port, which it would download.
# pc NAME PACKAGE [REQUIRES]
pc() {
    [ -s "$prefix/lib/pkgconfig/$1.pc" ] && return 0
    version=$(basename "$(fetch "$2")" | sed 's/^[a-z0-9-]*-\([0-9][0-9.]*\).*/\1/')
    cat >"$prefix/lib/pkgconfig/$1.pc.new" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $1
Description: $1 (static browser build)
Version: $version
Requires: sdl2 ${3:-}
Libs: \${libdir}/lib$1.a
Cflags: -I\${includedir}/SDL2
PC
    mv "$prefix/lib/pkgconfig/$1.pc.new" "$prefix/lib/pkgconfig/$1.pc"
}
pc SDL2_image libsdl2-image
pc SDL2_ttf libsdl2-ttf freetype2
pc SDL2_mixer libsdl2-mixer

# SQLite's Debian source is the full tree: its configure makes the amalgamation, which is
# compiled single-threaded without loadable extensions (the browser has neither).
if [ ! -f "$prefix/stamps/sqlite3" ]; then
    tree=$(fetch sqlite3)
    say "building sqlite3 from $(basename "$tree")"
    rm -rf "$bld/sqlite3"
    mkdir -p "$bld/sqlite3"
    (cd "$bld/sqlite3" && "$tree/configure" --disable-tcl >"$bld/sqlite3.log" 2>&1 &&
        make sqlite3.c >>"$bld/sqlite3.log" 2>&1) || { tail -n 40 "$bld/sqlite3.log" >&2; exit 1; }
    emcc -O2 -c "$bld/sqlite3/sqlite3.c" -o "$bld/sqlite3/sqlite3.o" -DSQLITE_THREADSAFE=0 \
        -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_FOREIGN_KEYS=0
    rm -f "$prefix/lib/libsqlite3.a"
    emar rcs "$prefix/lib/libsqlite3.a" "$bld/sqlite3/sqlite3.o"
    cp "$bld/sqlite3/sqlite3.h" "$bld/sqlite3/sqlite3ext.h" "$prefix/include/" 2>/dev/null ||
        cp "$bld/sqlite3/sqlite3.h" "$prefix/include/"
    version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$bld/sqlite3/sqlite3.h")
    cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine (single-threaded browser build)
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
    touch "$prefix/stamps/sqlite3"
fi
say "all libraries in $prefix"
