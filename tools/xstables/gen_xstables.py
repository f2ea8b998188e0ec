#!/usr/bin/env python3
"""Generator of the built-in hadron cross-section tables that are given only
by their telling rows: the 108-point nucleon-proton elastic tables of sinnel
and the six 20 x 10 hadron-nucleus inelastic tables of nizl.

    python3 tools/xstables/gen_xstables.py > src/xsection/xstables_data.cpp

Every telling value is kept exactly. The other values are approximate:

* selapp / selanp: a monotone cubic (Fritsch-Carlson) through the telling
  rows in (T, ln sigma).
* nizl: for every table and reference nucleus the values at the telling
  momenta are anchors. Between anchors the momentum dependence follows the
  optical-limit Glauber absorption cross section of the nucleus,
  2 pi Int b db (1 - exp(-sigma_hN T(b))), with a Woods-Saxon density
  (R = 1.12 A^1/3 - 0.86 A^-1/3 fm, a = 0.54 fm) and the hadron-nucleon
  total cross section sigma_hN of the family (standard values below),
  scaled by a factor that is interpolated in ln p between the anchors and
  held constant beyond the first and the last one. The deuteron column
  follows 2 sigma_hN the same way; the hydrogen column is the hadron-proton
  non-elastic cross section itself (standard values below). The kaon and
  antinucleon nucleus columns take the values of the
  low-momentum scaling of nizl (sigma_hN x bet x A^alph) at 2 GeV/c, so
  that the two paths agree where they meet (below, nizl does not read the
  nucleus columns of these tables); the pion nucleus columns at 0.3 GeV/c are
  those of the low-momentum pion table. At 10000 GeV/c the pion and kaon
  nucleus columns are the nucleon ones times a ratio that is a power law
  in A between the hydrogen and the uranium values.
"""
import math

# ---------------------------------------------------------------- sinnel --
ELGRID = [round(0.02 * i, 10) for i in range(101)] + [2.2, 2.5, 3.0, 3.5, 4.0, 5.0, 10.0]
TELL_T = [0.0, 0.02, 0.04, 0.06, 0.08, 0.1, 0.14, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.2,
          1.4, 1.6, 1.8, 2.0, 2.2, 2.5, 3.0, 3.5, 4.0, 5.0, 10.0]
TELL_PP = [675.0, 155.0, 67.5, 44.2, 32.3, 28.0, 23.7, 22.6, 22.8, 23.5, 24.85, 26.2, 27.0, 27.25,
           26.82, 25.7, 23.2, 20.88, 19.91, 19.01, 18.11, 17.2, 16.3, 15.0, 14.1, 13.4, 12.2, 9.95]
TELL_NP = [1965.0, 475.0, 220.0, 130.0, 91.8, 73.0, 51.8, 40.8, 34.8, 32.75, 30.92, 29.64, 29.3,
           28.55, 27.37, 25.99, 23.55, 22.17, 21.01, 19.81, 18.73, 17.93, 16.75, 14.98, 13.87, 13.28,
           12.15, 9.95]


def pchip(xs, ys, x):
    """Monotone cubic through (xs, ys) at x (Fritsch-Carlson slopes)."""
    n = len(xs)
    h = [xs[i + 1] - xs[i] for i in range(n - 1)]
    d = [(ys[i + 1] - ys[i]) / h[i] for i in range(n - 1)]
    m = [0.0] * n
    m[0], m[-1] = d[0], d[-1]
    for i in range(1, n - 1):
        if d[i - 1] * d[i] <= 0:
            m[i] = 0.0
        else:
            w1, w2 = 2 * h[i] + h[i - 1], h[i] + 2 * h[i - 1]
            m[i] = (w1 + w2) / (w1 / d[i - 1] + w2 / d[i])
    for i in range(n - 1):
        if xs[i] <= x <= xs[i + 1]:
            t = (x - xs[i]) / h[i]
            h00, h10 = 2 * t**3 - 3 * t**2 + 1, t**3 - 2 * t**2 + t
            h01, h11 = -2 * t**3 + 3 * t**2, t**3 - t**2
            return h00 * ys[i] + h10 * h[i] * m[i] + h01 * ys[i + 1] + h11 * h[i] * m[i + 1]
    raise ValueError(x)


