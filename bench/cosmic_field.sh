#!/bin/sh
# Cosmic-ray protons in the reference geomagnetic field (bench/cosmic_field.inp,
# the deck of examples/cosmic_power_law.inp with the field acting in space):
# runs a number of primaries (default 20) and reports the CPU time per
# primary and the protons counted into the ground and back out to space. With
# --callgrind (valgrind installed) it reports instructions per primary of the
# event loop instead of the time, the figure to compare between versions.
# Usage: bench/cosmic_field.sh path/to/zqora [primaries] [--callgrind]
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
n=${2:-20}
mode=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/../examples/LAT60W5.sur" "$work/"
sed "s/^START .*/$(printf 'START     %10.1f' "$n")/" "$here/cosmic_field.inp" > "$work/in.inp"
cd "$work"
if [ "$mode" = "--callgrind" ]; then
  valgrind --tool=callgrind --callgrind-out-file=cg.out --toggle-collect='zqora::feeder*' "$zqora" < in.inp \
    > stdout.txt 2> valgrind.txt || { cat stdout.txt valgrind.txt; exit 1; }
  awk -v n="$n" '/^summary:/ { printf "instructions per primary: %.0f  (%d primaries)\n", $2 / n, n }' cg.out
else
  "$zqora" < in.inp > stdout.txt 2>&1 || { cat stdout.txt; exit 1; }
  awk '/Average CPU time used to follow a primary particle/ { printf "CPU time per primary: %s s\n", $(NF-2) }' fort.11
fi
# The two boundary-crossing estimators of unit 21: total protons per primary.
awk '/Tot. resp. \(Part\/prim\)|Total response/ { print "  " $0 }' fort.21 2>/dev/null | head -4 || true
