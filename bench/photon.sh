#!/bin/sh
# Photon transport benchmark: runs 1 MeV photons in the layered water
# phantom (photon_phantom.inp) and reports primaries per CPU second; with
# "callgrind" as second argument it also counts, on a shorter run under
# valgrind, the instructions of the whole transport per photon step (one
# geometry step of the shower each).
# Usage: bench/photon.sh path/to/zqora [callgrind]
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
deck=$here/photon_phantom.inp
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$zqora" < "$deck" > stdout.txt 2>&1 || { cat stdout.txt; exit 1; }
awk '/Total CPU time used to follow all primary particles/ { t = $(NF-2) }
     /Total number of primaries run:/ { sub(/.*run:/, ""); n = $1 }
     END { if (t + 0 > 0) printf "primaries per CPU second: %.1f  (%s primaries, %s s)\n", n / t, n, t;
           else print "CPU time too small to measure" }' fort.11
if [ "${2:-}" = callgrind ]; then
  sed 's/^START .*/START        2000.0/' "$deck" > short.inp
  valgrind --tool=callgrind --compress-strings=no --compress-pos=no --callgrind-out-file=cg.out \
    "$zqora" < short.inp > /dev/null 2>&1
  total=$(callgrind_annotate --inclusive=yes cg.out 2>/dev/null |
          awk '$1 ~ /^[0-9,]+$/ && $2 != "=>" && /zqora::kaskad\(int&\)/ { gsub(",", "", $1); print $1; exit }')
  steps=$(awk '/^cfn=/ { c = ($0 ~ /zqora::emfgeo\(/) } /^calls=/ && c { split($1, a, "="); s += a[2] } END { print s + 0 }' cg.out)
  echo "transport instructions: $total  photon steps (geometry steps): $steps"
  if [ "${steps:-0}" -gt 0 ] && [ -n "$total" ]; then
    awk -v t="$total" -v s="$steps" 'BEGIN { printf "instructions per photon step: %.0f\n", t / s }'
  fi
fi
