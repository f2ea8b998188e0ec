#!/usr/bin/env python3
"""Built-in point-wise tables of hydrogen-1 and lithium-6:

    python3 tools/neutlib/genpwtables.py > src/records/pwxs_tables.h

Every table is ln(sigma / b) on an equally spaced grid in ln E. The values
pass exactly through the reference points at the ends of each interval
(1e-14, 5e-6, 0.025 and 0.1 GeV for hydrogen, 1e-14, 5e-6 and 0.02 GeV for
lithium-6); between them a smooth physical shape is multiplied by a factor
that runs linearly in ln E from one end's ratio to the other's. The
shapes are approximate:

- hydrogen elastic: the n-p effective-range formula (singlet a = -23.74 fm,
  r = 2.77 fm; triplet a = 5.42 fm, r = 1.75 fm), 20.48 b at zero energy;
  up to 25 MeV its factor runs linearly in E, not in ln E (the formula is
  good to 1 % below a few MeV and falls 3 % short at 25 MeV, so a factor
  linear in ln E would lift the MeV region by 2-3 %); from 25 to 100 MeV
  the cross section is a straight line in log-log between the reference
  points (about 0.168 b at 50 MeV);
- hydrogen capture: 1/v through 0.3326 b at 0.0253 eV below 5 keV, a
  straight line in log-log above;
- lithium-6 (n,t): 1/v through 941 b at 0.0253 eV plus the 240 keV
  resonance (Breit-Wigner, peak 3.1 b over the 1/v part, width 0.1 MeV,
  damped below the peak by the p-wave penetrability);
- lithium-6 elastic: a straight line in log-log between the reference
  points with a 3 b resonance at 240 keV;
- lithium-6 capture: 1/v through 38.5 mb at 0.0253 eV, a straight line in
  log-log above 5 keV;
- lithium-6 (n,p): a floor of 9.811e-9 b below the threshold 3.1846 MeV, a
  rise as the 3/2 power of the energy above it;
- lithium-6 total: the sum of the partial cross sections plus a break-up
  share of 0.48 b above 2 MeV (rising over 3 MeV);
- the Legendre coefficients of n-p elastic scattering: between 5 keV and
  25 MeV each a_l a power of E (a_1, a_2 through both reference rows, a_3
  to a_6 as E^l from their 25 MeV values); between 25 and 100 MeV a_1,
  a_2, a_4 straight in log-log, a_3 (which changes sign) linear in ln E,
  a_5 and a_6 falling linearly in ln E to 0, a_7 to a_14 zero.
"""
import math

HBARC = 197.3269804  # MeV fm
M_N, M_P = 939.56563, 938.27231  # MeV
E2200 = 2.53e-11  # GeV

H_EDGES = [1e-14, 5e-6, 0.025, 0.1]
H_STEPS = [0.2003011865638647, 0.08517193191416238, 0.04780325383172037]
H_POINTS = [100, 100, 29]
LI_EDGES = [1e-14, 5e-6, 0.02]
LI_STEPS = [0.2003011865638647, 0.08294049640102027]
LI_POINTS = [100, 100]

# Reference points (ln sigma / b) at the interval ends.
H_EL = [3.0193511, 2.9870447, -0.96890068, -2.5912543]
H_CAP = [2.8171437, -7.2122851, -10.645825, -11.314075]
LI_ROWS = {  # total, (n,t), (n,p), elastic, capture at 1e-14, 5e-6, 0.02 GeV
    "stt6li": [47346, 2.7704, 1.178],
    "str6li": [47333, 2.1082, 0.015],
    "spr6li": [9.8107e-9, 9.811e-9, 0.0049],
    "sel6li": [15.675, 0.66219, 0.67937],
    "sab6li": [1.9365, 8.6604e-5, 1e-5],
}
LI_NP_THRESHOLD = 0.0031846  # GeV


def grid(edges, steps, points):
    """(interval, ln E) of every point; shared edges appear once."""
    out = []
    for ip, (e0, d, n) in enumerate(zip(edges, steps, points)):
        for k in range(0 if ip == 0 else 1, n + 1):
            out.append((ip, math.log(e0) + k * d))
    return out


