#!/bin/sh
# Low-energy neutron benchmark: runs the neutron shield deck (2 MeV
# neutrons into water, concrete and iron slabs) and reports neutron
# histories per CPU second; with "callgrind" as second argument it also
# counts the instructions of the neutron transport per low-energy neutron
# collision under valgrind on a shorter run. The deck's hydrogen (water and
# concrete) collides point-wise, as its defaults ask; with "group" as third
# argument point-wise data are switched off (LOW-NEUT WHAT(6) = -1) and
# every collision is a group collision.
# Usage: bench/neutron_shield.sh path/to/zqora [callgrind|-] [group]
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
deck=$here/neutron_shield.inp
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
if [ "${3:-}" = group ]; then
  printf 'LOW-NEUT%62s\n' -1.0 > card.txt
  sed '/^START /e cat card.txt' "$deck" > group.inp
  deck=$work/group.inp
fi
"$zqora" < "$deck" > stdout.txt 2>&1 || { cat stdout.txt; exit 1; }
awk '/Total CPU time used to follow all primary particles/ { t = $(NF-2) }
     /Total number of primaries run:/ { sub(/.*run:/, ""); n = $1 }
     /Total number of low energy neutron interactions:/ { c = $NF }
     END { if (t + 0 > 0) printf "neutron histories per CPU second: %.1f  (%s histories, %s s, %.1f collisions each)\n", n / t, n, t, c / n;
           else print "CPU time too small to measure" }' fort.11
if [ "${2:-}" = callgrind ]; then
  sed 's/^START .*/START         500.0/' "$deck" > short.inp
  valgrind --tool=callgrind --compress-strings=no --compress-pos=no --callgrind-out-file=cg.out \
    "$zqora" < short.inp > /dev/null 2>&1
  # Inclusive cost of the neutron transport over all histories (its line
  # in the table of functions), and the number of collisions of the run.
  total=$(callgrind_annotate --inclusive=yes cg.out 2>/dev/null |
          awk '$1 ~ /^[0-9,]+$/ && $2 != "=>" && /zqora::kasneu\(/ { gsub(",", "", $1); print $1; exit }')
  collisions=$(awk '/Total number of low energy neutron interactions:/ { print $NF }' fort.11)
  echo "neutron transport instructions: $total  collisions: $collisions"
  if [ -n "$total" ] && [ "${collisions:-0}" -gt 0 ]; then
    awk -v t="$total" -v c="$collisions" 'BEGIN { printf "instructions per collision: %.0f\n", t / c }'
  fi
fi
