#!/bin/bash
# Soak of the cascade test driver over a grid of projectiles, targets,
# kinetic energies and seeds: every run must end with status 0 (no abort,
# no floating-point trap). Not part of CI (the whole grid takes from ten
# minutes to an hour); at most three runs at once, at low priority, each in
# its own scratch directory. The runs that fail are listed with their
# status and the end of their output, then a count.
#
# Usage: bench/cascade_grid.sh path/to/zqcasc [events]
# The projectiles are those the event dispatcher hands to the cascade:
# nucleons, antinucleons, charged pions, kaons and antikaons.
# GRID_TARGETS, GRID_PROJECTILES, GRID_ENERGIES and GRID_SEEDS (lists of
# words) replace the grid's axes, for a shorter trial.
set -u
zqcasc=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
events=${2:-300}
targets=${GRID_TARGETS:-"4,2 12,6 16,8 27,13 56,26 108,47 208,82 238,92"}
projectiles=${GRID_PROJECTILES:-"1 2 8 9 13 14 15 16 24 25"}
energies=${GRID_ENERGIES:-"0.005 0.02 0.1 0.4 1.2 3 8"}
seeds=${GRID_SEEDS:-"1 8 15"}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
ulimit -c 0

one() {  # target projectile energy seed
  local d
  d=$(mktemp -d "$scratch/run.XXXXXX")
  local out status=0
  out=$(cd "$d" && nice -n 10 "$zqcasc" --target "$1" --proj "$2" --ekin "$3" --events "$events" --seed "$4" 2>&1) ||
    status=$?
  if [ $status -ne 0 ]; then
    echo "status $status: --target $1 --proj $2 --ekin $3 --seed $4: $(echo "$out" | tail -n 2 | tr '\n' ' ')" \
      >> "$scratch/failed"
  fi
  rm -rf "$d"
}

runs=0
for t in $targets; do
  for p in $projectiles; do
    for e in $energies; do
      for s in $seeds; do
        while [ "$(jobs -rp | wc -l)" -ge 3 ]; do wait -n; done
        one "$t" "$p" "$e" "$s" &
        runs=$((runs + 1))
      done
    done
  done
done
wait
failed=0
if [ -f "$scratch/failed" ]; then
  cat "$scratch/failed"
  failed=$(wc -l < "$scratch/failed")
fi
echo "runs $runs failed $failed"
[ "$failed" -eq 0 ]
