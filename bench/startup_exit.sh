#!/usr/bin/env bash
# Start-up and exit of the game under Xvfb: from exec to the first presented
# frame (to the start of the message loop while no screen draws anything),
# the renderer's creation, and from the close request to the end of the
# process (saves included), with SDL's software and OpenGL renderers and the
# game's own choice; min and median over runs, in ms. Each run starts on the
# title screen (a save folder with a player, made by a scripted first run).
# Goals: start-up under 100 ms, exit under 50 ms.
#   bench/startup_exit.sh BUILD_DIR [RUNS]
set -euo pipefail
. "$(dirname "$0")/title_home.sh"
build=$(cd "$1" && pwd)
runs=${2:-5}
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} SDL_VIDEODRIVER=x11
Xvfb :98 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
export DISPLAY=:98
now_ms() { date +%s%3N; }
summary() {  # min and median of the numbers on stdin
  sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "min %d ms  median %d ms over %d runs", v[1], m, NR }'
}
one_run() {  # renderer (empty: the game's choice); prints "startup exit"
  local home=$work/home-$RANDOM log
  title_home "$build" "$home" >&2 || return 1
  log=$home/log
  printf '150 close\n' > "$home/script"
  # A run on the display makes the settings and saves, as a player's machine has them.
  XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    QUILLMOTH_SCRIPT=$home/script timeout 60 "$build/quillmoth" >/dev/null 2>&1 || true
  local start end
  start=$(now_ms)
  env ${1:+SDL_RENDER_DRIVER=$1} XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    QUILLMOTH_SCRIPT=$home/script QUILLMOTH_DEBUG_LOG=$log timeout 60 "$build/quillmoth" >/dev/null 2>&1 || true
  end=$(now_ms)
  local first close made
  first=$(sed -n 's/.*first frame presented at \([0-9]*\) ms.*/\1/p' "$log" | head -1)
  [ -n "$first" ] || first=$(sed -n 's/.*message loop started at \([0-9]*\) ms.*/\1/p' "$log" | head -1)
  close=$(sed -n 's/.*close requested at \([0-9]*\) ms.*/\1/p' "$log" | head -1)
  made=$(sed -n 's/.*renderer .* made in \([0-9]*\) ms.*/\1/p' "$log" | head -1)
  echo "$((first - start)) $((end - close)) $made $(sed -n 's/.*renderer \([^ ]*\) made.*/\1/p' "$log" | head -1)"
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for renderer in software opengl ""; do
  : > "$work/runs"
  for i in $(seq "$runs"); do one_run "$renderer" >> "$work/runs"; done
  name=$(awk '{print $4}' "$work/runs" | sort -u | tr '\n' ' ')
  printf '%-9s start-up: %s; renderer made: %s; exit: %s (renderer %s)\n' "${renderer:-default}" \
    "$(awk '{print $1}' "$work/runs" | summary)" "$(awk '{print $3}' "$work/runs" | summary)" \
    "$(awk '{print $2}' "$work/runs" | summary)" "$name"
done