def joined(pts, edges, ends, shape, extra=lambda e: 0.0, in_energy=()):
    """ln sigma at every point: shape(E) times a factor running linearly in
    ln E on each interval (linearly in E on the intervals listed in
    `in_energy`), plus extra(E) (a resonance kept as it is), so that the
    interval ends are exactly `ends`."""
    def factor(e, end):
        return math.log(math.exp(end) - extra(e)) - math.log(shape(e))
    out = []
    for ip, x in pts:
        x0, x1 = math.log(edges[ip]), math.log(edges[ip + 1])
        if abs(x - x0) < 1e-12:
            out.append(ends[ip])
            continue
        if abs(x - x1) < 1e-9:
            out.append(ends[ip + 1])
            continue
        c0, c1 = factor(edges[ip], ends[ip]), factor(edges[ip + 1], ends[ip + 1])
        t = (x - x0) / (x1 - x0)
        e = math.exp(x)
        if ip in in_energy:
            t = (e - edges[ip]) / (edges[ip + 1] - edges[ip])
        out.append(math.log(shape(e) * math.exp((1 - t) * c0 + t * c1) + extra(e)))
    return out


def np_elastic(e):
    """n-p elastic cross section (b) at laboratory energy e (GeV) from the
    effective-range expansion of the singlet and triplet phase shifts."""
    ecm = e * 1e3 * M_P / (M_N + M_P)
    mu = M_N * M_P / (M_N + M_P)
    k2 = 2 * mu * ecm / HBARC ** 2
    def wave(a, r):
        return 4 * math.pi / (k2 + (-1 / a + 0.5 * r * k2 * 1) ** 2)
    return (0.25 * wave(-23.74, 2.77) + 0.75 * wave(5.42, 1.75)) / 100.0


def one_over_v(s2200):
    return lambda e: s2200 * math.sqrt(E2200 / e)


def breit_wigner(peak, e0, width):
    """A p-wave resonance: the Lorentzian damped below the resonance by the
    penetrability, 2 x^1.5 / (1 + x^1.5) with x = E / E0 (1 at the peak)."""
    def f(e):
        x = (e / e0) ** 1.5
        return peak * (width / 2) ** 2 / ((e - e0) ** 2 + (width / 2) ** 2) * 2 * x / (1 + x)
    return f


def power_law(e, e0, a0, e1, a1):
    """a(E) straight in log-log through (e0, a0) and (e1, a1), same sign."""
    t = math.log(e / e0) / math.log(e1 / e0)
    return math.copysign(math.exp((1 - t) * math.log(abs(a0)) + t * math.log(abs(a1))), a0)


def hydrogen():
    pts = grid(H_EDGES, H_STEPS, H_POINTS)
    el = joined(pts, H_EDGES, H_EL, np_elastic, in_energy=(1,))
    # 25 to 100 MeV: straight in log-log between the reference points.
    x2, x3 = math.log(H_EDGES[2]), math.log(H_EDGES[3])
    for i, (ip, x) in enumerate(pts):
        if ip == 2:
            t = (x - x2) / (x3 - x2)
            el[i] = H_EL[3] if abs(x - x3) < 1e-9 else (1 - t) * H_EL[2] + t * H_EL[3]
    cap = joined(pts, H_EDGES, H_CAP, one_over_v(0.3326))
    return el, cap


def legendre():
    lo, mid, hi = 5e-6, 0.025, 0.1
    a_lo = [-1.435e-5, 1.331e-9]
    a_mid = [-0.02132, 0.02961, -0.00796, 0.005877, -0.001401, 0.0001947]
    a_hi = [-0.05764, 0.3669, 0.01528, 0.07764]
    e2 = [math.exp(math.log(lo) + k * H_STEPS[1]) for k in range(101)]
    e2[0], e2[-1] = lo, mid
    c2 = [[0.0] * 101 for _ in range(6)]
    for k, e in enumerate(e2):
        for l in range(6):
            if l < 2:
                c2[l][k] = power_law(e, lo, a_lo[l], mid, a_mid[l])
            else:
                c2[l][k] = a_mid[l] * (e / mid) ** (l + 1)
        if k == 0:
            c2[0][k], c2[1][k] = a_lo
        if k == 100:
            for l in range(6):
                c2[l][k] = a_mid[l]
    e3 = [math.exp(math.log(mid) + k * H_STEPS[2]) for k in range(30)]
    c3 = [[0.0] * 30 for _ in range(14)]
    for k, e in enumerate(e3):
        t = 1.0 if k == 29 else k / 29.0
        for l in (0, 1, 3):
            c3[l][k] = a_hi[l] if k == 29 else (a_mid[l] if k == 0 else power_law(e, mid, a_mid[l], hi, a_hi[l]))
        c3[2][k] = (1 - t) * a_mid[2] + t * a_hi[2]
        for l in (4, 5):
            c3[l][k] = (1 - t) * a_mid[l]
    return c2, c3