def elastic_table(tell):
    logs = [math.log(v) for v in tell]
    out = []
    for t in ELGRID:
        hit = [v for tt, v in zip(TELL_T, tell) if abs(tt - t) < 1e-9]
        out.append(hit[0] if hit else round(math.exp(pchip(TELL_T, logs, t)), 2))
    return out


# ------------------------------------------------------------------ nizl --
P = [0.3, 0.4, 0.5, 0.6, 0.8, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 10.0, 20.0, 50.0, 100.0, 200.0,
     400.0, 1000.0, 10000.0]
A = [1.0079, 2.0141, 9.01, 12.01, 26.98, 55.85, 63.55, 112.4, 207.2, 238.03]
NUCLEI = ["H", "D", "Be", "C", "Al", "Fe", "Cu", "Cd", "Pb", "U"]

# Hadron-nucleon total cross sections (mb) on the grid P: nucleon-nucleon
# (mean of p p and n p, lowered below 1 GeV/c for the Pauli principle in the
# nucleus), pion-nucleon (mean of pi+ p and pi- p), and the kaon and
# antinucleon ones, which up to 10 GeV/c are the low-momentum table of nizl.
SIG_HN = {
    "N": [60, 45, 37, 33, 31, 31, 42, 45, 44, 42.5, 41.5, 41, 40, 39, 38.5, 38.5, 39, 40, 41.5, 50],
    "PI": [140, 70, 32, 30, 40, 45, 38, 31, 29, 28, 27, 26.5, 25.3, 24.5, 24.2, 24.2, 24.5, 25.2,
           26.5, 33],
    "KM": [66.8, 63.6, 40.35, 31.25, 35.1, 44.15, 29.95, 26.55, 24.6, 22.95, 22.75, 22.95, 21.55,
           20.8, 20.4, 20.6, 21.0, 21.6, 22.8, 28.5],
    "KP": [12.5, 14.1, 13.5, 12.75, 13.9, 17.25, 18.45, 18.2, 17.5, 17.7, 17.5, 17.25, 17.4, 17.5,
           18.0, 18.5, 19.1, 19.8, 21.0, 27.0],
    "AP": [280.0, 199.7, 171.1, 154.3, 130.0, 117.4, 100.0, 90.2, 76.7, 68.0, 62.8, 60.7, 56.0, 50.0,
           45.0, 42.5, 41.5, 41.3, 42.5, 51.0],
}
# Hadron-proton non-elastic cross sections (mb) on the grid P: the hydrogen
# columns. The telling values and placeholders replace these where given.
HYDROGEN = {
    "sig": [0.0001, 0.0001, 0.0001, 0.1, 0.5, 4, 16, 22, 26, 27.5, 28.5, 29, 29.7, 30.3, 30.8, 31.2,
            32.0, 33.0, 34.5, 41.2],
    "segp": [0.01, 0.1, 1.0, 3.0, 6.0, 12, 24, 21.5, 21.0, 20.6, 20.3, 20.1, 19.8, 19.6, 19.5, 19.8,
             20.2, 20.8, 22.0, 28.9],
    "seg": [42, 22, 10, 14, 24, 32.5, 22, 24.5, 24, 23.5, 23.0, 22.7, 22, 21.0, 20.2, 20.2, 20.5,
            21.0, 22.2, 28.9],
    "sigkm": [40, 46, 25, 22, 24, 30, 23, 22, 22.0, 21.0, 20.5, 20.2, 19.2, 18.6, 18.0, 17.9, 18.1,
              18.6, 19.8, 28.2],
    "sigkp": [0.001, 0.001, 0.001, 0.001, 0.3, 2.0, 6.5, 8.5, 10.5, 11.5, 12.0, 12.4, 13.7, 14.5, 15.2,
              15.8, 16.5, 17.3, 18.8, 27.5],
    "sigap": [160, 135, 115, 102, 85, 72.4, 62, 57, 51, 48, 46.5, 45.5, 43.5, 41, 38.5, 37.0, 36.0,
              35.5, 36.0, 41.5],
}
FAMILY = {"sig": "N", "segp": "PI", "seg": "PI", "sigkm": "KM", "sigkp": "KP", "sigap": "AP"}

