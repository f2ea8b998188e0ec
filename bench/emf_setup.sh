#!/bin/sh
# Set-up benchmark of the electromagnetic media: a deck of 1,000 regions
# (black hole, vacuum and 998 slabs filling a box) filled with 50 materials (solid
# elements) with the shower on; reports the initialisation time of the
# run summary and the number of media set up.
# Usage: bench/emf_setup.sh path/to/zqora
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
export ZQOPRO="${ZQOPRO:-$here/../data/}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
awk 'function card(kw, w1, w2, w3, w4, w5, w6, sd) {
       printf "%-10s%10s%10s%10s%10s%10s%10s%s\n", kw, w1, w2, w3, w4, w5, w6, sd
     }
     BEGIN {
       nslab = 998
       card("TITLE"); print "Electromagnetic set-up of 50 materials in 1000 regions"
       card("BEAM", "-1.0", "", "", "", "", "", "ELECTRON")
       card("BEAMPOS", "0.0", "0.0", "-1.0")
       card("GEOBEGIN", "", "", "", "", "", "", "COMBNAME")
       print "  0 0 Slabs"
       print "SPH blkbody 0.0 0.0 0.0 100000.0"
       print "SPH void 0.0 0.0 0.0 10000.0"
       printf "RPP box -10.0 10.0 -10.0 10.0 0.0 %.1f\n", nslab
       for (i = 1; i <= nslab; i++) printf "RPP s%d -10.0 10.0 -10.0 10.0 %.1f %.1f\n", i, i - 1, i
       print "END"
       print "blkhole 5 +blkbody -void"
       print "vacuum 5 +void -box"
       for (i = 1; i <= nslab; i++) printf "r%d 5 +s%d\n", i, i
       print "END"
       print "GEOEND"
       # 50 elements that are solids at room temperature and have natural isotopes.
       n = 0
       for (z = 3; z <= 62; z++) {
         if (z >= 7 && z <= 10 || z == 17 || z == 18 || z == 36 || z == 43 || z == 54 || z == 61) continue
         card("MATERIAL", sprintf("%d.", z), "", "2.0", "", "", "", sprintf("EL%02d", ++n))
       }
       card("ASSIGNMA", "BLCKHOLE", "blkhole")
       card("ASSIGNMA", "VACUUM", "vacuum")
       for (i = 1; i <= nslab; i++) card("ASSIGNMA", sprintf("EL%02d", (i - 1) % 50 + 1), sprintf("r%d", i))
       card("EMF")
       card("START", "1.0")
       card("STOP")
     }' > emf_setup.inp
"$zqora" < emf_setup.inp > stdout.txt 2>&1 || { tail -n 20 fort.11; exit 1; }
awk '/Total time used for initialization:/ { print }
     /Correspondence of regions and EMF-ZQORA/ { table = 1; next }
     table && /^ \*\*\*/ { table = 0 }
     table && /^ +[0-9]+ +[0-9]+ / && $2 + 0 > m { m = $2 + 0 }
     END { printf "electromagnetic media: %d\n", m }' fort.11
