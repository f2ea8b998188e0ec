#!/bin/sh
# Start-up benchmark: one-primary runs of the layered water phantom and of
# the neutron shield (or of the decks given). For each deck it reports the
# initialisation time of a plain run (the run summary's line), and with
# "callgrind" as second argument the instructions of the start-up under
# valgrind: the whole one-primary run less the event loop (the feeder),
# with the largest parts of the set-up (nuclear-model tables, shower media,
# event generators, material tables).
# Usage: bench/startup.sh path/to/zqora [callgrind|-] [deck ...]
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
mode=${2:-}
[ $# -ge 2 ] && shift 2 || shift $#
[ $# -eq 0 ] && set -- "$here/water_phantom.inp" "$here/neutron_shield.inp"
export ZQOPRO="${ZQOPRO:-$here/../data/}"
# The decks' absolute paths, taken before the loop changes folder.
for deck in "$@"; do
  shift
  set -- "$@" "$(cd "$(dirname "$deck")" && pwd)/$(basename "$deck")"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for deck in "$@"; do
  name=$(basename "$deck" .inp)
  rm -rf "$work/run" && mkdir "$work/run" && cd "$work/run"
  sed 's/^START .*/START           1.0/' "$deck" > one.inp
  "$zqora" < one.inp > stdout.txt 2>&1 || { tail -n 20 stdout.txt; exit 1; }
  awk -v n="$name" '/Total time used for initialization:/ { printf "%s: initialization %s %s\n", n, $(NF-1), $NF }' fort.11
  [ "$mode" = callgrind ] || continue
  valgrind --tool=callgrind --callgrind-out-file=cg.out "$zqora" < one.inp > /dev/null 2>&1
  callgrind_annotate --inclusive=yes --threshold=100 cg.out 2>/dev/null > cg.txt
  # Inclusive instructions of a function (its line in the table of
  # functions, with or without debugging information); 0 when absent.
  incl() {
    awk -v fn="$1" '$1 ~ /^[0-9,]+$/ && $2 != "=>" && index($0, fn) { gsub(",", "", $1); print $1; f = 1; exit }
                    END { if (!f) print 0 }' cg.txt
  }
  total=$(awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1; exit }' cg.txt)
  loop=$(incl 'zqora::feeder(int&)')
  echo "$name: start-up instructions $((total - loop)) (one-primary run $total, event loop $loop)"
  printf '%s:   nuclear-model tables %s, shower media %s, event generators %s, material tables %s\n' "$name" \
    "$(incl 'zqora::setitb()')" "$(incl 'zqora::emfini()')" "$(incl 'zqora::evvini(')" "$(incl 'zqora::fuflin()')"
done
