#!/usr/bin/env bash
# CPU time of the idle game: the game starts on its title screen (a save
# folder with a player, made by a scripted first run) and is left alone for
# 10 s, under Xvfb (a real X display) and headless (the dummy video driver);
# prints the share of one core it used, min and median over runs.
# Goal: under 0.3 % of a core.
#   bench/idle_cpu.sh BUILD_DIR [RUNS]
set -euo pipefail
. "$(dirname "$0")/title_home.sh"
build=$(cd "$1" && pwd)
runs=${2:-3}
seconds=10
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy

# CPU time of a process in ns: the sum over its threads of the time on a
# CPU, from /proc (the clock ticks of /proc/PID/stat would only tell 0.1 %
# steps over 10 s). A thread that ends within the 10 s is not counted.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.0f\n", t }'; }

measure() {  # prints the percent of a core over $seconds, after a second to start
  local home=$work/home-$RANDOM
  title_home "$build" "$home" >&2 || return 1
  XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data \
    "$build/quillmoth" >/dev/null 2>&1 &
  local pid=$!
  sleep 1
  local t0 t1
  t0=$(cpu_ns "$pid")
  sleep "$seconds"
  t1=$(cpu_ns "$pid")
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk -v a="$t0" -v b="$t1" -v s="$seconds" 'BEGIN { printf "%.3f\n", (b - a) * 100 / 1e9 / s }'
}

summary() {  # min and median of the numbers on stdin
  sort -g | awk '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "min %.3f %%  median %.3f %% of a core over %d runs\n", v[1], m, NR }'
}

Xvfb :97 -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
for i in $(seq "$runs"); do DISPLAY=:97 SDL_VIDEODRIVER=x11 measure; done | { printf 'Xvfb:     '; summary; }
for i in $(seq "$runs"); do SDL_VIDEODRIVER=dummy measure; done | { printf 'headless: '; summary; }
