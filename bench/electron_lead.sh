#!/bin/sh
# Shower benchmark: 1 GeV electrons on a lead block (bench/electron_lead.inp);
# reports primaries per CPU second and, when valgrind is installed and
# CALLGRIND is set, the instructions per electron or positron step of a
# callgrind run of 20 primaries (the inclusive cost of the transport of
# the charged particles over the number of steps it made).
# Usage: bench/electron_lead.sh path/to/zqora
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$zqora" < "$here/electron_lead.inp" > stdout.txt 2>&1 || { cat stdout.txt; exit 1; }
awk '/Total CPU time used to follow all primary particles/ { t = $(NF-2) }
     /Total number of primaries run:/ { sub(/.*run:/, ""); n = $1 }
     END { if (t + 0 > 0) printf "primaries per CPU second: %.2f  (%s primaries, %s s)\n", n / t, n, t;
           else print "CPU time too small to measure" }' fort.11
[ -n "${CALLGRIND:-}" ] && command -v valgrind > /dev/null || exit 0
sed 's/^START .*/START           20.0/' "$here/electron_lead.inp" > short.inp
rm -f fort.*
valgrind --tool=callgrind --compress-strings=no --callgrind-out-file=cg.out "$zqora" < short.inp > /dev/null 2>&1
# Inclusive instructions of electr, and the calls of the step of a charged
# particle in a medium (the vacuum steps are few).
ir=$(callgrind_annotate --inclusive=yes cg.out 2>/dev/null | awk '/zqora::electr\(\)/ { gsub(",", "", $1); print $1; exit }')
calls=$(awk '/^cfn=.*emedium_step/ { f = 1; next } f && /^calls=/ { split($1, a, "="); s += a[2]; f = 0 } END { print s + 0 }' cg.out)
echo "callgrind: $ir instructions in electr, $calls electron/positron steps: $(awk -v i="$ir" -v c="$calls" 'BEGIN { if (c > 0) printf "%.0f", i / c; else print "?" }') instructions per step"
