#!/bin/sh
# Transport benchmark: runs the layered water phantom and reports primaries
# per CPU second; with "callgrind" as second argument it also counts the
# instructions of the transport per step under valgrind on a shorter run:
# per charged step (one energy-loss call each), or, with "photon" as fourth
# argument, per photon step (one shower geometry step each); and those of
# one inelastic hadron interaction, where the run has any; and, inclusive
# per call, the charged hadron step and the electron and positron step in
# a medium, where the run makes them. CALLGRIND_START
# sets the number of primaries of that run (200 by default; about a third
# of the 200 MeV protons of the phantom interact, so figures per
# interaction need a thousand or more).
# Usage: bench/transport.sh path/to/zqora [callgrind|-] [deck] [photon]
# (the deck defaults to water_phantom.inp beside this script; the photon
# deck is photon_phantom.inp).
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
here=$(cd "$(dirname "$0")" && pwd)
deck=$(cd "$(dirname "${3:-$here/water_phantom.inp}")" && pwd)/$(basename "${3:-$here/water_phantom.inp}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
"$zqora" < "$deck" > stdout.txt 2>&1 || { cat stdout.txt; exit 1; }
awk '/Total CPU time used to follow all primary particles/ { t = $(NF-2) }
     /Total number of primaries run:/ { sub(/.*run:/, ""); n = $1 }
     END { if (t + 0 > 0) printf "primaries per CPU second: %.1f  (%s primaries, %s s)\n", n / t, n, t;
           else print "CPU time too small to measure" }' fort.11
if [ "${2:-}" = callgrind ]; then
  printf 'START     %10.1f\n' "${CALLGRIND_START:-200}" > start.card
  sed "s/^START .*/$(cat start.card)/" "$deck" > short.inp
  valgrind --tool=callgrind --compress-strings=no --compress-pos=no --callgrind-out-file=cg.out \
    "$zqora" < short.inp > /dev/null 2>&1
  # Inclusive cost of the transport driver over all histories (its line in
  # the table of functions, with or without debugging information), and the
  # number of steps (calls of the energy-loss or the shower geometry step).
  total=$(callgrind_annotate --inclusive=yes cg.out 2>/dev/null |
          awk '$1 ~ /^[0-9,]+$/ && $2 != "=>" && /zqora::kaskad\(int&\)/ { gsub(",", "", $1); print $1; exit }')
  if [ "${4:-}" = photon ]; then fn='zqora::emfgeo\(' what='photon steps (geometry steps)'
  else fn='zqora::enion\(' what='charged steps (energy-loss calls)'; fi
  steps=$(awk -v fn="$fn" '/^cfn=/ { c = ($0 ~ fn) } /^calls=/ && c { split($1, a, "="); s += a[2] } END { print s + 0 }' cg.out)
  echo "transport instructions: $total  $what: $steps"
  if [ "${steps:-0}" -gt 0 ] && [ -n "$total" ]; then
    awk -v t="$total" -v s="$steps" 'BEGIN { printf "instructions per step: %.0f\n", t / s }'
  fi
  # The step routines themselves, inclusive per call: the charged hadron
  # step, and the electron and positron transport per step in a medium.
  for pair in 'charged_step\\(|charged_step\\(|charged step' 'zqora::electr\\(\\)|emedium_step|e+- step (electr per step in a medium)'; do
    pat=${pair%%|*}; rest=${pair#*|}; cfn=${rest%%|*}; label=${rest#*|}
    inc=$(callgrind_annotate --inclusive=yes cg.out 2>/dev/null |
          awk -v p="$pat" '$1 ~ /^[0-9,]+$/ && $2 != "=>" && $0 ~ p { gsub(",", "", $1); print $1; exit }')
    n=$(awk -v fn="$cfn" '/^cfn=/ { c = ($0 ~ fn) } /^calls=/ && c { split($1, a, "="); s += a[2] } END { print s + 0 }' cg.out)
    if [ "${n:-0}" -gt 0 ] && [ -n "$inc" ]; then
      awk -v t="$inc" -v n="$n" -v w="$label" 'BEGIN { printf "%s: %d calls, instructions per call: %.0f\n", w, n, t / n }'
    fi
  done
  # The inelastic hadron interactions of the run (the cascade, the
  # de-excitation and the stacking of the products), per interaction.
  inel=$(callgrind_annotate --inclusive=yes cg.out 2>/dev/null |
         awk '$1 ~ /^[0-9,]+$/ && $2 != "=>" && /zqora::kaskad_inelastic\(/ { gsub(",", "", $1); print $1; exit }')
  ninel=$(awk '/^cfn=/ { c = ($0 ~ /zqora::kaskad_inelastic\(/) } /^calls=/ && c { split($1, a, "="); s += a[2] } END { print s + 0 }' cg.out)
  if [ "${ninel:-0}" -gt 0 ] && [ -n "$inel" ]; then
    awk -v t="$inel" -v n="$ninel" 'BEGIN { printf "inelastic interactions: %d, instructions per interaction: %.0f\n", n, t / n }'
  fi
fi
