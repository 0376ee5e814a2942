#!/usr/bin/env bash
# The start-up ends on the background with the close button in the top right
# corner: pressed and released inside it the game quits with exit 0 and
# writes its settings; pressed inside and released outside it goes on.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLMOTH_CLOCK=virtual
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/run"
# The default window is 480 x 640 (mode 74): the button's margin there is 3.
x=470 y=8

printf '20 pen down %d %d\n22 pen up %d %d\n500 shot %s\n' $x $y $x $y "$work/late.bmp" > "$work/quit.script"
XDG_CONFIG_HOME=$work/quit/config XDG_DATA_HOME=$work/quit/data QUILLMOTH_SCRIPT=$work/quit.script \
  timeout 60 "$build/quillmoth" 2>"$work/quit.err"
[ ! -e "$work/late.bmp" ] || { echo "the game went on after the close button"; exit 1; }
[ -s "$work/quit/config/Quillmoth/Quillmoth-Settings.save" ] || { echo "no settings written"; exit 1; }
[ ! -s "$work/quit.err" ] || { echo "unexpected output:"; cat "$work/quit.err"; exit 1; }

printf '20 pen down %d %d\n22 pen move 200 300\n24 pen up 200 300\n60 shot %s\n70 close\n' $x $y "$work/on.bmp" \
  > "$work/stay.script"
XDG_CONFIG_HOME=$work/stay/config XDG_DATA_HOME=$work/stay/data QUILLMOTH_SCRIPT=$work/stay.script \
  timeout 60 "$build/quillmoth"
[ -s "$work/on.bmp" ] || { echo "released outside, the game quit anyway"; exit 1; }
echo "close button: ok"
