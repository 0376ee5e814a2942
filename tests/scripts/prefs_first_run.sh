#!/usr/bin/env bash
# A first start of the game finds no preferences record; at shutdown the
# record and both high-score tables are in the settings file, where python3
# reads them as any other program would (COMPR, zlib, XML, hexadecimal). A
# second start and shutdown keeps them.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLMOTH_CLOCK=virtual
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$work/run"
settings=$work/config/Quillmoth/Quillmoth-Settings.save

cat > "$work/read.py" <<'PY'
import sys, zlib, struct, xml.etree.ElementTree as ET
data = open(sys.argv[1], 'rb').read()
assert data[:6] == b'COMPR\0', 'no container'
length = int.from_bytes(data[6:10], 'big')
text = zlib.decompress(data[10:])
assert len(text) == length and text[-1] == 0, 'container length'
root = ET.fromstring(text[:-1])
prefs = root.find('ZVF/prefs')
assert prefs.get('sc') == '1', 'prefs not sealed'
raw = bytes.fromhex(prefs.find('SA_7072/DataStream').text)
assert raw[:4] == b'\0\0\0\0', 'leading word'
rec = raw[4:]
assert len(rec) == 621, 'record of %d bytes' % len(rec)
count, current = struct.unpack('>HH', rec[7:11])
assert (count, current) == (0, 0xFFFF), 'players %d, current %d' % (count, current)
assert rec[11:] == bytes(610), 'names and words not empty'
for table in ('hsTable-26672', 'hsTable-26673'):
    t = root.find('CTL/' + table)
    assert int(t.find('length').get('value'), 16) == 6, table + ' length'
    assert int(t.find('version').get('value'), 16) == 2, table + ' version'
    assert int(t.find('encodingVersion').get('value'), 16) == 1, table + ' encoding'
    scores = [int(t.find('table/T%d/score' % i).get('value'), 16) for i in range(6)]
    names = [t.find('table/T%d/scName' % i).text for i in range(6)]
    assert scores == [5000, 4500, 4000, 3500, 3000, 2500], scores
    assert names == ['Player %d' % (i + 1) for i in range(6)], names
print('record and tables: ok')
PY

printf '100 close\n' > "$work/run.script"
test ! -e "$settings"
QUILLMOTH_SCRIPT=$work/run.script timeout 60 "$build/quillmoth"
python3 "$work/read.py" "$settings"
QUILLMOTH_SCRIPT=$work/run.script timeout 60 "$build/quillmoth"
python3 "$work/read.py" "$settings"
