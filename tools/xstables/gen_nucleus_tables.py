#!/usr/bin/env python3
"""Generator of the built-in hadron-nucleus and nucleus-nucleus tables that
are given only by a few telling values: the elastic tables of sigelh, the
pion-nucleus tables of spitnw, the antinucleon-nucleus tables of sancat and
the high-energy nucleus-nucleus table of dpmxs.

    /usr/bin/python3 tools/xstables/gen_nucleus_tables.py > src/xsection/nucleus_tables_data.cpp

Every telling value is kept exactly. The other values are approximate:

* sigelh (nucleon and pion elastic on nine nuclei): for each nucleus the
  values at the telling momenta are anchors; between them the momentum
  dependence follows the optical-limit Glauber elastic cross section
  2 pi Int b db (1 - exp(-sigma T(b) / 2))^2 of the nucleus (Woods-Saxon
  density, R = 1.12 A^1/3 - 0.86 A^-1/3 fm, a = 0.54 fm) for the in-medium
  nucleon-nucleon or pion-nucleon cross section below, scaled by a factor
  interpolated in ln p between the anchors.
* spitnw (pion reaction and elastic on twenty nuclei, 0 to 1000 GeV): the
  same optical-limit reaction and elastic cross sections for an in-medium
  pion-nucleon cross section with the Delta(1232) peak near 0.165 GeV
  kinetic energy, times a Coulomb factor (1 - B/T for the positive pion, with
  0.8 B for the reaction, and 1 + |B|/T for the negative pion, B =
  Z e^2 / (1.12 A^1/3 fm)); the model is taken as it stands between 0.08 and
  0.5 GeV, scaled below by a factor interpolated in ln T up to its value at
  0.01 GeV (the telling values of carbon and lead, interpolated in ln A
  between them), and joined above by a factor interpolated in ln T to the
  values of nizl (reaction) and sigelh (elastic) that the grid holds from
  2 GeV on. Beyond 10 GeV the elastic values follow the sigelh value at
  10 GeV/c times a factor interpolated in ln T up to the telling ratio of
  lead at 1000 GeV; at 1000 GeV the reaction values of carbon and lead are
  the telling ones and the others the nizl values times a ratio interpolated
  in ln A between those two.
* sancat (antiproton and antineutron reaction and elastic on 22 nuclei,
  0.001 to 1e7 GeV): on carbon and uranium the antineutron reaction cross
  section is a slowly rising geometric term plus a multiple of the
  antiproton-proton annihilation cross section of the hadron-nucleon module,
  the antiproton one that times the Coulomb focusing 1 + B/(T + B); the two
  coefficients of each nucleus are fixed by its telling values at 0.001 and
  1e7 GeV. Every other nucleus follows a power law in A through carbon and
  uranium. Elastic = reaction times the elastic-to-inelastic ratio of the
  sigelh ratio table at the effective cross section of the antiproton-proton
  total (held within the table).
* dpmxs (37 x 37 pairs of reference mass numbers): the telling shapes and
  pairs are kept; the other shapes and pairs are least-squares fits, over
  sqrt(s) = 3 GeV to 3e5 GeV, of the Glauber-type nucleus-nucleus reaction
  cross section 10 pi r0^2 (A_P^1/3 + A_T^1/3 - delta)^2 with r0 and
  delta = d0 + d1 (A_P^-1/3 + A_T^-1/3) + d2 (A_P A_T)^-1/3 fitted to the
  telling pairs at sqrt(s) = 6 GeV (within 5 per cent of each; a factor
  interpolated in ln A along the nucleon line and along the diagonal takes
  it through them), its square root rising with that of the nucleon-nucleon
  inelastic cross section (the telling shape of nucleon on nucleon) times a
  factor that grows from 1 for two nucleons to about 1.9 for heavy pairs,
  as the telling shapes of carbon and of A = 246 show. A shape that no
  telling pair fixes is the relative energy dependence of the middle pair
  of its band; a shape with a telling pair is that pair's curve, scaled through the pair's
  offset at sqrt(s) = 6 GeV.
"""
import math
import os
import sys

# numpy's AVX-512 loops round exp, log, tanh and powers differently in the last
# bit from its AVX2 loops, which wrote the committed files: the output must
# not depend on the machine, so the AVX-512 loops stay off (set before numpy
# is first imported).
os.environ["NPY_DISABLE_CPU_FEATURES"] = "AVX512F AVX512CD AVX512_SKX AVX512_CLX AVX512_CNL AVX512_ICL"

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_xstables as gx  # noqa: E402

MPI = 0.13957
MN = 0.93891897
HBARC = 0.197327053


