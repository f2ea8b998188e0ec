#!/bin/sh
# Electron transmission through an aluminium foil split into regions of the
# same material: 1 MeV electrons at normal incidence on 514 um (a quarter of
# their range), the foil made of N equal slabs. The fraction transmitted
# (one-way current of electrons from the last slab into the vacuum behind)
# and the fraction backscattered must not depend on N; each line gives N
# and the two fractions, with their binomial errors.
# Usage: bench/split_foil.sh path/to/zqora [primaries] [N ...]
# (defaults: 20000 primaries; N = 1 2 4 8 16 32 64). Extra cards (fixed
# format, one a line), such as a STEPSIZE for all slabs, can be passed in
# EXTRA_CARDS, with @LAST@ standing for the name of the last slab.
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
primaries=${1:-20000}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] || set -- 1 2 4 8 16 32 64
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
card() { printf '%-10s%10s%10s%10s%10s%10s%10s%s\n' "$@"; }
# The first real of the data record (the third) of a one-bin USRBDX file,
# times the bin widths: the current per primary.
current() {
  n1=$(od -A n -t d4 -j 0 -N 4 "$1" | tr -d ' ')
  n2=$(od -A n -t d4 -j $((n1 + 8)) -N 4 "$1" | tr -d ' ')
  off=$((n1 + 8 + n2 + 8 + 4))
  od -A n -t f4 -j "$off" -N 4 "$1" | awk '{ printf "%.6f", $1 * 0.00101 * 2 * 3.141592653589793 }'
}
for n in "$@"; do
  d="$work/$n"
  mkdir -p "$d"
  {
    card TITLE "" "" "" "" "" ""
    echo "Electrons through an aluminium foil of $n slabs"
    card BEAM -0.001 "" "" "" "" "" ELECTRON
    card BEAMPOS 0.0 0.0 -1.0 "" "" ""
    card GEOBEGIN "" "" "" "" "" "" COMBNAME
    echo "  0 0 split foil"
    echo "SPH blkbody 0.0 0.0 0.0 10000.0"
    echo "SPH void 0.0 0.0 0.0 1000.0"
    echo "RPP foil -100.0 100.0 -100.0 100.0 0.0 0.0514"
    echo "XYP front 0.0"
    awk -v n="$n" 'BEGIN { for (i = 0; i < n; ++i)
      printf "RPP s%d -100.0 100.0 -100.0 100.0 %.9f %.9f\n", i, 0.0514 * i / n, 0.0514 * (i + 1) / n }'
    echo "END"
    echo "blkhole 5 +blkbody -void"
    echo "before 5 +void +front"
    echo "after 5 +void -front -foil"
    awk -v n="$n" 'BEGIN { for (i = 0; i < n; ++i) printf "al%d 5 +s%d\n", i, i }'
    echo "END"
    card GEOEND "" "" "" "" "" ""
    card ASSIGNMA BLCKHOLE blkhole "" "" "" ""
    card ASSIGNMA VACUUM before "" "" "" ""
    card ASSIGNMA VACUUM after "" "" "" ""
    i=0
    while [ "$i" -lt "$n" ]; do card ASSIGNMA ALUMINUM "al$i" "" "" "" ""; i=$((i + 1)); done
    card EMF "" "" "" "" "" ""
    card EMFCUT -0.00001 0.000001 1.0 ALUMINUM ALUMINUM "" PROD-CUT
    card EMFCUT -0.00001 0.000001 0.0 al0 "al$((n - 1))" ""
    [ -z "${EXTRA_CARDS:-}" ] || printf '%s\n' "$EXTRA_CARDS" | sed "s/@LAST@/al$((n - 1))/g"
    card USRBDX 1.0 ELECTRON -23.0 "al$((n - 1))" after 1.0 forward
    card USRBDX 0.00101 0.0 1.0 0.0 0.0 1.0 "&"
    card USRBDX 1.0 ELECTRON -24.0 al0 before 1.0 back
    card USRBDX 0.00101 0.0 1.0 0.0 0.0 1.0 "&"
    card START "$primaries.0" "" "" "" "" ""
    card STOP "" "" "" "" "" ""
  } > "$d/deck.inp"
  (cd "$d" && "$zqora" < deck.inp > stdout.txt 2>&1) && [ -s "$d/fort.23" ] && [ -s "$d/fort.24" ] ||
    { echo "run of $n regions failed:" >&2; tail -20 "$d/stdout.txt" >&2; exit 1; }
  t=$(current "$d/fort.23")
  b=$(current "$d/fort.24")
  awk -v n="$n" -v t="$t" -v b="$b" -v p="$primaries" 'BEGIN {
    printf "regions %3d  transmitted %.4f +- %.4f  backscattered %.4f +- %.4f\n",
           n, t, sqrt(t * (1 - t) / p), b, sqrt(b * (1 - b) / p) }'
done
