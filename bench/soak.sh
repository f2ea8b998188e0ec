#!/bin/bash
# Soak runs of the hadronic decks: long runs that must end with status 0.
# Not part of CI (they take from ten minutes to hours); at most three run at
# once, at low priority. Each run works in its own directory under the
# output directory and its figures are printed when all have ended:
# status, wall time, primaries run, stars per primary, the energy missing
# per primary, and the average and maximum CPU time of one primary.
#
# Usage: bench/soak.sh path/to/zqora [outdir] [run ...]
# Runs (all by default):
#   iron        10 GeV protons on 20 cm of iron, 200,000 primaries, default seeds
#   iron117     the same with RANDOMIZ seed 117
#   iron127     the same with RANDOMIZ seed 127
#   lead        1 GeV protons on lead, 1,000,000 primaries
#   pion_iron   3 GeV negative pions on iron, 200,000 primaries
# SOAK_PRIMARIES=N runs N primaries in each instead (a quick trial).
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-soak-out}
[ $# -gt 0 ] && shift
runs=${*:-iron iron117 iron127 lead pion_iron}
mkdir -p "$out"
out=$(cd "$out" && pwd)

# A deck from a bench deck with its beam and START replaced.
deck() {  # base energy particle primaries
  awk -v e="$2" -v p="$3" -v n="$4" '
    /^BEAM / { printf "BEAM      %10.1f%50s%-10s\n", -e, "", p; next }
    /^START/ { printf "START     %10.1f\n", (ENVIRON["SOAK_PRIMARIES"] != "" ? ENVIRON["SOAK_PRIMARIES"] : n); next }
    { print }' "$here/$1"
}

# A seed file to read from, so that the seed of the RANDOMIZ card is taken.
seed_file() {  # dir
  (cd "$1" && SOAK_PRIMARIES=1 deck proton_iron.inp 10.0 PROTON 1 | "$zqora" > /dev/null 2>&1 && mv fort.2 seed.start && rm -f fort.*)
}

prepare() {  # run
  d=$out/$1
  rm -rf "$d"
  mkdir -p "$d"
  case $1 in
    iron) deck proton_iron.inp 10.0 PROTON 200000 > "$d/deck.inp" ;;
    iron117 | iron127)
      seed_file "$d"
      cp "$d/seed.start" "$d/fort.1"
      { printf "RANDOMIZ         1.0%10.1f\n" "${1#iron}"; deck proton_iron.inp 10.0 PROTON 200000; } > "$d/deck.inp" ;;
    lead) deck proton_lead.inp 1.0 PROTON 1000000 > "$d/deck.inp" ;;
    pion_iron) deck proton_iron.inp 3.0 PION- 200000 > "$d/deck.inp" ;;
    *) echo "unknown run $1" >&2; exit 2 ;;
  esac
}

start() {  # run
  d=$out/$1
  (
    cd "$d"
    t0=$(date +%s)
    status=0
    nice -n 10 "$zqora" < deck.inp > stdout.txt 2>&1 || status=$?
    echo "$status $(( $(date +%s) - t0 ))" > done
  ) &
}

for r in $runs; do prepare "$r"; done
# Never more than three at once.
running=0
for r in $runs; do
  if [ $running -ge 3 ]; then
    wait -n
    running=$((running - 1))
  fi
  start "$r"
  running=$((running + 1))
done
wait

printf "%-10s %6s %8s %10s %8s %10s %12s %12s\n" run status wall_s primaries stars/pr missing_GeV mean_cpu_s max_cpu_s
for r in $runs; do
  d=$out/$r
  read -r status wall < "$d/done"
  awk -v r="$r" -v st="$status" -v w="$wall" '
    /Total number of primaries run:/ { sub(/.*run:/, ""); n = $1 }
    /Total number of inelastic interactions \(stars\):/ { s = $NF }
    /GeV missing/ { miss = $1 }
    /Average CPU time used to follow a primary particle/ { mean = $(NF-2) }
    /Maximum CPU time used to follow a primary particle/ { max = $(NF-2) }
    END { printf "%-10s %6s %8s %10s %8.2f %10s %12s %12s\n", r, st, w, n, (n > 0 ? s / n : 0), miss, mean, max }' "$d/fort.11"
done
