#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset) and fuzzes each for a while; see docs/fuzzing.md.
#
#   scripts/fuzz.sh [SECONDS]   each target for SECONDS (default 60) from a seed corpus gathered
#                               from data/; fails when a target crashes, leaks or runs out of
#                               time or memory, and says where the input that did it was saved
#   scripts/fuzz.sh --replay    every saved input under fuzz/crashes/TARGET/ once through its
#                               target; fails when any of them still crashes
#
# The corpus grows in a temporary folder (or in $CHORES_FUZZ_CORPUS, kept between runs), so a run
# leaves the source tree as it was. Inputs that fail go to build/fuzz/artifacts/TARGET/.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=(level scene scenario)
rss_mb=${CHORES_FUZZ_RSS_MB:-2048}
bin=build/fuzz/fuzz
artifacts=build/fuzz/artifacts

usage() {
  echo "usage: scripts/fuzz.sh [SECONDS] | --replay" >&2
  exit 2
}
mode=run
seconds=60
case "${1:-}" in
  "") ;;
  --replay) mode=replay ;;
  -h | --help) usage ;;
  *) [[ "$1" =~ ^[1-9][0-9]*$ ]] || usage; seconds=$1 ;;
esac
[ $# -le 1 ] || usage

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

# Stack traces with file and line need llvm-symbolizer; Debian installs it under a versioned name.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && ! command -v llvm-symbolizer >/dev/null; then
  for s in /usr/lib/llvm-*/bin/llvm-symbolizer; do
    [ -x "$s" ] && export ASAN_SYMBOLIZER_PATH=$s
  done
fi

# One line on what went wrong, from a target's log: a broken promise of the target, an uncaught
# exception, the sanitizer's summary, or libFuzzer's own report.
summary() {
  local s
  s=$(grep -m1 -E '^[a-z]+_fuzzer: ' "$1") ||
    s=$(grep -m1 -A1 '^terminate called' "$1" | paste -sd ' ') ||
    s=$(grep -m1 '^SUMMARY: ' "$1") ||
    s=$(grep -m1 'ERROR: ' "$1") ||
    s=$(tail -n 1 "$1")
  echo "${s:0:240}"
}

if [ "$mode" = replay ]; then
  failed=0
  total=0
  for t in "${targets[@]}"; do
    [ -d "fuzz/crashes/$t" ] || continue
    for f in "fuzz/crashes/$t"/*; do
      [ -f "$f" ] || continue
      total=$((total + 1))
      log=$(mktemp)
      if "$bin/${t}_fuzzer" -rss_limit_mb="$rss_mb" -timeout=30 "$f" >"$log" 2>&1; then
        echo "fuzz: $f: passes"
      else
        echo "fuzz: $f: still fails: $(summary "$log")"
        failed=$((failed + 1))
      fi
      rm -f "$log"
    done
  done
  echo "fuzz: $total saved inputs replayed, $failed still failing"
  [ "$failed" -eq 0 ]
  exit
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The dictionary: JSON and the formats' keys, then every short string of the game's data
# (component types, fields, operations, asset names, object paths) as a JSON string.
dict=$work/json.dict
cp fuzz/json.dict "$dict"
grep -rhoE --include='*.json' '"[^"\\]{1,40}"' data | sort -u |
  sed -e 's/^"\(.*\)"$/\1/' -e 's/.*/"\\x22&\\x22"/' >>"$dict"

# Seeds: the game's level files (scenes, templates, build lists, the broken examples) with the
# small scenes of fuzz/seeds/ that hold the number fields the game turns into integers and counts
# (a countdown, a navigation mesh's cells, a pile of bodies), the scenes alone for playing them,
# and the scenarios.
seed() {
  local t=$1
  mkdir -p "$work/$t/seeds" "$work/$t/corpus"
  local f
  case "$t" in
    level) find data fuzz/seeds -name '*.json' ! -path 'data/scenarios/*' ;;
    scene) find data/scenes data/examples/scenes fuzz/seeds -name '*.json' ;;
    *) find data/scenarios -name '*.json' ;;
  esac | while read -r f; do
    cp "$f" "$work/$t/seeds/${f//\//_}"  # data/examples/build.json: data_examples_build.json
  done
}

failed=()
for t in "${targets[@]}"; do
  seed "$t"
  corpus=${CHORES_FUZZ_CORPUS:+$CHORES_FUZZ_CORPUS/$t}
  corpus=${corpus:-$work/$t/corpus}
  mkdir -p "$corpus" "$artifacts/$t"
  log=$artifacts/$t.log
  echo "fuzz: $t for $seconds s (log: $log)"
  if "$bin/${t}_fuzzer" -max_total_time="$seconds" -rss_limit_mb="$rss_mb" -timeout=10 \
    -dict="$dict" -artifact_prefix="$artifacts/$t/" -print_final_stats=1 \
    "$corpus" "$work/$t/seeds" >"$log" 2>&1; then
    runs=$(grep -m1 -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$')
    echo "fuzz: $t: ${runs:-?} inputs, no failure"
  else
    echo "fuzz: $t FAILED: $(summary "$log")"
    # The report itself (a stack trace for a crash), from the full log.
    sed -n '/ERROR: /,$p' "$log" | head -n 80
    input=$(grep -m1 -oE 'Test unit written to .*' "$log" | sed 's/^Test unit written to //')
    if [ -n "$input" ]; then
      echo "fuzz: reproduce with: $bin/${t}_fuzzer $input"
      echo "fuzz: keep it as a regression input: cp $input fuzz/crashes/$t/SHORT-NAME.json"
    fi
    failed+=("$t")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: failed: ${failed[*]}"
  exit 1
fi
