#!/usr/bin/env bash
# Runs one fuzz target: run_fuzz_target.sh TARGET CORPUS SEEDS ARTIFACTS.
# QM_FUZZ_SECONDS (default 20) bounds the run; the target keeps new inputs in
# CORPUS and writes what it finds to ARTIFACTS. Ends with a line of figures,
# also kept in CORPUS.last-run.
set -euo pipefail
target=$1 corpus=$2 seeds=$3 artifacts=$4
seconds=${QM_FUZZ_SECONDS:-20}
mkdir -p "$corpus" "$artifacts"
# Leaks inside system libraries that no caller can free (see lsan.supp).
export LSAN_OPTIONS="suppressions=$(dirname "$0")/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
"$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2560 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" "$seeds" >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 120 "$log"
  echo "$(basename "$target"): failed with status $status; the input is in $artifacts/"
  exit "$status"
fi
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
echo "$(basename "$target"): ${runs:-?} executions in ${seconds} s, corpus $(ls "$corpus" | wc -l) files" |
  tee "$corpus.last-run"
