#!/usr/bin/env bash
# Instructions of one idle frame in CZVFApplication::renderFrame, counted by
# callgrind, with the title screen open: the game runs headless on the
# virtual clock from a save folder with a player (made by a scripted first
# run, so that the start lands on the title) and is closed once after A and
# once after B ticks; the difference of the instructions over the difference
# of the calls is the cost of one idle frame (start-up and the first full
# frames cancel out). The same is then counted for bench_drawing_frame's
# full-screen bench form, N and 2N idle frames. Goal: under 5000.
#   bench/idle_frame_instructions.sh BUILD_DIR [N]
set -euo pipefail
. "$(dirname "$0")/title_home.sh"
build=$(cd "$1" && pwd)
n=${2:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
collect() {  # prints "instructions calls" of renderFrame in one callgrind run of "$@"
  valgrind --tool=callgrind --callgrind-out-file="$work/out" \
    --toggle-collect='CZVFApplication::renderFrame()' "$@" >"$work/log" 2>&1 ||
    { cat "$work/log" >&2; return 1; }
  local total
  total=$(sed -n 's/.*Collected : *\([0-9]*\).*/\1/p' "$work/log")
  # The calls of renderFrame, summed over its callers (names are compressed:
  # the first mention of a function gives its number and name, later ones
  # the number alone).
  awk -v total="$total" '
    /^c?fn=\(/ { id = $0; sub(/^c?fn=/, "", id); name = id; sub(/\).*/, ")", id); sub(/^\([0-9]+\) ?/, "", name)
                 if (name != "") names[id] = name; callee = names[id] }
    /^calls=/ { if (callee == "CZVFApplication::renderFrame()") { split($0, f, /[= ]/); calls += f[2] } }
    END { print total, calls + 0 }' "$work/out"
}
home=$work/home
title_home "$build" "$home"
title() {  # the title screen for $1 ticks
  printf '%s close\n' "$1" > "$work/title.script"
  (export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLMOTH_CLOCK=virtual QUILLMOTH_WINDOW=480x640 \
     XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
     QUILLMOTH_SCRIPT="$work/title.script"
   collect "$build/quillmoth")
}
read -r ia ca < <(title 1000)
read -r ib cb < <(title $((1000 + 10 * n)))
[ "$cb" -gt "$ca" ] || { echo "no more frames in the longer run ($ca, $cb)"; exit 1; }
echo "idle frame in renderFrame, title screen: $(( (ib - ia) / (cb - ca) )) instructions over $((cb - ca)) frames (goal: under 5000)"
read -r ia ca < <(collect "$build/bench/bench_drawing_frame" --idle-frames="$n")
read -r ib cb < <(collect "$build/bench/bench_drawing_frame" --idle-frames=$((2 * n)))
echo "idle frame in renderFrame, bench form:   $(( (ib - ia) / (cb - ca) )) instructions over $((cb - ca)) frames"