def momentum(t, m):
    return math.sqrt(t * (t + 2.0 * m))


# --------------------------------------------------------------- Glauber --
PROFILES = {}


def profile(a):
    if a not in PROFILES:
        r0 = 1.12 * a ** (1 / 3) - 0.86 * a ** (-1 / 3)
        diff = 0.54
        dz = 0.05
        zs = dz * (np.arange(int(20 / dz)) + 0.5)
        norm = np.sum(4 * math.pi * zs * zs / (1 + np.exp((zs - r0) / diff)) * dz)
        bs = 0.05 * (np.arange(int(r0 / 0.05) + 200) + 0.5)
        rr = np.hypot(bs[:, None], zs[None, :])
        tb = 2 * np.sum(1 / (1 + np.exp((rr - r0) / diff)), axis=1) * dz * a / norm
        PROFILES[a] = (bs, tb)
    return PROFILES[a]


def glauber_reaction(a, sigma_mb):
    bs, tb = profile(a)
    return 10.0 * float(np.sum(2 * math.pi * bs * 0.05 * (1 - np.exp(-sigma_mb / 10.0 * tb))))


def glauber_elastic(a, sigma_mb):
    bs, tb = profile(a)
    return 10.0 * float(np.sum(2 * math.pi * bs * 0.05 * (1 - np.exp(-sigma_mb / 20.0 * tb)) ** 2))


def ratio_curve(xs, anchors):
    """Factor at each x (ln scale) interpolated between (x, factor) anchors,
    held constant beyond the first and the last."""
    anchors = sorted(anchors)
    out = []
    for x in xs:
        if x <= anchors[0][0]:
            out.append(anchors[0][1])
        elif x >= anchors[-1][0]:
            out.append(anchors[-1][1])
        else:
            for (x0, c0), (x1, c1) in zip(anchors, anchors[1:]):
                if x0 <= x <= x1:
                    out.append(c0 + (c1 - c0) * (math.log(x) - math.log(x0)) / (math.log(x1) - math.log(x0)))
                    break
    return out


# ---------------------------------------------------------------- sigelh --
SH_P = [0.13, 0.19, 0.25, 0.3, 0.4, 0.5, 0.6, 0.8, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 10.0]
SH_A = [9.0, 12.0, 27.0, 47.9, 55.9, 63.5, 112.4, 207.2, 238.1]
SH_SIG_TELL = {0.3: [485, 680, 1200, 1658, 1730, 1875, 2040, 2340, 2680],
               1.0: [78, 87, 200, 356, 412, 450, 760, 1230, 1450],
               10.0: [79, 101, 228, 384, 475, 525, 800, 1320, 1540]}
SH_SEG_TELL = {0.13: [24, 21, 56, 100, 75, 125, 300, 550, 540],
               0.3: [256, 280, 574, 880, 990, 1100, 1550, 2350, 2560],
               10.0: [41, 64, 155, 262, 303, 355, 570, 1065, 1200]}


def sigma_nn(p):
    """In-medium nucleon-nucleon cross section (mb) at momentum p: the
    nucleon curve of the nizl generator, linear in ln p."""
    ps, vs = gx.P, gx.SIG_HN["N"]
    if p <= ps[0]:
        return vs[0]
    for p0, p1, v0, v1 in zip(ps, ps[1:], vs, vs[1:]):
        if p <= p1:
            return v0 + (v1 - v0) * math.log(p / p0) / math.log(p1 / p0)
    return vs[-1]


def sigma_pin(t):
    """In-medium pion-nucleon cross section (mb) at kinetic energy t (GeV):
    the Delta(1232) peak, shifted and broadened in the nucleus, a background
    rising to the high-energy value and a low-energy absorption term."""
    res = 125.0 * 0.065 ** 2 / ((t - 0.165) ** 2 + 0.065 ** 2)
    res *= min(1.0, (t / 0.165) ** 1.5) if t < 0.165 else 1.0
    bg = 27.0 * t * t / (t * t + 0.35 ** 2)
    return res + bg + 8.0 * math.exp(-t / 0.05)


def pion_shape_elastic(a, p):
    t = math.sqrt(p * p + MPI * MPI) - MPI
    return glauber_elastic(a, sigma_pin(t))


