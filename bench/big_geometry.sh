#!/bin/sh
# Start-up of a large generated geometry: N water slabs (default 19,998, so
# that with the black hole and the vacuum the deck holds 20,000 regions, the
# most a GLOBAL card allows), every slab a region of its own assigned by
# name on a card of its own, and N + 3 bodies. One primary is sent away from
# the stack, so the figure is that of reading and setting up the deck.
# Reports the CPU time and the peak resident memory of the run; with
# --callgrind (valgrind installed) the instruction count instead.
# Usage: bench/big_geometry.sh path/to/zqora [slabs] [--callgrind]
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
n=${2:-19998}
mode=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
awk -v n="$n" 'function card(k, a, b, c, d, e, f, s) { printf "%-10s%10s%10s%10s%10s%10s%10s%s\n", k, a, b, c, d, e, f, s }
BEGIN {
  print "TITLE"; print "Slab stack of " n " regions"
  card("GLOBAL", "20000.0"); card("BEAM", "-0.2", "", "", "", "", "", "PROTON")
  card("BEAMPOS", "0.0", "0.0", "-10.0", "0.0", "0.0", "", "NEGATIVE")
  card("GEOBEGIN", "", "", "", "", "", "", "COMBNAME"); print "  0 0 slabs"
  print "SPH blkbody 0.0 0.0 0.0 10000.0"; print "SPH void 0.0 0.0 0.0 1000.0"; print "RPP stack -50 50 -50 50 0 30"
  for (k = 0; k < n; ++k) printf "XYP s%05d %.10g\n", k, 30.0 * (k + 1) / n
  print "END"; print "blkhole 5 +blkbody -void"; print "vacuum 5 +void -stack"
  for (k = 0; k < n; ++k) { printf "r%05d 5 +stack +s%05d", k, k; if (k > 0) printf " -s%05d", k - 1; print "" }
  print "END"; card("GEOEND")
  card("MATERIAL", "", "", "1.0", "", "", "", "WATER"); card("COMPOUND", "2.0", "HYDROGEN", "1.0", "OXYGEN", "", "", "WATER")
  card("ASSIGNMA", "BLCKHOLE", "blkhole"); card("ASSIGNMA", "VACUUM", "vacuum")
  for (k = 0; k < n; ++k) card("ASSIGNMA", "WATER", sprintf("r%05d", k))
  card("START", "1.0"); print "STOP"
}' > "$work/in.inp"
cd "$work"
if [ "$mode" = "--callgrind" ]; then
  valgrind --tool=callgrind --callgrind-out-file=cg.out "$zqora" < in.inp > stdout.txt 2> valgrind.txt ||
    { cat stdout.txt valgrind.txt; exit 1; }
  awk -v n="$n" '/^summary:/ { printf "instructions: %.0f  (%d slabs)\n", $2, n }' cg.out
elif [ -x /usr/bin/time ]; then
  /usr/bin/time -f "CPU time: %U s, peak resident memory: %M kB  ($n slabs)" "$zqora" < in.inp > stdout.txt 2> time.txt ||
    { cat stdout.txt time.txt; exit 1; }
  tail -n 1 time.txt
else
  "$zqora" < in.inp > stdout.txt 2>&1 || { cat stdout.txt; exit 1; }
  awk '/Total time used for input reading/ { print }' fort.11
fi