# Telling rows: momentum -> the ten values.
TELL = {
    "sig": {1.0: [4, 46, 153, 190, 352, 611, 680, 1037, 1649, 1832],
            10.0: [29.7, 66, 199, 244, 460, 755, 825, 1213, 1880, 2080],
            10000.0: [41.2, 85, 226, 276, 481, 792, 864, 1280, 1945, 2140]},
    "segp": {1.0: [12, 55, 197, 260, 450, 775, 850, 1220, 1800, 2100]},
    "seg": {1.0: [32.5, 55, 197, 260, 450, 775, 850, 1220, 1800, 2100],
            10.0: [22, 38.8, 164, 205, 370, 634, 700, 1062, 1660, 1800]},
    "sigkm": {10.0: [19.2, 38.8, 146, 182, 341, 598, 660, 1018, 1620, 1800]},
    "sigkp": {10.0: [13.7, 30.3, 119, 150, 287, 515, 570, 900, 1466, 1640]},
    "sigap": {1.0: [72.4, 142, 324, 388, 648, 1024, 1110, 1590, 2338, 2552],
              10.0: [43.5, 77, 272, 325, 540, 849, 921, 1316, 1928, 2103]},
}
# The low-momentum pion table at 0.3 GeV/c (the nucleus columns of seeg).
SEEG_03 = [42, 122, 290, 350, 610, 1000, 1090, 1630, 2500, 2750]
# The segp / seg nucleus columns are the same; the 10 GeV/c row of segp
# takes the seg nuclei.
TELL["segp"][10.0] = [19.8] + TELL["seg"][10.0][1:]
# Uranium at 10000 GeV/c (pion and kaon tables nearly coincide there).
U_10000 = {"segp": 1878, "seg": 1878, "sigkm": 1873, "sigkp": 1868}

# The kaon and antinucleon low-momentum scaling of nizl.
TOTCRS = [[79.4, 76.2, 44.7, 36.5, 33.1, 40.2, 43.4, 51.7, 43.6, 36.9, 31.2, 31.6, 33.5, 30.4, 27.4,
           25.4, 24.5, 24.0, 22.5],
          [54.2, 51.0, 36.0, 26.0, 29.1, 30.0, 30.0, 36.6, 33.0, 29.6, 28.3, 27.0, 26.4, 22.7, 21.8,
           20.5, 21.0, 21.9, 20.6],
          [12.0, 13.7, 13.0, 12.5, 11.2, 12.0, 14.3, 16.0, 17.2, 18.1, 17.9, 18.3, 17.9, 17.6, 17.2,
           17.6, 17.2, 17.0, 17.3],
          [13.0, 14.5, 14.0, 13.0, 14.5, 15.8, 16.9, 18.5, 20.6, 20.9, 20.0, 19.4, 19.0, 18.8, 17.8,
           17.8, 17.8, 17.5, 17.5],
          [280.0, 199.7, 171.1, 154.3, 140.0, 130.0, 116.8, 117.4, 111.6, 109.0, 106.5, 102.8, 100.0,
           90.2, 76.7, 68.0, 62.8, 60.7, 56.0]]
PLAB = [0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.2, 1.3, 1.4, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 10.0]
LOWP = {"sigkm": (0, 1, 1.27, 0.748), "sigkp": (2, 3, 1.22, 0.803), "sigap": (4, 4, 0.9, 0.63)}


def low_momentum_scaling(table, p, a):
    i1, i2, bet, alph = LOWP[table]
    k = PLAB.index(p)
    return (TOTCRS[i1][k] + TOTCRS[i2][k]) / 2 * bet * a**alph


def thickness_profile(a):
    """T(b) on a grid of b (fm), normalised to A nucleons (fm^-2)."""
    r0 = 1.12 * a ** (1 / 3) - 0.86 * a ** (-1 / 3)
    diff = 0.54

    def rho(r):
        return 1.0 / (1.0 + math.exp((r - r0) / diff))

    dz = 0.05
    zs = [dz * (i + 0.5) for i in range(int(20 / dz))]
    norm = sum(4 * math.pi * z * z * rho(z) * dz for z in zs)
    bs = [0.05 * (i + 0.5) for i in range(int(r0 / 0.05) + 200)]
    tb = [2 * sum(rho(math.hypot(b, z)) * dz for z in zs) * a / norm for b in bs]
    return bs, tb


