#!/usr/bin/env bash
# `make run` without a display: plays the recorded run (scripts/recorded-run.txt) headless on the
# game's Data folder and says where its frames went. The run starts in an empty home folder of
# its own, a first launch: its level start meets the demo. Usage: scripts/play-recorded.sh
# BUILD_DIR FRAMES_DIR
set -euo pipefail
build=${1:-build}
frames=${2:-$build/frames}
here=$(cd "$(dirname "$0")" && pwd)
home=$build/run-home
rm -rf "$frames" "$home"
mkdir -p "$frames" "$home"
LP_NATIVE_VECTOR_WIDTH=128 "$build/VeltaPlayer" --data "$build/Game/Data" --backend headless \
    --input "$here/recorded-run.txt" --capture "$frames" --home "$home"
count=$(find "$frames" -name 'frame-*.png' | wc -l)
echo "No display: played the recorded run scripts/recorded-run.txt headless (splash, menu, the demo ridden to its finish and result, with a pause and a resume);" \
    "its $count frames are in $frames/frame-NNNNNN.png and its sound in $frames/audio.wav"
