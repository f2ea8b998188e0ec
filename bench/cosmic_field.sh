#!/bin/sh
# Cosmic-ray protons in the reference geomagnetic field (bench/cosmic_field.inp,
# the deck of examples/cosmic_power_law.inp with the field acting in space):
# runs a number of primaries (default 20) and reports the CPU time per
# primary and the integrals of its two boundary-crossing estimators. With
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
# The two boundary-crossing estimators of unit 21, into the ground and back
# out to space: their bins times the bin widths summed (the estimators'
# own normalisation), the physics figure to compare between versions.
awk '/Bdrx n\./ { name = $4; gsub(/"/, "", name); sum[name] = 0; order[++k] = name; data = 0 }
     /GeV wide/ { w = $(NF-2); gsub(/\(/, "", w); de = w + 0 }
     /sr wide/ { w = $(NF-3); gsub(/\(/, "", w); da = w + 0 }
     /Data follow/ { data = 1; next }
     data && NF > 0 && $1 ~ /^[0-9]/ { for (i = 1; i <= NF; ++i) sum[name] += $i * de * da }
     END { for (i = 1; i <= k; ++i) printf "  %-9s integral %.4e\n", order[i], sum[order[i]] }' fort.21
