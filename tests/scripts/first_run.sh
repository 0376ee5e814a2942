#!/usr/bin/env bash
# A first run on an empty save folder: the creation screen takes a name typed
# on the desktop keyboard and its Create button makes the player's database
# (ANNA-QuillmothUser.pdb, read with Palm::PDB); a restart finds her and asks
# for no name again. A game played by keys and ended from the game screen's
# panel with "Save and end" is stored in her database and is still there
# after the next start, and a start after that resumes it from the title:
# the board comes back as it was saved, and the slot is emptied. Left open
# as the window closes, the game comes back at the next start.
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
[ -n "${QM_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLMOTH_CLOCK=virtual QUILLMOTH_SEED=7
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$work/run"
db=$work/data/Quillmoth/ANNA-QuillmothUser.pdb

# run NAME LINES...: one start of the game on the shared save folder.
run() {
  local name=$1; shift
  { printf '%s\n' "$@"; printf '200 shot %s\n' "$work/$name-start.bmp"; } | sort -n > "$work/$name.script"
  printf '900 close\n' >> "$work/$name.script"
  QUILLMOTH_SCRIPT=$work/$name.script timeout 60 "$build/quillmoth" 2>"$work/$name.err" ||
    { echo "$name: the game failed"; cat "$work/$name.err"; exit 1; }
}
# The creation screen's name field at mode 74 (480 x 640).
field() { convert "$work/$1.bmp" -crop 360x40+60+480 "$work/$1-field.png"; }
saved_game() { perl "$here/tests/perl/palm_pdb_referee.pl" dump "$db" | awk '$1 == "resource" && $2 == "6b705356" && $3 == "0" { print length($4) / 2 }'; }

run first '300 char A' '302 char N' '304 char N' '306 char A' '320 shot '"$work/typed.bmp" \
  '330 pen down 240 555' '332 pen up 240 555'
[ -s "$db" ] || { echo "Create made no database for ANNA"; ls -R "$work/data"; exit 1; }
perl "$here/tests/perl/palm_pdb_referee.pl" dump "$db" | grep -qx "name $(printf 'ANNA-QuillmothUser' | od -An -tx1 | tr -d ' \n')" ||
  { echo "the database does not name ANNA"; exit 1; }
field typed
field first-start
n=$(compare -metric AE -fuzz 10% "$work/typed-field.png" "$work/first-start-field.png" null: 2>&1 || true)
[ "$n" -gt 300 ] || { echo "the typed name does not show in the field"; exit 1; }

run second
field second-start
n=$(compare -metric AE -fuzz 10% "$work/second-start-field.png" "$work/first-start-field.png" null: 2>&1 || true)
[ "$n" -gt 2000 ] || { echo "the restart asked for a name again"; exit 1; }
[ -z "$(saved_game)" ] || [ "$(saved_game)" -lt 100 ] || { echo "a saved game before any game"; exit 1; }

# C, A, T in the second column by keys, submitted, then End game, Save and end.
QUILLMOTH_GAME=0 run game '300 key 13' '302 key 39' '304 key 38' '308 key 13' '310 key 40' '312 key 13' \
  '314 key 40' '316 key 13' '320 key 13' '390 shot '"$work/before-save.bmp" '400 key 113' '410 key 40' \
  '420 key 40' '430 key 13' '470 pen down 240 305' '472 pen up 240 305'
size=$(saved_game)
[ -n "$size" ] && [ "$size" -gt 100 ] || { echo "Save and end stored no game (${size:-none})"; exit 1; }
cp "$db" "$work/after-game.pdb"

run third
field third-start
n=$(compare -metric AE -fuzz 10% "$work/third-start-field.png" "$work/first-start-field.png" null: 2>&1 || true)
[ "$n" -gt 2000 ] || { echo "the player was lost after the game"; exit 1; }
[ "$(saved_game)" = "$size" ] || { echo "the saved game did not survive the restart"; exit 1; }

# The title's Turn game, the resume alert's Resume, the tutorial's Close: the
# saved game is back on the board as it was saved (another seed, so that a
# new game would deal other letters).
QUILLMOTH_SEED=8 run resume '300 pen down 240 261' '302 pen up 240 261' '320 pen down 240 306' '322 pen up 240 306' \
  '340 pen down 240 610' '342 pen up 240 610' '400 shot '"$work/resumed.bmp"
board() { convert "$work/$1.bmp" -crop 360x410+115+150 "$work/$1-board.png"; }
board before-save
board resumed
board first-start
n=$(compare -metric AE -fuzz 10% "$work/before-save-board.png" "$work/resumed-board.png" null: 2>&1 || true)
m=$(compare -metric AE -fuzz 10% "$work/before-save-board.png" "$work/first-start-board.png" null: 2>&1 || true)
echo "board differs from the saved one in $n pixels (from the creation screen in $m)"
[ "$n" -lt 3000 ] && [ "$m" -gt 20000 ] || { echo "the resumed game's board is not the saved one"; exit 1; }
[ "$(saved_game)" -lt 100 ] || { echo "the resumed game is still in its slot"; exit 1; }

# That game was open when the window closed: the next start shows it behind
# the pause panel, and its Resume button brings back the same board.
QUILLMOTH_SEED=9 run reopened '300 pen down 240 388' '302 pen up 240 388' '400 shot '"$work/reopened.bmp"
board reopened
n=$(compare -metric AE -fuzz 10% "$work/resumed-board.png" "$work/reopened-board.png" null: 2>&1 || true)
echo "the reopened board differs from the one at exit in $n pixels"
[ "$n" -lt 3000 ] || { echo "the game open at exit did not come back"; exit 1; }
echo "first run: ok"
