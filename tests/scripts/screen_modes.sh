#!/usr/bin/env bash
# Each of the ten screen modes starts in a window of its size, without an
# alert, and ends its start-up on a picture of that size; the pictures are
# kept in the build folder (artefacts/modes/) for review.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLMOTH_CLOCK=virtual
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/run" "$build/artefacts/modes"
for size in 240x240 240x320 320x240 320x320 480x640 640x480 480x800 800x480 240x400 400x240; do
  shot=$build/artefacts/modes/mode-$size.bmp
  rm -f "$shot"
  printf '30 shot %s\n40 close\n' "$shot" > "$work/script"
  QUILLMOTH_WINDOW=$size XDG_CONFIG_HOME=$work/$size/config XDG_DATA_HOME=$work/$size/data \
    QUILLMOTH_SCRIPT=$work/script timeout 60 "$build/quillmoth" 2>"$work/err" ||
    { echo "$size: exit $?"; cat "$work/err"; exit 1; }
  [ ! -s "$work/err" ] || { echo "$size: unexpected output:"; cat "$work/err"; exit 1; }
  [ -s "$shot" ] || { echo "$size: no picture"; exit 1; }
  got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(26); w,h=struct.unpack("<ii",d[18:26]); print(f"{w}x{abs(h)}")' "$shot")
  [ "$got" = "$size" ] || { echo "$size: picture is $got"; exit 1; }
done
echo "screen modes: ok"
