#!/usr/bin/env bash
# The content databases depend on exactly the sources they are made from: the
# depfile of each art database names the SVG of every image, its plane's
# drawing, the font faces and no string or sound; the shared database's names the strings and
# sounds and no art. So editing an SVG rebuilds the art databases only, and
# editing a string the shared database only.
set -euo pipefail
build=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
content=$source_dir/content

fail() { echo "$*"; exit 1; }
shared=$build/QuillmothContent.pdb.d
[ -s "$shared" ] || fail "no depfile $shared"
grep -q "content/strings/1033.json" "$shared" || fail "$shared does not name the strings"
grep -q "content/sounds/effects.json" "$shared" || fail "$shared does not name the sounds"
if grep -q "\.svg" "$shared"; then fail "$shared names art"; fi

# The images' SVGs are drawn in every mode; a plane's drawings only in the
# modes of their shape, so each must be named by some art database.
images=$(python3 -c '
import json, sys
for f in sys.argv[1:]:
    art = json.load(open(f))
    for s in art.get("blob_sets", []):
        for i in s["images"]:
            print(i["svg"])' "$content"/art/*.json | sort -u)
planes=$(python3 -c '
import json, sys
for f in sys.argv[1:]:
    for p in json.load(open(f)).get("planes", []):
        for k in ("svg", "portrait", "landscape", "square"):
            if k in p: print(p[k])' "$content"/art/*.json | sort -u)
[ -n "$images" ] || fail "no image named in $content/art"
count=0
for dep in "$build"/QuillmothArt*.pdb.d; do
  count=$((count + 1))
  for svg in $images; do
    grep -q "content/art/$svg" "$dep" || fail "$dep does not name art/$svg"
  done
  grep -q "content/fonts/fonts.json" "$dep" || fail "$dep does not name the fonts"
  grep -q "DejaVu.*\.ttf" "$dep" || fail "$dep does not name the font faces"
  if grep -q "strings/\|sounds/" "$dep"; then fail "$dep names strings or sounds"; fi
done
for svg in $planes; do
  grep -q "content/art/$svg" "$build"/QuillmothArt*.pdb.d || fail "no art database names art/$svg"
done
[ "$count" -eq 10 ] || fail "$count art databases, not 10"
echo "content dependencies: shared and $count art databases"
