#!/usr/bin/env bash
# Headless with a save folder of its own: a first run types ANNA into the
# creation screen and creates her; her player database lies in the save
# folder, where Palm::PDB reads it (its name, type USER and creator ZvQm);
# a second run restores her as the current player, and the preferences
# record in the settings file names her.
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLMOTH_CLOCK=virtual QUILLMOTH_WINDOW=480x640
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$work/run"
saves=$work/data/Quillmoth
settings=$work/config/Quillmoth/Quillmoth-Settings.save

# The name field has the focus; the create button sits at (240, 555).
cat > "$work/first.script" <<'SCRIPT'
20 char A
21 char n
22 char n
23 char a
30 pen down 240 555
31 pen up 240 555
60 close
SCRIPT
QUILLMOTH_SCRIPT=$work/first.script timeout 60 "$build/quillmoth"
ls "$saves"
[ "$(ls "$saves" | grep -c '\.pdb$')" = 1 ] || { echo "not one player database"; exit 1; }
dump=$(perl "$source/tests/perl/palm_pdb_referee.pl" dump "$saves/ANNA-QuillmothUser.pdb")
grep -qx "name $(printf 'ANNA-QuillmothUser' | od -An -tx1 | tr -d ' \n')" <<<"$dump" || { echo "$dump"; exit 1; }
grep -qx "type 55534552" <<<"$dump" || { echo "not a USER database"; exit 1; }
grep -qx "creator 5a76516d" <<<"$dump" || { echo "not the game's creator"; exit 1; }
grep -q "^resource 4b66726d 0 " <<<"$dump" || { echo "no saved screens"; exit 1; }

cat > "$work/read.py" <<'PY'
import sys, zlib, struct, xml.etree.ElementTree as ET
data = open(sys.argv[1], 'rb').read()
text = zlib.decompress(data[10:])
root = ET.fromstring(text[:-1])
rec = bytes.fromhex(root.find('ZVF/prefs/SA_7072/DataStream').text)[4:]
count, current = struct.unpack('>HH', rec[7:11])
name = rec[11:33].decode('utf-16-be').rstrip('\0')
assert (count, current, name) == (1, 0, 'ANNA'), (count, current, name)
print('players: ok')
PY
python3 "$work/read.py" "$settings"
printf '30 close\n' > "$work/second.script"
QUILLMOTH_SCRIPT=$work/second.script timeout 60 "$build/quillmoth"
python3 "$work/read.py" "$settings"
[ "$(ls "$saves" | grep -c '\.pdb$')" = 1 ] || { echo "not one player database after the restart"; exit 1; }
echo "players first run: ok"
