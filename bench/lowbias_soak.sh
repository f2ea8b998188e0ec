#!/bin/bash
# Low-energy neutron biasing against the analogue run: the concrete deck
# (bench/neutron_concrete.inp, 2 MeV neutrons into 40 cm of concrete) run
# with independent seeds in each of several cases, and the means of every
# scored quantity compared with the analogue ones. The error of a mean is
# the spread of the per-seed results (batch means, n - 1 in the variance);
# the z-score is (case - analogue) / sqrt(err_case^2 + err_analogue^2). For
# each case the largest per-seed result over the mean and the skewness of
# the per-seed results are printed as a sign of skewed weights. Where the
# weights have a power-law tail of infinite variance (LOW-DOWN with a
# factor well below 1: a neutron that scatters down anyway carries 1/f per
# group) neither the mean nor the spread settle: the sample mean of a deep
# region stays low by several of its apparent errors. The cases inside a
# weight window (which splits the heavy weights) tell such a deficit from
# a bias: with bounded weights it goes.
# Not part of CI: 10^6 primaries per case take about 150 s of CPU (twice
# that inside the window); at most three runs at once, at low priority.
#
# Usage: bench/lowbias_soak.sh path/to/zqora [outdir] [case ...]
# Cases (all by default):
#   analogue   no biasing card
#   standard   GLOBAL WHAT(2) = 1 (the standard collision mode)
#   lowbias    LOW-BIAS survival probability 0.8 from group 1
#   lowbiasth  LOW-BIAS survival probability 0.8 in the thermal groups (from 231)
#   lowdown    LOW-DOWN group 100, factor 0.5
#   lowdown08  LOW-DOWN group 100, factor 0.8
#   lowdown15  LOW-DOWN group 100, factor 1.5
#   window     a low-energy neutron weight window 0.3-3 in every group
#   lowdownww  LOW-DOWN group 100, factor 0.5, inside that window
# SOAK_SEEDS (10) seeds of SOAK_PRIMARIES (100000) primaries each; the
# seeds are 101 + 2k (k = 1 .. SOAK_SEEDS) plus SOAK_SEED0 (0), so runs with
# other SOAK_SEED0 values are independent of these. SOAK_SUMMARY_ONLY=1
# runs nothing and summarises the runs already in outdir; SOAK_MORE names
# further output directories (blank-separated) whose runs of the same cases
# are pooled with those of outdir.
set -eu
zqora=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-lowbias-out}
[ $# -gt 0 ] && shift
cases=${*:-analogue standard lowbias lowbiasth lowdown lowdown08 lowdown15 window lowdownww}
seeds=${SOAK_SEEDS:-10}
seed0=${SOAK_SEED0:-0}
primaries=${SOAK_PRIMARIES:-100000}
mkdir -p "$out"
out=$(cd "$out" && pwd)

card() {  # name what1 ... what6
  printf '%-10s%10s%10s%10s%10s%10s%10s\n' "$1" "${2:-}" "${3:-}" "${4:-}" "${5:-}" "${6:-}" "${7:-}"
}

# A window of 0.3 to 3 on the low-energy neutrons of every group, the
# primaries included: splitting and roulette keep the weights bounded.
window_cards() {
  card WW-FACTO 0.3 3.0 1.0 conc1 conc4
  printf '%-10s%10s%10s%10s%10s%10s%10s%-8s\n' WW-THRES 1.0 1.0 "" 40.0 40.0 "" PRIMARY
}

bias_cards() {  # case
  case $1 in
    analogue | standard) ;;
    lowbias) card LOW-BIAS 0.0 1.0 0.8 conc1 conc4 ;;
    lowbiasth) card LOW-BIAS 0.0 231.0 0.8 conc1 conc4 ;;
    lowdown) card LOW-DOWN 100.0 0.5 "" conc1 conc4 ;;
    lowdown08) card LOW-DOWN 100.0 0.8 "" conc1 conc4 ;;
    lowdown15) card LOW-DOWN 100.0 1.5 "" conc1 conc4 ;;
    window) window_cards ;;
    lowdownww) card LOW-DOWN 100.0 0.5 "" conc1 conc4; window_cards ;;
    *) echo "unknown case $1" >&2; exit 2 ;;
  esac
}

deck() {  # case seed
  local global=""
  [ "$1" = standard ] && global=$(card GLOBAL "" 1.0)
  bias_cards "$1" > "$out/cards.txt"
  awk -v g="$global" -v seed="$2" -v n="$primaries" -v cards="$out/cards.txt" '
    NR == 2 && g != "" { print; print g; next }
    /^START/ { while ((getline l < cards) > 0) print l; close(cards)
               printf "RANDOMIZ         1.0%10.1f\n", seed; printf "START     %10.1f\n", n; next }
    { print }' "$here/neutron_concrete.inp"
}

if [ "${SOAK_SUMMARY_ONLY:-0}" != 1 ]; then
# A seed file to read from, so that the seed of the RANDOMIZ card is taken.
mkdir -p "$out/seedfile"
(cd "$out/seedfile" && sed 's/^START .*/START            1.0/' "$here/neutron_concrete.inp" | "$zqora" > /dev/null 2>&1)

