#!/usr/bin/env bash
# `make run` without a display: plays the recorded run (scripts/recorded-run.txt) headless on the
# game's Data folder and says where its frames went. The run starts in a fresh home folder of
# its own whose preference file says the demo was seen, so that the level start goes straight
# into the level. Usage: scripts/play-recorded.sh BUILD_DIR FRAMES_DIR
set -euo pipefail
build=${1:-build}
frames=${2:-$build/frames}
here=$(cd "$(dirname "$0")" && pwd)
home=$build/run-home
rm -rf "$frames" "$home"
mkdir -p "$frames" "$home/Library/Preferences"
# The preference store by hand: "VPRF", version 1, one entry: a float (kind 2) under the 8-byte
# key "DemoSeen", 1.0 (little-endian 0x3f800000).
printf 'VPRF\001\000\000\000\001\000\000\000\002\010\000\000\000DemoSeen\000\000\200\077' >"$home/Library/Preferences/prefs"
LP_NATIVE_VECTOR_WIDTH=128 "$build/VeltaPlayer" --data "$build/Game/Data" --backend headless \
    --input "$here/recorded-run.txt" --capture "$frames" --home "$home"
count=$(find "$frames" -name 'frame-*.png' | wc -l)
echo "No display: played the recorded run scripts/recorded-run.txt headless (splash, menu, world 1 level 1);" \
    "its $count frames are in $frames/frame-NNNNNN.png and its sound in $frames/audio.wav"