def sigelh_tables():
    sig = []
    for j in range(len(SH_A)):
        ps = sorted(SH_SIG_TELL)
        lv = [math.log(SH_SIG_TELL[p][j]) for p in ps]
        col = []
        for p in SH_P[3:]:
            col.append(SH_SIG_TELL[p][j] if p in SH_SIG_TELL else math.exp(gx.pchip([math.log(x) for x in ps], lv,
                                                                                     math.log(p))))
        sig.append(col)
    seg = []
    for j, a in enumerate(SH_A):
        shape = [pion_shape_elastic(a, p) for p in SH_P]
        anchors = [(p, SH_SEG_TELL[p][j] / shape[SH_P.index(p)]) for p in SH_SEG_TELL]
        anchors.append((1.0, anchors[-1][1]))  # the 10 GeV/c factor from 1 GeV/c on
        fac = ratio_curve(SH_P, anchors)
        col = []
        for k, p in enumerate(SH_P):
            col.append(SH_SEG_TELL[p][j] if p in SH_SEG_TELL else fac[k] * shape[k])
        seg.append(col)
    # Rounded as they are written, so that the joins below see the
    # compiled values.
    sig = [[rnd(v) for v in col] for col in sig]
    seg = [[rnd(v) for v in col] for col in seg]
    return sig, seg


def sigelh_low(seg, aa, q):
    """The pion value of sigelh at q <= 10 GeV/c (seg[j][k])."""
    k = next((i for i, p in enumerate(SH_P) if p >= q), len(SH_P) - 1)
    j = max(0, min(7, max([i for i, a in enumerate(SH_A) if a < aa], default=0)))

    def s(kk):
        lo, hi = seg[j][kk], seg[j + 1][kk]
        return lo * (aa / SH_A[j]) ** (math.log(hi / lo) / math.log(SH_A[j + 1] / SH_A[j]))

    if k == 0:
        return s(0)
    return s(k) + (s(k - 1) - s(k)) * (q - SH_P[k]) / (SH_P[k - 1] - SH_P[k])


# --------------------------------------------------------------- nizl --
NIZL = {}


def nizl_columns(table):
    if table not in NIZL:
        NIZL[table] = [[float(gx.sig4(v)) for v in gx.column(table, j)] for j in range(10)]
    return NIZL[table]


def nizl_main(table, aa, p):
    """nizl's main-table value on aa >= 2 at 0.3 < p < 10000 GeV/c."""
    t = nizl_columns(table)
    k = next((i for i, pp in enumerate(gx.P) if p <= pp), 19)
    j = max([i for i in range(9) if gx.A[i] < aa], default=0)

    def s(kk):
        lo, hi = t[j][kk], t[j + 1][kk]
        return lo * (aa / gx.A[j]) ** (math.log(hi / lo) / math.log(gx.A[j + 1] / gx.A[j]))

    if k == 0:
        return s(0)
    return s(k) + (p - gx.P[k]) * (s(k - 1) - s(k)) / (gx.P[k - 1] - gx.P[k])


# ----------------------------------------------------------------- pions --
PI_E = [0.0] + [round(0.01 * i, 10) for i in range(1, 21)] + [0.22, 0.24, 0.26, 0.28, 0.3, 0.35, 0.4, 0.45,
                                                             0.5, 0.55, 0.6, 0.7, 0.8, 0.9, 1.0, 2.0, 3.0, 5.0,
                                                             10.0, 20.0, 50.0, 100.0, 500.0, 1000.0]
PI_NUC = [("He", 2, 4.0026), ("Be", 4, 9.0122), ("C", 6, 12.01), ("N", 7, 14.007), ("O", 8, 15.999),
          ("Na", 11, 22.9898), ("Al", 13, 26.982), ("S", 16, 32.06), ("Ca", 20, 40.08), ("Fe", 26, 55.85),
          ("Cu", 29, 63.55), ("Br", 35, 79.904), ("Mo", 42, 95.94), ("Cd", 48, 112.41), ("Sn", 50, 118.71),
          ("Ba", 56, 137.34), ("Gd", 64, 157.25), ("W", 74, 183.85), ("Pb", 82, 207.2), ("U", 92, 238.03)]
# Telling values: (kind, charge index 0 pi+ / 1 pi-, nucleus, energy) -> mb.
PI_TELL = {("r", 0, "C", 0.01): 37.2, ("r", 1, "C", 0.01): 73.2, ("r", 0, "C", 1000.0): 196.0,
           ("r", 1, "C", 1000.0): 196.0, ("r", 0, "Pb", 0.01): 0.0, ("r", 1, "Pb", 0.01): 1754.8,
           ("r", 0, "Pb", 1000.0): 1639.3, ("r", 1, "Pb", 1000.0): 1639.3, ("e", 0, "Pb", 0.01): 0.0,
           ("e", 1, "Pb", 0.01): 2975.7, ("e", 0, "Pb", 1000.0): 1040.8, ("e", 1, "Pb", 1000.0): 1043.0}


