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
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

deck() {
awk -v n="$1" 'BEGIN {
  side = 7; pitch = 2.0; r = 0.7; half = side * pitch / 2
  print "GLOBAL"
  printf "%-10s%10s%10s%10s%30sRAY\n", "BEAM", "-1.0", "0.0", "10000.0", ""
  print "BEAMPOS         0.1       0.2       0.3"
  print "GEOBEGIN                                                              COMBNAME"
  print "  0 0 343 spheres"
  m = 0
  for (k = 0; k < side; ++k) for (j = 0; j < side; ++j) for (i = 0; i < side; ++i) {
    ++m
    printf "SPH s%03d %g %g %g %g\n", m, -half + (i + 0.5) * pitch, -half + (j + 0.5) * pitch, -half + (k + 0.5) * pitch, r
  }
  for (k = 0; k < side; ++k) printf "RPP l%d %g %g %g %g %g %g\n", k, -half, half, -half, half, -half + k * pitch, -half + (k + 1) * pitch
  printf "SPH world 0 0 0 %g\n", 3 * half
  printf "RPP cube %g %g %g %g %g %g\n", -half, half, -half, half, -half, half
  print "END"
  print "BLKHOLE 5 -world"
  for (s = 1; s <= m; ++s) printf "B%03d 5 +s%03d\n", s, s
  for (k = 0; k < side; ++k) {
    line = (k == 0 ? "AIR 5" : "    |") " +l" k
    for (s = 1; s <= side * side; ++s) {
      line = line " -s" sprintf("%03d", k * side * side + s)
      if (s % 16 == 0) { print line; line = "   " }
    }
    print line
  }
  print "OUTSIDE 5 +world -cube"
  print "END"
  print "GEOEND"
  print "ASSIGNMA    BLCKHOLE   BLKHOLE"
  print "ASSIGNMA        LEAD      B001      B343"
  print "ASSIGNMA    NITROGEN       AIR"
  print "ASSIGNMA      VACUUM   OUTSIDE"
  print "EMF                                                                   EMF-OFF"
  print "OPEN           -10.0                                                  NEW"
  print "rays.dat"
  printf "START     %10.1f\n", n
  print "STOP"
}'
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
