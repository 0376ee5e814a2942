#!/usr/bin/env bash
# The game screen's menus do what the keys and the pen do: a word submitted
# from the quick menu's Submit, from the panel by keys or by pen, leaves the
# same screen as the key's own submit; Scramble from the panel, by keys or by
# pen, leaves the same board as a tap on the moth; End game asks first, and
# the question's buttons keep the game or end it. Every run is seeded on the
# virtual clock, so runs that do the same thing draw the same pictures (the
# clock's face shows the real time and is blanked before comparing).
set -euo pipefail
build=$1
work=$(mktemp -d)
[ -n "${QM_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLMOTH_CLOCK=virtual QUILLMOTH_SEED=7
export QUILLMOTH_GAME=0 XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/run"

# run NAME LINES...: runs the game on a fresh save folder with the script's
# lines, then a shot at tick 600 and the close; leaves NAME.png.
run() {
  local name=$1; shift
  # The welcome hint opens over a new game; "No more hints" closes it and
  # keeps the others away, so that only the lines below act on the game.
  { printf '200 pen down 240 402\n202 pen up 240 402\n'; printf '%s\n' "$@"; printf '600 shot %s\n610 close\n' "$work/$name.bmp"; } > "$work/$name.script"
  XDG_CONFIG_HOME=$work/$name/config XDG_DATA_HOME=$work/$name/data QUILLMOTH_SCRIPT=$work/$name.script \
    timeout 60 "$build/quillmoth" 2>"$work/$name.err" || { echo "$name: the game failed"; cat "$work/$name.err"; exit 1; }
  [ -s "$work/$name.bmp" ] || { echo "$name: no picture"; exit 1; }
  convert "$work/$name.bmp" -fill black -draw 'rectangle 342,0 440,40' "$work/$name.png"
}
# differing A B: how many pixels differ between two pictures.
differing() { compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
same() { local n; n=$(differing "$1" "$2"); [ "$n" = 0 ] || { echo "$1 and $2 differ in $n pixels"; exit 1; }; }
other() { local n; n=$(differing "$1" "$2"); [ "$n" -gt 500 ] || { echo "$1 and $2 should differ, do in $n pixels"; exit 1; }; }

# At mode 74 (480 x 640) the cursor starts on the first column's last tile;
# Right, Up reach the C of C, A, T in the second column.
cat=(300 'key 13' 302 'key 39' 304 'key 38' 308 'key 13' 310 'key 40' 312 'key 13' 314 'key 40' 316 'key 13')
lines() { local i; for ((i = 0; i < ${#cat[@]}; i += 2)); do echo "${cat[i]} ${cat[i+1]}"; done; }
mapfile -t selected < <(lines)

run plain
run chosen "${selected[@]}"
run by-key "${selected[@]}" '330 key 13'
run quick-submit "${selected[@]}" '330 key 112'
run panel-keys "${selected[@]}" '330 key 113' '340 key 13'
run panel-pen "${selected[@]}" '330 pen down 420 615' '332 pen up 420 615' '340 pen down 120 35' '342 pen up 120 35'
other chosen by-key
other plain by-key
same by-key quick-submit
same by-key panel-keys
same by-key panel-pen

run moth '348 pen down 56 540' '350 pen up 56 540'
run scramble-keys '330 key 113' '340 key 40' '350 key 13'
run scramble-pen '330 pen down 420 615' '332 pen up 420 615' '348 pen down 120 75' '350 pen up 120 75'
other plain moth
same scramble-keys scramble-pen
# The panel held the game for a moment: only the glow of the fire tiles and
# the moth's wings, which move with the game's time, may differ.
n=$(differing moth scramble-keys)
[ "$n" -lt 6000 ] || { echo "the panel's Scramble dealt another board than the moth ($n pixels)"; exit 1; }

# End game from the panel opens the question of tests/game/reference/
# alert-1220-74.png over the game; Keep playing takes it away again.
endgame=('330 key 113' '340 key 40' '350 key 40' '360 key 13')
run asked "${endgame[@]}"
run kept "${endgame[@]}" '400 pen down 240 417' '402 pen up 240 417'
convert "$(dirname "$0")/../game/reference/alert-1220-74.png" -crop 380x260+50+190 "$work/question.png"
for name in asked kept; do convert "$work/$name.png" -crop 380x260+50+190 "$work/$name-question.png"; done
n=$(compare -metric AE -fuzz 6% "$work/asked-question.png" "$work/question.png" null: 2>&1 || true)
[ "$n" -lt 1000 ] || { echo "End game shows no question ($n pixels differ)"; exit 1; }
n=$(compare -metric AE -fuzz 6% "$work/kept-question.png" "$work/question.png" null: 2>&1 || true)
[ "$n" -gt 10000 ] || { echo "Keep playing left the question open"; exit 1; }

# The application menu opened from the panel over the game screen matches
# tests/game/reference/menu-application-game-74.png (the clock blanked).
# After a reviewed change of the menus or the screen, QM_UPDATE_REFERENCES=1
# writes a new one; look at it before committing it.
run application '330 key 113' '340 key 40' '350 key 40' '360 key 40' '370 key 13'
reference=$(dirname "$0")/../game/reference/menu-application-game-74.png
# Only the menu's own area is compared: what shows of the game behind it
# is not settled yet.
convert "$work/application.png" -crop 480x340+0+0 +repage "$work/application-menu.png"
if [ "${QM_UPDATE_REFERENCES:-}" = 1 ]; then cp "$work/application-menu.png" "$reference"; fi
n=$(compare -metric AE -fuzz 3% "$work/application-menu.png" "$reference" null: 2>&1 || true)
[ "$n" -lt 600 ] || { echo "the application menu over the game differs from its reference in $n pixels"; exit 1; }
# Below both panels the game shows dimmed as under the panel alone: the
# application menu hides the panel it was opened from, and the screen is
# not dimmed twice.
run panel '330 key 113'
for name in panel application; do convert "$work/$name.png" -crop 480x200+0+430 +repage "$work/$name-below.png"; done
n=$(compare -metric AE -fuzz 3% "$work/panel-below.png" "$work/application-below.png" null: 2>&1 || true)
[ "$n" -lt 600 ] || { echo "the game behind the application menu is dimmed otherwise than behind the panel ($n pixels)"; exit 1; }
mean=$(convert "$work/application-below.png" -format '%[fx:int(mean*1000)]' info:)
[ "$mean" -gt 0 ] || { echo "the game behind the application menu is black"; exit 1; }
echo "game menus: ok"
