#!/usr/bin/env bash
# The game starts and runs headless with SDL's dummy audio driver, and with no
# audio device at all, where it says once that sound is off and goes on.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy QUILLMOTH_CLOCK=virtual
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$work/run"
echo "200 close" > "$work/script"

SDL_AUDIODRIVER=dummy QUILLMOTH_SCRIPT=$work/script timeout 60 "$build/quillmoth" 2>"$work/dummy.err"
if grep -q "sound is off" "$work/dummy.err"; then
  echo "the dummy driver should give a device"; cat "$work/dummy.err"; exit 1
fi

SDL_AUDIODRIVER=no-such-driver QUILLMOTH_SCRIPT=$work/script timeout 60 "$build/quillmoth" 2>"$work/none.err"
[ "$(grep -c "sound is off" "$work/none.err")" -eq 1 ] || { echo "no single 'sound is off' line:"; cat "$work/none.err"; exit 1; }
echo "headless sound: ok"
