#!/bin/sh
# What single-precision storage of a binning does to a long run: the
# energy deposited in the whole water cylinder by 200 MeV protons, scored
# in one cell kept in 8 bytes (unit 21) and in the same cell kept in 4 bytes
# (unit 22), and their relative difference. A 4-byte sum stops taking
# contributions below 2^-24 of itself, so the difference grows with the
# number of contributions the cell has received.
# Usage: bench/single_precision_binning.sh path/to/zqora [primaries]
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
primaries=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
sed "s/^START .*/$(printf 'START     %10s' "$primaries.")/" "$here/single_precision_binning.inp" > deck.inp
"$zqora" < deck.inp > stdout.txt 2>&1 || { cat stdout.txt; exit 1; }
cell() { awk '/Data follow/ { on = 1; next } on && $1 ~ /E/ { print $1; exit }' "$1"; }
d=$(cell fort.21)
s=$(cell fort.22)
awk -v n="$primaries" -v d="$d" -v s="$s" \
  'BEGIN { printf "%s primaries: 8-byte cell %s, 4-byte cell %s GeV/cm3 per primary, difference %+.2f %%\n", n, d, s, 100 * (s - d) / d }'