jobs=""
for c in $cases; do
  for s in $(seq 1 "$seeds"); do
    d=$out/$c/s$s
    rm -rf "$d"
    mkdir -p "$d"
    deck "$c" $((s * 2 + 101 + seed0)) > "$d/deck.inp"
    cp "$out/seedfile/fort.2" "$d/fort.1"
    jobs="$jobs $d"
  done
done
printf '%s\n' $jobs | xargs -P 3 -I{} sh -c 'cd {} && nice "$0" < deck.inp > stdout.txt 2>&1; echo $? > status' "$zqora"
fi

/usr/bin/python3 - "$out ${SOAK_MORE:-}" $cases <<'PYEOF'
import math, struct, sys, os

def records(fn):
    b = open(fn, 'rb').read()
    i, out = 0, []
    while i < len(b):
        n = struct.unpack('<i', b[i:i + 4])[0]
        out.append(b[i + 4:i + 4 + n])
        i += 8 + n
    return out

def crossings(fn):
    # header, then per estimator: definition, group edges, data
    r, res = records(fn), []
    for k in range(1, len(r), 3):
        ng = struct.unpack('<i', r[k + 1][:4])[0]
        e = struct.unpack('<%df' % (ng + 1), r[k + 1][4:])
        v = struct.unpack('<%df' % (len(r[k + 2]) // 4), r[k + 2])[-ng:]
        de = [(v[g] * (e[g] - e[g + 1]), e[g]) for g in range(ng)]
        res.append(sum(x for x, _ in de))
        res.append(sum(x for x, top in de if top <= 4.2e-10))   # thermal (below 0.42 eV)
    return res

def bins(fn):
    r, res = records(fn), []
    for k in range(1, len(r), 2):
        res.extend(struct.unpack('<%df' % (len(r[k + 1]) // 4), r[k + 1]))
    return res

labels = (['n20 all', 'n20 th', 'n30 all', 'n30 th'] +
          ['edep %d' % i for i in range(1, 5)] + ['emdep %d' % i for i in range(1, 5)] +
          ['sum hadron dE/dx', 'sum em showers', 'sum lown kerma', 'sum escaping', 'coll weight', 'coll w/n'])
summary_lines = ['GeV hadron and muon dE/dx', 'GeV electro-magnetic showers', 'GeV low energy neutrons',
                 'GeV particles escaping the system']

def run_values(d):
    v = crossings(d + '/fort.47') + bins(d + '/fort.48')
    text = open(d + '/fort.11', errors='replace').read().splitlines()
    for s in summary_lines:
        v.append(next(float(l.split()[0]) for l in text if l.rstrip().endswith(s)))
    n = next(float(l.split()[-1]) for l in text if 'Total number of low energy neutron interactions' in l)
    w = next(float(l.split()[-1]) for l in text if 'Total weight of the low energy neutron interactions' in l)
    p = next(float(l.split(':')[1].split()[0]) for l in text if 'Total number of primaries run' in l)
    v += [w / p, w / n]
    return v

def stats(rows):
    n = len(rows)
    out = []
    for j in range(len(rows[0])):
        x = [r[j] for r in rows]
        m = sum(x) / n
        var = sum((a - m) ** 2 for a in x) / (n - 1) if n > 1 else 0.0
        sd = math.sqrt(var)
        skew = (sum((a - m) ** 3 for a in x) / n) / sd ** 3 if sd > 0 else 0.0
        out.append((m, sd / math.sqrt(n), max(x) / m if m else 0.0, skew))
    return out

tops, cases = sys.argv[1].split(), sys.argv[2:]
res = {}
for c in cases:
    rows = []
    runs = [os.path.join(t, c, s) for t in tops if os.path.isdir(os.path.join(t, c))
            for s in sorted(os.listdir(os.path.join(t, c)))]
    for d in runs:
        s = os.path.relpath(d, os.path.dirname(os.path.dirname(d)))
        st = open(d + '/status').read().strip()
        if st != '0':
            print('%s: status %s' % (s, st))
            continue
        rows.append(run_values(d))
    res[c] = stats(rows) if len(rows) > 1 else None
    print('%s: %d seeds' % (c, len(rows)))
ref = res.get('analogue')
for c in cases:
    if res[c] is None:
        continue
    print('\n== %s' % c)
    for lab, (m, e, mx, sk) in zip(labels, res[c]):
        z = ''
        if ref is not None and c != 'analogue':
            r = ref[labels.index(lab)]
            den = math.hypot(e, r[1])
            z = '  ratio %.4f  z %+6.2f' % (m / r[0] if r[0] else 0.0, (m - r[0]) / den if den else 0.0)
        print('%-18s %.5e +- %.2e (%.2f %%)  max/mean %.3f  skew %+5.2f%s' %
              (lab, m, e, 100 * e / m if m else 0.0, mx, sk, z))
PYEOF
