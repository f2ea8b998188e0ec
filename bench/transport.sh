#!/bin/sh
# Transport benchmark: runs the layered water phantom and reports primaries
# per CPU second; with "callgrind" as second argument it also counts the
# instructions per charged step under valgrind (one energy-loss call per
# charged step) on a shorter run.
# Usage: bench/transport.sh path/to/zqora [callgrind]
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
# The data files of the set-up (fluorescence data of the stopping powers).
export ZQOPRO="${ZQOPRO:-$here/../tools/fluodt/}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$zqora" < "$here/water_phantom.inp" > stdout.txt 2>&1 || { cat stdout.txt; exit 1; }
awk '/Total CPU time used to follow all primary particles/ { t = $(NF-3) }
     /Total number of primaries run:/ { sub(/.*run:/, ""); n = $1 }
     END { if (t + 0 > 0) printf "primaries per CPU second: %.1f  (%s primaries, %s s)\n", n / t, n, t;
           else print "CPU time too small to measure" }' fort.11
if [ "${2:-}" = callgrind ]; then
  sed 's/^START .*/START         200.0/' "$here/water_phantom.inp" > short.inp
  valgrind --tool=callgrind --compress-strings=no --compress-pos=no --callgrind-out-file=cg.out \
    "$zqora" < short.inp > /dev/null 2>&1
  total=$(awk '/^summary:/ { print $2; exit }' cg.out)
  steps=$(awk '/^cfn=/ { c = ($0 ~ /5enionE/) } /^calls=/ && c { split($1, a, "="); s += a[2] } END { print s + 0 }' cg.out)
  echo "instructions: $total  charged steps (energy-loss calls): $steps"
  if [ "$steps" -gt 0 ]; then awk -v t="$total" -v s="$steps" 'BEGIN { printf "instructions per step: %.0f\n", t / s }'; fi
fi
