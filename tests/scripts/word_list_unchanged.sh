#!/usr/bin/env bash
# The word list lies beside the program with SCOWL's copyright notice, and a
# full start and shutdown of the game leaves its bytes and modification time
# as they were.
set -euo pipefail
build=$1
list=$build/QuillmothWords.pdb
notice=$build/QuillmothWords-copyright.txt
[ -s "$list" ] || { echo "no word list at $list"; exit 1; }
grep -q "Kevin Atkinson" "$notice" || { echo "the SCOWL copyright notice is missing beside the word list"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLMOTH_CLOCK=virtual
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$work/run"

before_sum=$(sha256sum "$list" | cut -d' ' -f1)
before_time=$(stat -c '%y' "$list")
printf '200 close\n' > "$work/run.script"
(cd "$work" && QUILLMOTH_SCRIPT=$work/run.script timeout 60 "$build/quillmoth")
after_sum=$(sha256sum "$list" | cut -d' ' -f1)
after_time=$(stat -c '%y' "$list")
[ "$before_sum" = "$after_sum" ] || { echo "the word list's bytes changed"; exit 1; }
[ "$before_time" = "$after_time" ] || { echo "the word list was rewritten ($before_time, now $after_time)"; exit 1; }
echo "word list unchanged: ok"