def lithium6():
    pts = grid(LI_EDGES, LI_STEPS, LI_POINTS)
    x0, x1 = math.log(LI_EDGES[0]), math.log(LI_EDGES[-1])
    nt_res = breit_wigner(3.1, 2.4e-4, 1e-4)
    el_res = breit_wigner(3.0, 2.4e-4, 1e-4)
    nt = one_over_v(941.0)
    def el(e):
        """straight in log-log between the reference points"""
        if e < 5e-6:
            t, a, b = (math.log(e) - x0) / (math.log(5e-6) - x0), 15.675, 0.66219
        else:
            t, a, b = (math.log(e) - math.log(5e-6)) / (x1 - math.log(5e-6)), 0.66219, 0.67937
        return math.exp((1 - t) * math.log(a) + t * math.log(b))
    cap = one_over_v(0.0385)
    def npr(e):
        if e <= LI_NP_THRESHOLD:
            return 9.811e-9
        return max(9.811e-9, 0.0049 * ((e - LI_NP_THRESHOLD) / (0.02 - LI_NP_THRESHOLD)) ** 1.5)
    def breakup(e):
        return 0.0 if e <= 2e-3 else 0.48 * (1 - math.exp(-(e - 2e-3) / 3e-3))
    tot = lambda e: nt(e) + el(e) + cap(e) + npr(e) + breakup(e)
    res = lambda e: nt_res(e) + el_res(e)
    shapes = {"stt6li": (tot, res), "str6li": (nt, nt_res), "spr6li": (npr, lambda e: 0.0),
              "sel6li": (el, el_res), "sab6li": (cap, lambda e: 0.0)}
    out = {}
    for name, (shape, extra) in shapes.items():
        ends = [math.log(v) for v in LI_ROWS[name]]
        out[name] = joined(pts, LI_EDGES, ends, shape, extra)
    return out


def emit(lines, name, values, count):
    assert len(values) == count, name
    lines.append("inline constexpr Array<double, 1, %d> %s{{" % (count, name))
    row = []
    for v in values:
        row.append(repr(float(v)))
        if len(row) == 4:
            lines.append("    " + ", ".join(row) + ",")
            row = []
    if row:
        lines.append("    " + ", ".join(row) + ",")
    lines.append("}};")
    lines.append("")


def main():
    el, cap = hydrogen()
    c2, c3 = legendre()
    li = lithium6()
    lines = [
        "// Built-in point-wise tables of hydrogen-1 (H1PWXS) and lithium-6 (LI6PWX):",
        "// ln of the cross sections (b) on their ln E grids and the Legendre",
        "// coefficients of n-p elastic scattering (energy index fastest). Written",
        "// by tools/neutlib/genpwtables.py; do not edit.",
        "#pragma once",
        "",
        '#include "records/array.h"',
        "",
        "namespace zqora {",
        "",
    ]
    emit(lines, "kSeln1h", el, 230)
    emit(lines, "kSabn1h", cap, 230)
    emit(lines, "kClg21h", [c2[l][k] for l in range(6) for k in range(101)], 606)
    emit(lines, "kClg31h", [c3[l][k] for l in range(14) for k in range(30)], 420)
    for name in ("stt6li", "str6li", "spr6li", "sel6li", "sab6li"):
        emit(lines, "k" + name[0].upper() + name[1:], li[name], 201)
    lines.append("}  // namespace zqora")
    print("\n".join(lines))


if __name__ == "__main__":
    main()
