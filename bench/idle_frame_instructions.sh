#!/usr/bin/env bash
# Instructions of one idle frame in CZVFApplication::renderFrame, counted by
# callgrind: bench_drawing_frame renders N and then 2N idle frames with a
# full-screen form open; the difference over N is the cost of one idle frame
# (start-up and the first full frame cancel out). Goal: under 5000.
#   bench/idle_frame_instructions.sh BUILD_DIR [N]
set -euo pipefail
bench=$1/bench/bench_drawing_frame
n=${2:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
count() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" \
    --toggle-collect='CZVFApplication::renderFrame()' "$bench" --idle-frames="$1" 2>&1 |
    sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
}
a=$(count "$n")
b=$(count $((2 * n)))
echo "idle frame in renderFrame: $(( (b - a) / n )) instructions (goal: under 5000)"
