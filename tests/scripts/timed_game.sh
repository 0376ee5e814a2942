#!/usr/bin/env bash
# A timed game played by nobody, on the virtual clock and a fixed seed, in
# the program itself at 480 x 640: fire tiles come with the game's time, one
# reaches the bottom, the board burns down and the game ends on its end
# screen. Shots of the game in progress and of the burn-down match their
# references (tests/game/reference/game-74-timed-*.png) within a small
# tolerance, with the clock's face blanked; the end screen follows them.
# After a reviewed change of the game screen, QM_UPDATE_REFERENCES=1 ctest -R
# timed_game writes new references; look at each before committing it. The
# pictures are kept in the build folder (artefacts/timed/) for review.
set -euo pipefail
build=$1
references=$(cd "$(dirname "$0")/../game/reference" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLMOTH_CLOCK=virtual QUILLMOTH_SEED=7 QUILLMOTH_WINDOW=480x640
export QUILLMOTH_GAME=1 XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
out=$build/artefacts/timed
mkdir -p "$work/run" "$out"
rm -f "$out"/*

# "No more hints" closes the welcome hint and keeps the others away; then the
# game runs on its own: in progress at 50 s, burning down at 80 s, over at 100 s.
{
  printf '200 pen down 240 402\n202 pen up 240 402\n'
  for name in play:5000 burnt:8000 end:10000; do printf '%s shot %s\n' "${name#*:}" "$out/${name%:*}.bmp"; done
  printf '10100 close\n'
} >"$work/script"
QUILLMOTH_SCRIPT=$work/script timeout 120 "$build/quillmoth" 2>"$work/err" ||
  { echo "the game failed: exit $?"; cat "$work/err"; exit 1; }
for name in play burnt end; do
  [ -s "$out/$name.bmp" ] || { echo "no picture of the $name"; exit 1; }
  convert "$out/$name.bmp" -fill black -draw 'rectangle 342,0 440,40' "$out/$name.png"
done

for name in play burnt; do
  reference=$references/game-74-timed-$name.png
  if [ "${QM_UPDATE_REFERENCES:-}" = 1 ]; then cp "$out/$name.png" "$reference"; fi
  n=$(compare -metric AE -fuzz 3% "$out/$name.png" "$reference" null: 2>&1 || true)
  [ "$n" -lt 600 ] 2>/dev/null || { echo "the $name differs from $reference in $n pixels"; exit 1; }
done
n=$(compare -metric AE -fuzz 3% "$out/burnt.png" "$out/end.png" null: 2>&1 || true)
[ "$n" -gt 50000 ] || { echo "the game did not end after its burn-down ($n pixels differ)"; exit 1; }
echo "timed game: ok"
