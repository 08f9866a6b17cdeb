# Debian source packages from the Debian archives this machine already uses, for the scripts that
# build libraries from them (apps/honeytale-web/deps.sh, tools/native-deps.sh). Sourced, not run;
# messages go to stderr prefixed with $deb_src_who.
#   deb_src_enable              makes `apt-get source` work: deb-src for the configured Debian
#                               archives (with sudo unless root), then apt-get update
#   deb_src_fetch PACKAGE DIR   the unpacked tree of PACKAGE in DIR (fetched once), its path on stdout

deb_src_who=${deb_src_who:-deb-src}

deb_src_available() {
    apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package:'
}

deb_src_enable() {
    deb_src_available && return 0
    list=/etc/apt/sources.list.d/honeytale-deb-src.sources
    echo "$deb_src_who: enabling deb-src for the configured Debian archives in $list" >&2
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # Each paragraph of a Debian archive that has binary packages, again for its sources.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /URIs:[^\n]*debian/ && /Types:[^\n]*deb/ && !/Types:[^\n]*deb-src/ {
                 sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
        grep -E '^deb [^#]*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"$tmp.list" || true
        [ -s "$tmp.list" ] && $sudo_cmd cp "$tmp.list" /etc/apt/sources.list.d/honeytale-deb-src.list
        rm -f "$tmp.list"
    fi
    [ -s "$tmp" ] && $sudo_cmd cp "$tmp" "$list"
    rm -f "$tmp"
    $sudo_cmd apt-get update -q >/dev/null || true
    deb_src_available || { echo "$deb_src_who: no Debian sources to be had" >&2; return 1; }
}

deb_src_fetch() {
    # Versions start with a digit: "libsdl2-[0-9]*" is not libsdl2-image's tree.
    tree=$(find "$2" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
    if [ -z "$tree" ]; then
        deb_src_available || {
            echo "$deb_src_who: apt-get finds no Debian sources (no deb-src entry for the archives)" >&2
            return 1
        }
        mkdir -p "$2"
        (cd "$2" && apt-get source -q "$1" >"$2/$1.log" 2>&1) ||
            { cat "$2/$1.log" >&2; echo "$deb_src_who: cannot fetch the Debian source of $1" >&2; return 1; }
        tree=$(find "$2" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
        [ -n "$tree" ] || { echo "$deb_src_who: apt-get source $1 unpacked nothing in $2" >&2; return 1; }
    fi
    echo "$tree"
}
