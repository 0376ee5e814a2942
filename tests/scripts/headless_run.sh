#!/usr/bin/env bash
# A scripted headless run on the virtual clock closes after its frames and
# exits 0; a malformed script line stops the program naming the line.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy QUILLMOTH_CLOCK=virtual
export XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$work/run"

printf '# a short run\n100 close\n' > "$work/ok.script"
QUILLMOTH_SCRIPT=$work/ok.script timeout 60 "$build/quillmoth"

printf '10 pen down 1 2\n20 jump\n' > "$work/bad.script"
if QUILLMOTH_SCRIPT=$work/bad.script timeout 60 "$build/quillmoth" 2>"$work/err"; then
  echo "a malformed script was accepted"; exit 1
fi
grep -q "line 2" "$work/err" || { echo "the error does not name the line:"; cat "$work/err"; exit 1; }
echo "headless run: ok"
