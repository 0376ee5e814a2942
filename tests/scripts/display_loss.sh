#!/usr/bin/env bash
# Losing the display under a running game, on a real X server (Xvfb): its
# client connection killed from outside, its window destroyed from outside,
# and the server itself gone. Each time the game shuts down through its own
# path (the settings file is written) and ends at once, without hanging and
# without a sanitizer report. Skipped when Xvfb or the X tools are missing.
set -uo pipefail
build=$1
for tool in Xvfb xwininfo xkill; do
  command -v "$tool" >/dev/null || { echo "display loss: skipped ($tool missing)"; exit 0; }
done
work=$(mktemp -d)
server=
game=
cleanup() {
  [ -n "$game" ] && kill -KILL "$game" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

start_server() {
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 800x600x16 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  server=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  [ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=:$(cat "$work/display")
}

# Starts the game (it would close itself after 60 s) and waits for its window.
start_game() {
  rm -rf "$work/home"
  mkdir -p "$work/home/run"
  echo "6000 close" >"$work/script"
  XDG_RUNTIME_DIR=$work/home/run XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
    SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy QUILLMOTH_SCRIPT=$work/script \
    "$build/quillmoth" >"$work/game.log" 2>&1 &
  game=$!
  window=
  for _ in $(seq 200); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Quillmoth": \("quillmoth"/ {print $1; exit}')
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { echo "no game window"; cat "$work/game.log"; exit 1; }
  sleep 0.5  # a few frames
}

# The game must end within 10 s, having written its settings.
expect_clean_end() {
  local what=$1 rc
  for _ in $(seq 200); do
    kill -0 "$game" 2>/dev/null || break
    sleep 0.05
  done
  if kill -0 "$game" 2>/dev/null; then
    echo "$what: the game hangs"; cat "$work/game.log"; exit 1
  fi
  wait "$game"
  rc=$?
  game=
  [ "$rc" -lt 128 ] || { echo "$what: the game died of signal $((rc - 128))"; cat "$work/game.log"; exit 1; }
  if grep -q "Sanitizer" "$work/game.log"; then
    echo "$what: sanitizer report"; cat "$work/game.log"; exit 1
  fi
  [ -f "$work/home/config/Quillmoth/Quillmoth-Settings.save" ] ||
    { echo "$what: no settings written"; cat "$work/game.log"; exit 1; }
  echo "$what: ok"
}

start_server
start_game
xkill -id "$window" >/dev/null
expect_clean_end "client killed"

if command -v xdotool >/dev/null; then
  start_game
  xdotool windowclose "$window" 2>/dev/null || xdotool windowkill "$window"
  expect_clean_end "window destroyed"
fi

start_game
kill "$server"
wait "$server" 2>/dev/null
server=
expect_clean_end "server gone"
