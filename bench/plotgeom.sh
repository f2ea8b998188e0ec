#!/bin/sh
# Geometry-plot benchmark: the 343-sphere geometry of the navigation
# benchmark (a 7 x 7 x 7 lattice of spheres, each its own region, in air
# split into seven layer zones, inside a black-hole sphere) as a deck, run
# with and without a PLOTGEOM card of 2000 scan lines through the middle
# plane. The plot is made while the input is read, so the difference of the
# two runs' CPU times is the plot's. Each deck runs three times; the least
# time counts.
# Usage: bench/plotgeom.sh path/to/zqora
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

{
  echo "GLOBAL"
  echo "BEAM          -0.2                                                    PROTON"
  awk -f "$here/spheres343.awk"
} > base.inp
{
  cat base.inp
  echo "PLOTGEOM         0.0       0.0       0.0    2000.0       0.0"
  echo "343 spheres, middle plane"
  echo "      -8.0      -8.0       0.0       8.0       8.0       0.0"
  echo "       0.0       1.0       0.0"
  echo "       1.0       1.0"
  echo "STOP"
} > plot.inp
{ cat base.inp; echo "STOP"; } > noplot.inp

# Least CPU time (user + system, microsecond resolution) of three runs of a deck.
cpu() {
  python3 - "$zqora" "$1" <<'PY'
import resource, subprocess, sys
best = None
for _ in range(3):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(sys.argv[2]) as deck:
        subprocess.run([sys.argv[1]], stdin=deck, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    t = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    best = t if best is None else min(best, t)
print(best)
PY
}
"$zqora" < plot.inp > plot.out 2>&1 || { cat plot.out; exit 1; }
[ -s PLOTGEOM.STORE ] || { echo "no plot file"; exit 1; }
without=$(cpu noplot.inp)
with=$(cpu plot.inp)
awk -v a="$without" -v b="$with" 'BEGIN {
  printf "CPU seconds: deck without the plot %.3f, with the 2000-line plot %.3f, the plot %.3f\n", a, b, b - a }'