PROFILES = {}


def glauber(a, sigma_mb):
    if a not in PROFILES:
        PROFILES[a] = thickness_profile(a)
    bs, tb = PROFILES[a]
    s = sigma_mb / 10.0
    return 10.0 * sum(2 * math.pi * b * 0.05 * (1 - math.exp(-s * t)) for b, t in zip(bs, tb))


def shape(table, j, k):
    sig = SIG_HN[FAMILY[table]][k]
    if j == 1:
        return 2 * sig
    return glauber(A[j], sig)


def anchors(table, j):
    """(momentum index, value) pairs fixing column j of a table."""
    pts = {}
    for p, row in TELL[table].items():
        pts[P.index(p)] = row[j]
    if table in ("segp", "seg"):
        pts[0] = SEEG_03[j] if j > 0 else HYDROGEN[table][0]
    if table in LOWP and j > 0:
        pts[P.index(2.0)] = low_momentum_scaling(table, 2.0, A[j])
    if 10000.0 not in TELL[table] and j > 0:
        if table == "sigap":
            pts[19] = TELL["sig"][10000.0][j]
        else:
            rh = HYDROGEN[table][19] / TELL["sig"][10000.0][0]
            ru = U_10000[table] / TELL["sig"][10000.0][9]
            r = rh * (A[j] / A[0]) ** (math.log(ru / rh) / math.log(A[9] / A[0]))
            pts[19] = U_10000[table] if j == 9 else r * TELL["sig"][10000.0][j]
    return sorted(pts.items())


def column(table, j):
    if j == 0:
        col = list(HYDROGEN[table])
        for p, row in TELL[table].items():
            col[P.index(p)] = row[0]
        return col
    anc = anchors(table, j)
    ratio = [(k, v / shape(table, j, k)) for k, v in anc]
    out = []
    for k in range(20):
        given = [v for kk, v in anc if kk == k]
        if given:
            out.append(given[0])
            continue
        lp = math.log(P[k])
        if k < ratio[0][0]:
            c = ratio[0][1]
        elif k > ratio[-1][0]:
            c = ratio[-1][1]
        else:
            for (k0, c0), (k1, c1) in zip(ratio, ratio[1:]):
                if k0 < k < k1:
                    l0, l1 = math.log(P[k0]), math.log(P[k1])
                    c = c0 + (c1 - c0) * (lp - l0) / (l1 - l0)
        out.append(c * shape(table, j, k))
    return out


def sig4(v):
    if v == 0 or abs(v) >= 1000:
        return f"{round(v, 1):g}"
    return f"{float(f'{v:.4g}'):g}"


def emit_rows(name, values, per_line, comment):
    print(f"// {comment}")
    print(f"const double {name}[{len(values)}] = {{")
    for i in range(0, len(values), per_line):
        print("    " + ", ".join(sig4(v) if not isinstance(v, str) else v for v in values[i:i + per_line]) + ",")
    print("};")


def main():
    print("// Built-in hadron cross-section tables given only by their telling rows,")
    print("// completed by tools/xstables/gen_xstables.py (which says how; the values")
    print("// that are not telling rows are approximate). Do not edit: rerun it.")
    print('#include "xsection/xstables.h"')
    print()
    print("namespace zqora {")
    print("namespace xstables {")
    print()
    emit_rows("selapp", elastic_table(TELL_PP), 10, "p p elastic on the sinnel grid (mb)")
    emit_rows("selanp", elastic_table(TELL_NP), 10, "n p elastic on the sinnel grid (mb)")
    print()
    for table in ["sig", "segp", "seg", "sigkm", "sigkp", "sigap"]:
        cols = [column(table, j) for j in range(10)]
        print(f"// nizl: {table}, momentum point k (row) by reference nucleus "
              f"({', '.join(NUCLEI)}), mb")
        print(f"const double {table}[20][10] = {{")
        for k in range(20):
            print("    {" + ", ".join(sig4(cols[j][k]) for j in range(10)) + f"}},  // {P[k]:g}")
        print("};")
    print()
    print("}  // namespace xstables")
    print("}  // namespace zqora")


if __name__ == "__main__":
    main()
