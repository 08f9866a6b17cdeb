#!/bin/sh
# `honeytale-content new` gives a story that builds, passes check and plays: both ways of its
# choice to their endings' chapters, and the extra chapter.
#   new_story.sh CONTENT_TOOL SIM BUILD_PACK PACKGEN FONT LAME WORK
set -eu
tool=$1 sim=$2 builder=$3 packgen=$4 font=$5 lame=$6 work=$7
rm -rf "$work"
"$tool" new "$work/story" >/dev/null
python3 "$builder" --story "$work/story/story.py" --packgen "$packgen" --font "$font" --lame "$lame" \
    --out "$work/pack"
"$tool" check "$work/pack"
cat >"$work/play.sim" <<'SIM'
launch
wait 1
warp 1 0
wait 4
expect-scene GameScene
expect-node GameScene/1002/1001 visible=true
warp 2 0
wait 4
expect-save A65SX002 2
expect-node GameScene/1002/1001 visible=true
warp 3 0
wait 4
expect-save A65SX002 3
expect-save A65SX021 1
SIM
"$sim" --strict --content "$work/pack" "$work/play.sim"
echo "new story: built, checked and played"