def barrier(z, a):
    return z * 0.0014399651731164017 / (1.12 * a ** (1 / 3))


def coulomb(kind, q, z, a, t):
    b = barrier(z, a)
    if q == 0:
        if kind == "r":
            b *= 0.8
        return max(0.0, 1.0 - b / t)
    return 1.0 + b / t


def pion_model(kind, q, z, a, t):
    s = sigma_pin(t)
    g = glauber_reaction(a, s) if kind == "r" else glauber_elastic(a, s)
    return g * coulomb(kind, q, z, a, t)


def pion_join(kind, q, a, t, seg):
    """The high-energy value the table meets at t >= 2 GeV."""
    p = momentum(t, MPI)
    if kind == "r":
        return nizl_main("segp" if q == 0 else "seg", a, p)
    if p <= 10.0:
        return sigelh_low(seg, a, p)
    # Beyond 10 GeV/c: the 10 GeV/c value times a factor rising in ln t to
    # the telling ratio of lead at 1000 GeV.
    r1000 = PI_TELL[("e", q, "Pb", 1000.0)] / sigelh_low(seg, 207.2, 10.0)
    f = 1.0 + (r1000 - 1.0) * math.log(t / 10.0) / math.log(100.0)
    return sigelh_low(seg, a, 10.0) * f


def pion_low_factor(kind, q, name, a, z):
    """The scale factor at 0.01 GeV: telling values of carbon and lead,
    interpolated in ln A between them (held beyond)."""
    def factor(nm, aa, zz, qq):
        v = PI_TELL.get((kind, qq, nm, 0.01))
        m = pion_model(kind, qq, zz, aa, 0.01)
        return v / m if v is not None and v > 0 and m > 0 else None

    fc = factor("C", 12.01, 6, q)
    fp = factor("Pb", 207.2, 82, q)
    if fc is None and fp is None:  # the other charge's factors
        fc = factor("C", 12.01, 6, 1 - q)
        fp = factor("Pb", 207.2, 82, 1 - q)
    if fc is None:
        return fp
    if fp is None:
        return fc
    x = (math.log(a) - math.log(12.01)) / (math.log(207.2) - math.log(12.01))
    x = min(max(x, 0.0), 1.0)
    return fc + (fp - fc) * x


def pion_tables(seg):
    out = {}
    for kind in ("r", "e"):
        for q in (0, 1):
            rows = []
            for name, z, a in PI_NUC:
                model = [pion_model(kind, q, z, a, t) if t > 0 else 0.0 for t in PI_E]
                c_low = pion_low_factor(kind, q, name, a, z)
                c_high = pion_join(kind, q, a, 2.0, seg) / model[PI_E.index(2.0)]
                fac = ratio_curve(PI_E[1:], [(0.01, c_low), (0.08, 1.0), (0.5, 1.0), (2.0, c_high)])
                row = [0.0]
                for t, m, c in zip(PI_E[1:], model[1:], fac):
                    tell = PI_TELL.get((kind, q, name, t))
                    if tell is not None:
                        row.append(tell)
                    elif t >= 2.0:
                        row.append(pion_join(kind, q, a, t, seg))
                    else:
                        row.append(c * m)
                rows.append(row)
            if kind == "r":  # the reaction at 1000 GeV: carbon and lead told
                rc = PI_TELL[("r", q, "C", 1000.0)] / pion_join("r", q, 12.01, 1000.0, seg)
                rp = PI_TELL[("r", q, "Pb", 1000.0)] / pion_join("r", q, 207.2, 1000.0, seg)
                for (name, z, a), row in zip(PI_NUC, rows):
                    if name in ("C", "Pb"):
                        continue
                    x = min(max((math.log(a) - math.log(12.01)) / (math.log(207.2) - math.log(12.01)), 0.0), 1.0)
                    row[-1] = pion_join("r", q, a, 1000.0, seg) * (rc + (rp - rc) * x)
            out[(kind, q)] = rows
    return out


# ---------------------------------------------------------- antinucleons --
AN_E = ([0.001] + [round(0.01 * i, 10) for i in range(1, 21)] + [0.22, 0.24, 0.26, 0.28, 0.3, 0.35, 0.4, 0.45, 0.5,
                                                                 0.55, 0.6, 0.7, 0.8, 0.9, 1.0, 2.0, 3.0, 5.0, 10.0,
                                                                 20.0, 50.0]
        + [float(f"{10 ** (2 + 0.5 * i):.6g}") for i in range(11)])
AN_NUC = [("2H", 1, 2.0), ("3H", 1, 3.0)] + PI_NUC
AN_TELL = {("C", 0.001): 1460.4, ("C", 1e7): 351.0, ("U", 0.001): 22649.8, ("U", 1e7): 2274.7}
MP = 0.93827231


