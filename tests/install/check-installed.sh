#!/bin/sh
# Runs an installed Honeytale from PREFIX: the headless opening on its own pack and the content
# check of that pack, each saying it uses the installed pack at PREFIX.
#   check-installed.sh PREFIX SOURCE_DIR WORK_DIR
set -eu
prefix=$1 src=$2 work=$3
pack="$prefix/share/honeytale/content/demo"
fail() { echo "check-installed: $*" >&2; exit 1; }

for exe in honeytale honeytale-sim honeytale-content; do
    [ -x "$prefix/bin/$exe" ] || fail "$prefix/bin/$exe is missing"
done
[ -f "$pack/lists/db_stage_parameter.plist" ] || fail "no pack at $pack"
[ -f "$prefix/share/applications/honeytale.desktop" ] || fail "no menu entry"
[ -f "$prefix/share/icons/hicolor/256x256/apps/honeytale.png" ] || fail "no icon"

mkdir -p "$work/shots"
"$prefix/bin/honeytale-sim" --screenshots "$work/shots" "$src/tools/opening.sim" >"$work/sim.out" 2>"$work/sim.err" ||
    { cat "$work/sim.err" >&2; fail "the installed honeytale-sim failed on tools/opening.sim"; }
grep -q "playing the installed content pack $pack" "$work/sim.err" ||
    { cat "$work/sim.err" >&2; fail "honeytale-sim did not say it plays the installed pack $pack"; }
[ -s "$work/shots/05-black-page.png" ] || fail "the opening wrote no screenshots"

"$prefix/bin/honeytale-content" check "$pack" >"$work/check.out" 2>&1 ||
    { cat "$work/check.out" >&2; fail "honeytale-content check found problems in the installed pack"; }
# Without a folder the tools take the pack they locate.
"$prefix/bin/honeytale-content" check >"$work/check-default.out" 2>&1 ||
    { cat "$work/check-default.out" >&2; fail "honeytale-content check without DIR failed"; }
grep -q "installed content pack $pack" "$work/check-default.out" ||
    fail "honeytale-content did not say it checks the installed pack"

"$prefix/bin/honeytale-content" stats "$pack" -o "$work/chart.svg" >"$work/stats.out" ||
    fail "honeytale-content stats failed on the installed pack"
grep -q "least playing time to each ending" "$work/stats.out" || fail "honeytale-content stats printed no times"
grep -q '<rect class="chapter"' "$work/chart.svg" || fail "honeytale-content stats -o drew no chart"

"$prefix/bin/honeytale-content" --help >"$work/content-help.out"
grep -q "share/honeytale/content/demo" "$work/content-help.out" ||
    fail "honeytale-content --help does not say where the pack is looked for"
"$prefix/bin/honeytale" --help >"$work/help.out"
grep -q "share/honeytale/content/demo" "$work/help.out" || fail "honeytale --help does not say where the pack is looked for"
# An installed program's help names no build folder.
"$prefix/bin/honeytale-sim" --help >"$work/sim-help.out"
for out in content-help help sim-help; do
    if grep -q "build's pack\|/build/content/demo" "$work/$out.out"; then
        cat "$work/$out.out" >&2
        fail "$out: an installed program's --help names the build folder"
    fi
done
grep -q "$pack" "$work/sim-help.out" || fail "honeytale-sim --help does not name the installed pack"
echo "check-installed: $prefix plays and checks its own pack"
