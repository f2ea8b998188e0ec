#!/usr/bin/env python3
"""Generate src/events/part_data.cpp, the load values of the generator particle
table (PART, CHPART, DECAYC, DCYCCH, HAMCIN), from tools/particles.csv and
tools/channels.csv.

    python3 tools/gen_part_data.py            # writes src/events/part_data.cpp

The generated source is committed, so the build never runs this script. The
script checks what a typing error would break: contiguous channel ranges,
charge and baryon number in every channel, at most six products.
"""
import csv
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
KLO, KHI = -6, 450
MXCHAN = 2000
KHMCHI = 410

# Transport code -> generator code for the codes beyond the identity range -6..30.
IPTOKP_HIGH = {31: 99, 32: 100, 33: 101, 34: 97, 35: 102, 36: 98, 37: 103, 38: 109,
               39: 115, 40: 8, 41: 131, 42: 132, 43: 133, 44: 134, 45: 117, 46: 118,
               47: 116, 48: 119, 49: 120, 50: 121, 51: 137, 52: 138, 53: 139, 54: 143,
               55: 144, 56: 145, 57: 149, 58: 150, 59: 151, 60: 155, 61: 156, 62: 157,
               63: 0, 64: 0}

# Particle family of each transport code.
IPTYPE = {-6: -60, -5: -50, -4: -40, -3: -30, -2: -20, -1: 0, 0: 25}
for ip, fam in [((1, 8), 1), ((2, 9), 2), ((12, 19), -4), ((13, 14, 23, 26), 3),
                ((15, 24), 4), ((16, 25), 5), ((17, 20, 21, 22), 6), ((34, 36), 7),
                ((38,), 8), ((18, 31, 32, 33), 9), ((35, 37), 10), ((39,), 11),
                ((45, 47), 12), ((46, 48), 13), ((49, 50), 14), ((51,), 15), ((52, 53), 16),
                ((54, 55), 17), ((56,), 18), ((57,), 19), ((58, 59), 20), ((60, 61), 21),
                ((62,), 22), ((30,), -1)]:
    for c in ip:
        IPTYPE[c] = fam
for c in list(range(3, 8)) + [10, 11, 27, 28, 29] + list(range(40, 45)) + [63, 64]:
    IPTYPE[c] = 0

# PDG codes of the otherwise free codes 391..407: quarks and gauge bosons.
PARTON_PDG = dict(zip(range(391, 408), [1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6,
                                        21, 23, 24, -24, 25]))


def fail(msg):
    sys.exit("gen_part_data: " + msg)


def read_rows(name):
    with open(os.path.join(HERE, name)) as f:
        lines = [l for l in f if l.strip() and not l.startswith("#")]
    return list(csv.reader(lines))