def cx_fit(p):
    if p < 0.8:
        return 20.6 - 14.5 * p
    if p < 2.93:
        return 7.5 / p - 0.39
    return 18.8 * p ** -2.01


def sigma_annihilation(p):
    """Antiproton-proton annihilation cross section (mb) of the hadron-nucleon
    module: the reaction minus the charge exchange below 0.778 GeV/c, the
    power law above."""
    if p > 0.778:
        return 63.96 * p ** -0.71 + 0.537
    lp = math.log(p)
    return 38.0 * p ** -0.96 + 38.0 - 0.169 * lp * lp - cx_fit(p)


def geometric_rise(p):
    """Slow rise of the geometric term, 1 at 1e7 GeV/c, held below 5 GeV/c."""
    return 1.0 - 0.014 * math.log(1e7 / max(p, 5.0))


def an_barrier(z, a):
    return z * 0.0014399651731164017 / (1.12 * a ** (1 / 3))


def an_reference(name, z, a):
    """(geometric coefficient, annihilation coefficient) of C or U."""
    rows = []
    for t in (0.001, 1e7):
        p = momentum(t, MP)
        b = an_barrier(z, a)
        focus = 1.0 + b / (t + b)
        rows.append(([geometric_rise(p) * focus, sigma_annihilation(p) * focus], AN_TELL[(name, t)]))
    m = np.array([r[0] for r in rows])
    v = np.array([r[1] for r in rows])
    return np.linalg.solve(m, v)


def an_reaction(ref, z, a, t, charged):
    g, b = ref
    p = momentum(t, MP)
    s = g * geometric_rise(p) + b * sigma_annihilation(p)
    if charged:
        bb = an_barrier(z, a)
        s *= 1.0 + bb / (t + bb)
    return s


REA = [[0.2, 0.23, 0.27, 0.3, 0.35, 0.4, 0.47, 0.55, 0.6],
       [0.22, 0.26, 0.31, 0.35, 0.4, 0.45, 0.51, 0.59, 0.63],
       [0.24, 0.29, 0.36, 0.42, 0.5, 0.56, 0.6, 0.66, 0.68],
       [0.26, 0.32, 0.42, 0.49, 0.58, 0.63, 0.66, 0.71, 0.72],
       [0.27, 0.33, 0.44, 0.51, 0.61, 0.65, 0.68, 0.72, 0.74],
       [0.28, 0.35, 0.46, 0.53, 0.63, 0.66, 0.69, 0.73, 0.745],
       [0.35, 0.42, 0.53, 0.62, 0.69, 0.72, 0.74, 0.77, 0.78],
       [0.42, 0.51, 0.62, 0.69, 0.75, 0.77, 0.79, 0.81, 0.82],
       [0.44, 0.53, 0.64, 0.7, 0.76, 0.78, 0.8, 0.81, 0.82]]
STOT = [15, 20, 30, 40, 60, 80, 100, 150, 200]


def elastic_ratio(a, stot):
    """Elastic-to-inelastic ratio of sigelh, held within its grid."""
    s = min(max(stot, STOT[0]), STOT[-1])
    aa = min(max(a, SH_A[0]), SH_A[-1])
    j = max(0, min(7, max([i for i, x in enumerate(SH_A) if x < aa], default=0)))
    m = max(0, min(7, max([i for i, x in enumerate(STOT) if x < s], default=0)))

    def at(jj):
        return REA[jj][m] + (REA[jj][m + 1] - REA[jj][m]) * (s - STOT[m]) / (STOT[m + 1] - STOT[m])

    return at(j) + (at(j + 1) - at(j)) * (aa - SH_A[j]) / (SH_A[j + 1] - SH_A[j])


def pbar_p_total(p):
    return 40.0 + 1.5 * sigma_annihilation(p)


def effective_total(a, s):
    return s * (4 / s + 1.1 + (0.02 / 7) * a ** (1 / 3) * (40 - s) + 0.02 * max(s - 30, 0.0))


def antinucleon_tables():
    ref_c = an_reference("C", 6, 12.01)
    ref_u = an_reference("U", 92, 238.03)
    reac, elas = {}, {}
    for kind, charged in ((0, True), (1, False)):
        rr, ee = [], []
        for name, z, a in AN_NUC:
            rrow, erow = [], []
            for t in AN_E:
                sc = an_reaction(ref_c, 6, 12.01, t, charged)
                su = an_reaction(ref_u, 92, 238.03, t, charged)
                s = sc * (a / 12.01) ** (math.log(su / sc) / math.log(238.03 / 12.01))
                if kind == 0 and (name, t) in AN_TELL:
                    s = AN_TELL[(name, t)]
                p = momentum(t, MP)
                rrow.append(s)
                erow.append(s * elastic_ratio(a, effective_total(a, pbar_p_total(p))))
            rr.append(rrow)
            ee.append(erow)
        reac[kind], elas[kind] = rr, ee
    return reac, elas


