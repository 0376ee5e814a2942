#!/usr/bin/env bash
# Each of the ten screen modes starts in a window of its size, without an
# alert, and ends its start-up on a picture of that size, which matches its
# reference in tests/game/reference/ within a small tolerance; the pictures
# are kept in the build folder (artefacts/modes/) for review. After a reviewed
# change of the art, QM_UPDATE_REFERENCES=1 ctest -R screen_modes writes new
# references; look at each before committing it. ImageMagick blanks the
# clock's band.
set -euo pipefail
build=$1
references=$(cd "$(dirname "$0")/../game/reference" && pwd)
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
  # The title's clock shows the time of the run: its band (the top tenth) is
  # blanked before the comparison.
  band=$(( ${size#*x} / 10 ))
  convert "$shot" -fill black -draw "rectangle 0,0,${size%x*},$band" -type TrueColor "BMP3:$shot"
  "$build/compare_picture" "$shot" "$references/mode-$size.png" || exit 1
done
echo "screen modes: ok"
