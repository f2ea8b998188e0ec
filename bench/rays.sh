#!/bin/sh
# RAY benchmark: rays from the centre of the 343-sphere geometry of the
# navigation benchmark (a 7 x 7 x 7 lattice of lead spheres in air split
# into seven layer zones, inside a black-hole sphere), isotropic, each
# traced region by region to the black hole with its records on unit 10.
# Reports rays per CPU second of the event loop; with "callgrind" as second
# argument also the instructions of kasray per ray on a shorter run.
# Usage: bench/rays.sh path/to/zqora [callgrind]
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

deck() {
  echo "GLOBAL"
  printf "%-10s%10s%10s%10s%30sRAY\n" "BEAM" "-1.0" "0.0" "10000.0" ""
  echo "BEAMPOS         0.1       0.2       0.3"
  awk -f "$here/spheres343.awk"
  echo "EMF                                                                   EMF-OFF"
  echo "OPEN           -10.0                                                  NEW"
  echo "rays.dat"
  printf "START     %10.1f\n" "$1"
  echo "STOP"
}

deck 20000 > rays.inp
"$zqora" < rays.inp > stdout.txt 2>&1 || { cat stdout.txt; exit 1; }
awk '/Total CPU time used to follow all primary particles/ { t = $(NF-2) }
     /Total number of primaries run:/ { sub(/.*run:/, ""); n = $1 }
     END { if (t + 0 > 0) printf "rays per CPU second: %.1f  (%s rays, %s s)\n", n / t, n, t;
           else print "CPU time too small to measure" }' fort.11
if [ "${2:-}" = callgrind ]; then
  rm -f rays.dat fort.*
  deck 1000 > short.inp
  valgrind --tool=callgrind --compress-strings=no --compress-pos=no --callgrind-out-file=cg.out \
    "$zqora" < short.inp > /dev/null 2>&1
  total=$(callgrind_annotate --inclusive=yes cg.out 2>/dev/null |
          awk '$1 ~ /^[0-9,]+$/ && $2 != "=>" && /zqora::kasray\(\)/ { gsub(",", "", $1); print $1; exit }')
  echo "kasray instructions for 1000 rays: $total"
fi