# ----------------------------------------------------------------- dpmxs --
REF_A = [246, 225, 205, 186, 168, 151, 135, 120, 106, 93, 81, 70, 60, 51, 43, 36, 30, 25, 21, 18] + list(range(17, 0, -1))
X_FIT = np.linspace(math.log10(3.0), math.log10(3e5), 120)
X_REF = math.log10(6.0)
SHAPE_TELL = {1: [0.08167670944, -0.2217893991, 0.1805090518, -0.03113210362, 0.001889443385],
              21: [0.1064459754, -0.277774707, 0.2069186795, -0.03582335387, 0.002172203264],
              54: [0.1020034649, -0.2320826321, 0.1416565494, -0.01771873338, 0.0007506536145]}
# Telling pairs: (target A, projectile A) -> (shape, offset, scale).
PAIR_TELL = {(246, 246): (1, 7827.416, 1487.318), (12, 12): (21, 831.6586, 505.9972),
             (4, 4): (39, 285.1585, 343.6469), (2, 2): (48, 104.651, 224.1011), (1, 1): (54, 30.5585, 92.3273),
             (1, 12): (33, 235.2414, 306.3112), (1, 246): (31, 1947.165, 808.4424)}


def poly(c, x):
    return c[0] + c[1] * x + c[2] * x * x + c[3] * x ** 3 + c[4] * x ** 4


def shape_number(g1, g2):
    """Shape of the group pair g1 >= g2."""
    if g1 <= 29:
        b, c = g1 // 5, g2 // 5
        return b * (b + 1) // 2 + c + 1
    if g1 <= 34:
        if g2 <= 24:
            return 22 + g2 // 5
        if g2 <= 30:
            return 27
        # groups 31..34 among themselves: 34..43
        i, k = g1 - 31, g2 - 31
        return 34 + i * (i + 1) // 2 + k
    base = 28 if g1 == 35 else 31
    if g2 <= 9:
        return base
    if g2 <= 19:
        return base + 1
    if g2 <= 30:
        return base + 2
    return (44 if g1 == 35 else 49) + (g2 - 31)


def sigma_nn_inel(x):
    c = SHAPE_TELL[54]
    return 30.5585 + 92.3273 * poly(c, x)


def dpm_features(at, ap):
    xt, xp = at ** (-1 / 3), ap ** (-1 / 3)
    return [1.0, xt + xp, xt * xp]


def dpm_geometry():
    """r0 and the coefficients of delta = d0 + d1 (A_P^-1/3 + A_T^-1/3) +
    d2 A_P^-1/3 A_T^-1/3 in 10 pi r0^2 (A_P^1/3 + A_T^1/3 - delta)^2, fitted
    to the telling pairs at sqrt(s) = 6 GeV (least squares in ln sigma)."""
    pts = []
    for (at, ap), (n, off, sc) in PAIR_TELL.items():
        y = off + sc * poly(SHAPE_TELL[n], X_REF) if n in SHAPE_TELL else off
        pts.append((at, ap, y))
    best = None
    for r0 in np.linspace(1.0, 1.6, 601):
        k = math.sqrt(10 * math.pi) * r0
        rows = [dpm_features(at, ap) for at, ap, _ in pts]
        vals = [at ** (1 / 3) + ap ** (1 / 3) - math.sqrt(y) / k for at, ap, y in pts]
        sol, *_ = np.linalg.lstsq(np.array(rows), np.array(vals), rcond=None)
        err = 0.0
        for (at, ap, y), row in zip(pts, rows):
            s = at ** (1 / 3) + ap ** (1 / 3) - float(np.dot(row, sol))
            err += math.log(10 * math.pi * r0 * r0 * s * s / y) ** 2
        if best is None or err < best[0]:
            best = (err, r0, [float(v) for v in sol])
    return best[1], best[2]


GEOM = None


def dpm_geometric(at, ap):
    global GEOM
    if GEOM is None:
        GEOM = dpm_geometry()
    r0, d = GEOM
    s = at ** (1 / 3) + ap ** (1 / 3)
    return math.sqrt(10 * math.pi) * r0 * (s - float(np.dot(dpm_features(at, ap), d)))