def main():
    rows = read_rows("particles.csv")
    header = rows[0]
    P = {}
    for r in rows[1:]:
        d = dict(zip(header, r))
        k = int(d["code"])
        if k in P:
            fail("code %d twice" % k)
        P[k] = dict(name=d["name"], am=d["am"], ga=d["ga"], tau=d["tau"],
                    ich=int(d["ich"]), ibar=int(d["ibar"]), isosym=int(d["isosym"]),
                    ichcon=int(d["ichcon"]), kptoip=int(d["kptoip"]), pdg=int(d["pdg"]),
                    chanof=int(d["chanof"]) if d["chanof"] else None)
    for k in range(KLO, KHI + 1):
        if k not in P:
            if k < 227:
                fail("code %d missing below the BLANK block" % k)
            pdg = 99999
            if k == 370:
                pdg = 20443
            pdg = PARTON_PDG.get(k, pdg)
            P[k] = dict(name="BLANK", am="0", ga="0", tau="0", ich=0, ibar=0, isosym=0,
                        ichcon=0, kptoip=0, pdg=pdg, chanof=None)
    byname = {}
    for k in range(KLO, KHI + 1):
        byname.setdefault(P[k]["name"], k)

    def prod_code(tok):
        try:
            return int(tok)
        except ValueError:
            if tok not in byname or tok == "BLANK":
                fail("unknown product " + tok)
            return byname[tok]

    def conj(p):
        c = P[p]["ichcon"]
        return c if c != 0 else p

    def auto_name(prods):
        return "".join(P[p]["name"] for p in prods)[:8] if prods else "BLANK"

    chans = []  # (owner or None, weight, name, [products])
    owned = {}

    def add(owner, wt, name, prods):
        if len(prods) > 6:
            fail("more than six products for %s" % owner)
        if owner is not None:
            owned.setdefault(owner, []).append(len(chans))
        chans.append((owner, float(wt), name or auto_name(prods), prods))

    for r in read_rows("channels.csv"):
        tag = r[0].strip()
        if tag == "CONJ" or tag == "COPY":
            code, src = int(r[1]), int(r[2])
            for i in owned[src]:
                _, wt, name, prods = chans[i]
                if tag == "CONJ":
                    prods = [conj(p) for p in prods]
                    name = ""
                add(code, wt, name, prods)
        elif tag == "BLANK":
            for code in range(int(r[1]), int(r[2]) + 1):
                if P[code]["name"] != "BLANK":
                    fail("BLANK channel for named code %d" % code)
                add(code, 1, "BLANK", [])
        elif tag == "SPARE":
            for _ in range(int(r[1])):
                add(None, float(r[2]), "BLANK", [])
        else:
            prods = [prod_code(t) for t in r[3].split()] if len(r) > 3 else []
            add(int(tag), r[1], r[2].strip(), prods)

    first = -6
    nused = len(chans)
    last_used = first + nused - 1
    for k in range(KLO, KHI + 1):
        if P[k]["chanof"] is not None:
            continue
        idx = owned.get(k)
        if not idx:
            fail("code %d has no channels" % k)
        if idx != list(range(idx[0], idx[-1] + 1)):
            fail("channels of code %d not contiguous" % k)
        P[k]["k1"], P[k]["k2"] = idx[0] + first, idx[-1] + first
        # normalise the weights of the particle to 1
        s = sum(chans[i][1] for i in idx)
        for i in idx:
            o, wt, name, prods = chans[i]
            chans[i] = (o, float("%.15g" % (wt / s)), name, prods)
        # the running sum of the normalised weights must not pass 1 by more
        # than the decay-table check allows: else the last channel takes
        # what the others leave
        run = 0.0
        for i in idx[:-1]:
            run += chans[i][1]
        o, wt, name, prods = chans[idx[-1]]
        if run + wt > 1.000000000000001:
            chans[idx[-1]] = (o, float("%.15g" % (1.0 - run)), name, prods)
        for i in idx:
            prods = chans[i][3]
            if not prods:
                continue
            q = sum(P[p]["ich"] for p in prods)
            b = sum(P[p]["ibar"] for p in prods)
            if (q, b) != (P[k]["ich"], P[k]["ibar"]) and prods != [k]:
                fail("channel %d of %s: charge %d baryon %d" % (i + first, P[k]["name"], q, b))
            msum = sum(float(P[p]["am"]) for p in prods)
            if prods != [k] and msum > float(P[k]["am"]) + 2 * float(P[k]["ga"]) + 1e-9:
                print("note: channel %d of %s closed at nominal mass (%.4f > %s)"
                      % (i + first, P[k]["name"], msum, P[k]["am"]), file=sys.stderr)
    for k in range(KLO, KHI + 1):
        c = P[k]["chanof"]
        if c is not None:
            P[k]["k1"], P[k]["k2"] = P[c]["k1"], P[c]["k2"]

    out = []
    w = out.append
    w("// Load values of the generator particle table: PART, CHPART, DECAYC, DCYCCH, HAMCIN.")
    w("// Generated by tools/gen_part_data.py from tools/particles.csv and tools/channels.csv;")
    w("// edit those and rerun the script. Masses, widths, lives and branching fractions from")
    w("// the particle-data tables; see the CSV headers for what is approximate.")
    w('#include "records/part.h"')
    w("")
    w("namespace zqora {")
    w("namespace {")
    w("")
    w("struct ParticleRow {")
    w("  int k;")
    w("  const char* name;")
    w("  double am, ga, tau;")
    w("  int ich, ibar, isosym, ichcon, k1, k2, kptoip, pdg;")
    w("};")
    w("")
    w("// code, name, mass, width, mean life, charge, baryon, isospin partner, conjugate,")
    w("// first and last channel, transport code, PDG code")
    w("constexpr ParticleRow kParticles[] = {")
    for k in range(KLO, KHI + 1):
        p = P[k]
        w('    {%d, "%s", %s, %s, %s, %d, %d, %d, %d, %d, %d, %d, %d},'
          % (k, p["name"], p["am"], p["ga"], p["tau"], p["ich"], p["ibar"], p["isosym"],
             p["ichcon"], p["k1"], p["k2"], p["kptoip"], p["pdg"]))
    w("};")
    w("static_assert(sizeof(kParticles) / sizeof(kParticles[0]) == %d);" % (KHI - KLO + 1))
    w("")
    w("struct ChannelRow {")
    w("  int n;")
    w("  double wt;")
    w("  const char* name;")
    w("  int p[6];")
    w("};")
    w("")
    w("// channel, weight, name, products (generator codes)")
    w("constexpr ChannelRow kChannels[] = {")
    for i, (o, wt, name, prods) in enumerate(chans):
        pp = (prods + [0] * 6)[:6]
        owner = P[o]["name"] if o is not None else "-"
        w('    {%d, %.15g, "%s", {%s}},  // %s' % (i + first, wt, name, ", ".join(map(str, pp)), owner))
    w("};")
    w("constexpr int kLastChannel = %d;" % last_used)
    w("")
    w("// generator code of transport codes 31..64 (-6..30 map to themselves)")
    w("constexpr int kIptokpHigh[] = {%s};" % ", ".join(str(IPTOKP_HIGH[i]) for i in range(31, 65)))
    w("// particle family of transport codes -6..64")
    w("constexpr int kIptype[] = {%s};" % ", ".join(str(IPTYPE[i]) for i in range(-6, 65)))
    w("")
    w("}  // namespace")
    w("")
    w("Part::Part() {")
    w("  for (const ParticleRow& r : kParticles) {")
    w("    am[r.k] = r.am;")
    w("    ga[r.k] = r.ga;")
    w("    tau[r.k] = r.tau;")
    w("    ich[r.k] = r.ich;")
    w("    ibar[r.k] = r.ibar;")
    w("    isosym[r.k] = r.isosym;")
    w("    ichcon[r.k] = r.ichcon;")
    w("    k1[r.k] = r.k1;")
    w("    k2[r.k] = r.k2;")
    w("    kptoip[r.k] = r.kptoip;")
    w("  }")
    w("  for (int ip = IPLOW; ip <= IPHIGH; ++ip) {")
    w("    iptokp[ip] = ip <= 30 ? ip : kIptokpHigh[ip - 31];")
    w("    iptype[ip] = kIptype[ip - IPLOW];")
    w("  }")
    w("  // the resonance-model numbering is the generator numbering up to 94")
    w("  for (int k = KPLOW; k <= 94; ++k) {")
    w("    kptoia[k] = k;")
    w("    iatokp[k] = k;")
    w("  }")
    w("}")
    w("")
    w("Chpart::Chpart() {")
    w("  for (const ParticleRow& r : kParticles) aname[r.k] = r.name;")
    w("}")
    w("")
    w("Hamcin::Hamcin() {")
    w("  for (const ParticleRow& r : kParticles)")
    w("    if (r.k <= KHMCHI) khmcin[r.k] = r.pdg;")
    w("}")
    w("")
    w("Decayc::Decayc() {")
    w("  for (int n = kLastChannel + 1; n <= MXCHAN; ++n) wt[n] = 1;")
    w("  for (const ChannelRow& c : kChannels) {")
    w("    wt[c.n] = c.wt;")
    w("    for (int j = 1; j <= 3; ++j) nzk(c.n, j) = c.p[j - 1] + 1000 * c.p[j + 2];")
    w("  }")
    w("}")
    w("")
    w("Dcycch::Dcycch() {")
    w('  for (int n = -6; n <= MXCHAN; ++n) zkname[n] = "BLANK";')
    w("  for (const ChannelRow& c : kChannels) zkname[c.n] = c.name;")
    w("}")
    w("")
    w("}  // namespace zqora")
    path = os.path.join(ROOT, "src", "events", "part_data.cpp")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")
    print("wrote %s: %d channels in use (last %d)" % (path, nused, last_used))


if __name__ == "__main__":
    main()
