#!/usr/bin/env bash
# A second start while the game runs exits 0 at once, writes nothing, and asks
# the running instance to come to the front.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'kill $first 2>/dev/null || true; rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/run" "$work/one" "$work/two"

# The first instance runs on the real clock for up to 20 s, then closes itself.
echo "2000 close" > "$work/first.script"
XDG_CONFIG_HOME=$work/one/config XDG_DATA_HOME=$work/one/data QUILLMOTH_DEBUG_LOG=$work/first.log \
  QUILLMOTH_SCRIPT=$work/first.script "$build/quillmoth" &
first=$!
for _ in $(seq 100); do
  [ -S "$work/run/quillmoth-Quillmoth-Quillmoth.sock" ] && break
  sleep 0.05
done

echo "1 close" > "$work/second.script"
start=$(date +%s)
XDG_CONFIG_HOME=$work/two/config XDG_DATA_HOME=$work/two/data \
  QUILLMOTH_SCRIPT=$work/second.script "$build/quillmoth"
rc=$?
[ "$rc" -eq 0 ] || { echo "second instance exited $rc"; exit 1; }
[ $(( $(date +%s) - start )) -lt 5 ] || { echo "second instance took too long"; exit 1; }
if [ -n "$(find "$work/two" -type f)" ]; then
  echo "second instance wrote files:"; find "$work/two" -type f; exit 1
fi

for _ in $(seq 100); do
  grep -q "second instance asked" "$work/first.log" 2>/dev/null && break
  sleep 0.05
done
grep -q "second instance asked" "$work/first.log" || { echo "first instance was not raised"; exit 1; }
kill -TERM $first
wait $first || { echo "first instance did not exit cleanly"; exit 1; }
echo "single instance: ok"