def interpolate_ln(pts, a):
    """Linear in ln a through (a, value) points, held beyond."""
    pts = sorted(pts)
    if a <= pts[0][0]:
        return pts[0][1]
    for (a0, v0), (a1, v1) in zip(pts, pts[1:]):
        if a <= a1:
            return v0 + (v1 - v0) * math.log(a / a0) / math.log(a1 / a0)
    return pts[-1][1]


def dpm_correction(at, ap):
    """Factor that takes the fitted formula through the telling pairs: along
    the nucleon line by the heavier partner, elsewhere along the diagonal by
    the geometric mean of the two mass numbers (linear in ln A)."""
    lo, hi = min(at, ap), max(at, ap)
    line = [(b, c) for (a, b), c in TELL_RATIO.items() if a == 1] if lo == 1 else \
        [(a, c) for (a, b), c in TELL_RATIO.items() if a == b and a > 1]
    return interpolate_ln(line, hi if lo == 1 else math.sqrt(lo * hi))


def dpm_model(at, ap, x):
    """The Glauber-type reaction cross section (mb) of the pair at x =
    log10 sqrt(s)."""
    s = at ** (1 / 3) + ap ** (1 / 3)
    root = dpm_geometric(at, ap) * math.sqrt(dpm_correction(at, ap))
    c = 1.0 + 0.9 * (1.0 - math.exp(-(s - 2.0) / 0.8))
    root += c * (math.sqrt(sigma_nn_inel(x)) - math.sqrt(sigma_nn_inel(X_REF)))
    return root * root


def telling_ratios():
    out = {}
    for (at, ap), (n, off, sc) in PAIR_TELL.items():
        y = off + sc * poly(SHAPE_TELL[n], X_REF) if n in SHAPE_TELL else off
        out[(min(at, ap), max(at, ap))] = y / dpm_geometric(at, ap) ** 2
    return out


TELL_RATIO = {}


def fit_shape(ys):
    """Quartic in x through the curve ys on X_FIT (least squares)."""
    m = np.vstack([X_FIT ** k for k in range(5)]).T
    sol, *_ = np.linalg.lstsq(m, np.array(ys), rcond=None)
    return [float(v) for v in sol]


