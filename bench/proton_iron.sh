#!/bin/sh
# Hadron-nucleus benchmark: runs 10 GeV protons on 20 cm of iron (or the
# deck given, such as proton_lead.inp) and reports primaries per CPU
# second and stars per primary.
# Usage: bench/proton_iron.sh path/to/zqora [deck]
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
deck=${2:-$here/proton_iron.inp}
case $deck in /*) ;; *) deck=$(pwd)/$deck ;; esac
cd "$work"
"$zqora" < "$deck" > stdout.txt 2>&1 || { cat stdout.txt; exit 1; }
awk '/Total CPU time used to follow all primary particles/ { t = $(NF-2) }
     /Total number of primaries run:/ { sub(/.*run:/, ""); n = $1 }
     /Total number of inelastic interactions \(stars\):/ { s = $NF }
     END { if (t + 0 > 0) printf "primaries per CPU second: %.1f  (%s primaries, %s s, %.2f stars each)\n", n / t, n, t, s / n;
           else print "CPU time too small to measure" }' fort.11