def dpm_tables():
    TELL_RATIO.update(telling_ratios())
    ng = len(REF_A)
    pairs = [(g1, g2) for g1 in range(ng) for g2 in range(g1 + 1)]
    members = {}
    for g1, g2 in pairs:
        members.setdefault(shape_number(g1, g2), []).append((g1, g2))
    assert sorted(members) == list(range(1, 55))
    tell_by_groups = {(REF_A.index(at), REF_A.index(ap)): v for (at, ap), v in PAIR_TELL.items()}
    shapes = {}
    for n, mem in members.items():
        if n in SHAPE_TELL:
            shapes[n] = SHAPE_TELL[n]
            continue
        told = [(g, tell_by_groups[g]) for g in mem if g in tell_by_groups]
        if told:
            # The pair's model curve through its offset at sqrt(s) = 6 GeV.
            (g1, g2), (_, off, sc) = told[0]
            f = off / dpm_model(REF_A[g1], REF_A[g2], X_REF)
            ys = [(dpm_model(REF_A[g1], REF_A[g2], x) * f - off) / sc for x in X_FIT]
        else:
            g1, g2 = mem[len(mem) // 2]
            y0 = dpm_model(REF_A[g1], REF_A[g2], X_REF)
            ys = [dpm_model(REF_A[g1], REF_A[g2], x) / y0 - 1.0 for x in X_FIT]
        shapes[n] = [float(f"{v:.10g}") for v in fit_shape(ys)]
    mblock = [[0] * ng for _ in range(ng)]
    zero = [[0.0] * ng for _ in range(ng)]
    slope = [[0.0] * ng for _ in range(ng)]
    for g1, g2 in pairs:
        n = shape_number(g1, g2)
        mblock[g1][g2] = n
        if (g1, g2) in tell_by_groups:
            _, zero[g1][g2], slope[g1][g2] = tell_by_groups[(g1, g2)]
            continue
        yv = np.array([poly(shapes[n], x) for x in X_FIT])
        sv = np.array([dpm_model(REF_A[g1], REF_A[g2], x) for x in X_FIT])
        m = np.vstack([np.ones_like(yv), yv]).T
        sol, *_ = np.linalg.lstsq(m, sv, rcond=None)
        zero[g1][g2] = float(f"{sol[0]:.7g}")
        slope[g1][g2] = float(f"{sol[1]:.7g}")
    return shapes, mblock, zero, slope


# ----------------------------------------------------------------- output --
def rnd(v):
    """Four significant digits, one decimal from 1000 on."""
    if v == 0:
        return 0.0
    if abs(v) >= 1000:
        return round(v, 1)
    return float(f"{v:.4g}")


def fmt(v):
    return f"{v:.10g}"


def emit_rows(rows, per_line, indent):
    for head, vals in rows:
        print(f"{indent}{{  // {head}")
        for i in range(0, len(vals), per_line):
            print(f"{indent}    " + ", ".join(vals[i:i + per_line]) + ",")
        print(f"{indent}}},")


def emit_matrix(name, decl, rows, comment, per_line=10):
    print(f"// {comment}")
    print(f"const {decl} = {{")
    emit_rows(rows, per_line, "    ")
    print("};")
    print()


def emit_cube(decl, groups, comment, per_line=10):
    """A table of three indices: groups of rows."""
    print(f"// {comment}")
    print(f"const {decl} = {{")
    for head, rows in groups:
        print(f"    {{  // {head}")
        emit_rows(rows, per_line, "        ")
        print("    },")
    print("};")
    print()


def main():
    sig, seg = sigelh_tables()
    pions = pion_tables(seg)
    areac, aelas = antinucleon_tables()
    shapes, mblock, zero, slope = dpm_tables()

    print("// Built-in hadron-nucleus and nucleus-nucleus tables given only by their")
    print("// telling values, completed by tools/xstables/gen_nucleus_tables.py (which")
    print("// says how; the values that are not telling values are approximate). Do not")
    print("// edit: rerun it.")
    print('#include "xsection/nucleus_tables.h"')
    print()
    print("namespace zqora {")
    print("namespace nuctables {")
    print()
    emit_matrix("sigelh_sig", "double sigelh_sig[9][13]",
                [(f"A = {a:g}", [fmt(v) for v in col]) for a, col in zip(SH_A, sig)],
                "sigelh: nucleon elastic (mb) by reference nucleus, on 0.3 .. 10 GeV/c", 13)
    emit_matrix("sigelh_seg", "double sigelh_seg[9][16]",
                [(f"A = {a:g}", [fmt(v) for v in col]) for a, col in zip(SH_A, seg)],
                "sigelh: pion elastic (mb) by reference nucleus, on 0.13 .. 10 GeV/c", 16)
    for kind, word in (("r", "reaction"), ("e", "elastic")):
        groups = []
        for q, pname in ((0, "pi+"), (1, "pi-")):
            groups.append((pname, [(f"{pname} {name}", [fmt(rnd(v)) for v in row])
                                   for (name, _, _), row in zip(PI_NUC, pions[(kind, q)])]))
        emit_cube(f"double pion_{'reac' if kind == 'r' else 'elas'}[2][20][45]", groups,
                  f"spitnw: pion {word} (mb) by charge (pi+, pi-), nucleus, energy point")
    for tab, word in ((areac, "reaction"), (aelas, "elastic")):
        groups = []
        for kind, pname in ((0, "antiproton"), (1, "antineutron")):
            groups.append((pname, [(f"{pname} {name}", [fmt(rnd(v)) for v in row])
                                   for (name, _, _), row in zip(AN_NUC, tab[kind])]))
        nm = "anuc_reac" if tab is areac else "anuc_elas"
        emit_cube(f"double {nm}[2][22][53]", groups,
                  f"sancat: antinucleon {word} (mb) by kind (antiproton, antineutron), nucleus, energy point")
    print("// dpmxs: the 54 shape polynomials (coefficients of x^0 .. x^4)")
    print("const double dpm_px[54][5] = {")
    for n in range(1, 55):
        print("    {" + ", ".join(f"{v:.10g}" for v in shapes[n]) + f"}},  // {n}")
    print("};")
    print()
    ng = len(REF_A)
    emit_matrix("dpm_mblock", "int dpm_mblock[37][37]",
                [(f"target group {g1} (A {REF_A[g1]})", [str(v) for v in mblock[g1]]) for g1 in range(ng)],
                "dpmxs: shape of each pair [target group][projectile group], stored for target >= projectile", 19)
    for name, tab, word in (("dpm_zeroxs", zero, "offset"), ("dpm_slopxs", slope, "scale")):
        emit_matrix(name, f"double {name}[37][37]",
                    [(f"target group {g1} (A {REF_A[g1]})", [f"{v:.7g}" for v in tab[g1]]) for g1 in range(ng)],
                    f"dpmxs: {word} (mb) of each pair, stored for target >= projectile", 10)
    print("}  // namespace nuctables")
    print("}  // namespace zqora")


if __name__ == "__main__":
    main()
