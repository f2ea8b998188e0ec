#!/usr/bin/env python3
"""Writer of point-wise neutron data files:

    python3 tools/neutlib/genpwx.py <directory>

writes <directory>/180400-293.pwx, argon-40 at 293 K. The file is
sequential unformatted (every record framed by its length in bytes as a
4-byte little-endian integer before and after; 4-byte integers and IEEE
single-precision reals, little-endian) and holds one block: the ZA code,
temperature and reaction count; the energy range; the reaction table
(channel, points, cumulative points); one record of (energy, cross
section) pairs per reaction; the elastic Legendre block; the capture-gamma
scheme of argon-41; the inelastic level table of argon-40; and the
continuum and the seven emission tables (none here).

The thermal values (capture 0.66 b, scattering 0.421 b), the masses and
the (n,p) and (n,alpha) Q values are those of the periodictable package,
the capture state of argon-41 at 6.0989 MeV the standard value; everything
else is approximate: 1/v capture with a small fast tail, elastic
scattering rising smoothly from its thermal value to potential scattering
without resonances, smooth threshold excitation functions for the levels
at 1.4608, 2.1208 and 2.5241 MeV and for (n,alpha) and (n,p), Legendre
coefficients of a diffraction-like forward peak, and a capture cascade of
a few levels with branchings of the implementer's choosing.
"""
import math
import os
import struct
import sys

# numpy's AVX-512 loops round exp, log, tanh and powers differently in the last
# bit from its AVX2 loops, which wrote the committed files: the output must
# not depend on the machine, so the AVX-512 loops stay off (set before numpy
# is first imported).
os.environ["NPY_DISABLE_CPU_FEATURES"] = "AVX512F AVX512CD AVX512_SKX AVX512_CLX AVX512_CNL AVX512_ICL"

import periodictable as pt
from numpy.polynomial.legendre import leggauss, legval

AMU_MEV = 931.49410242
E2200 = 2.53e-11  # GeV
E_LOW, E_HIGH = 1e-14, 0.02  # GeV
ZA, TEMPERATURE = 180400, 293

AR40 = pt.Ar[40]
A_RATIO = (AR40.mass + pt.n.mass) / AR40.mass  # lab threshold over -Q
CAPTURE = AR40.neutron.absorption  # b at 2200 m/s
SCATTER = AR40.neutron.total       # b
Q_CAPTURE = 6.0989e-3  # GeV, neutron separation energy of argon-41 (standard value)
Q_NP = (AR40.mass + pt.n.mass - pt.Cl[40].mass - pt.H[1].mass) * AMU_MEV * 1e-3  # GeV
Q_NA = (AR40.mass + pt.n.mass - pt.S[37].mass - pt.He[4].mass) * AMU_MEV * 1e-3  # GeV

LEVELS = [1.4608e-3, 2.1208e-3, 2.5241e-3]  # GeV, argon-40
LEVEL_PLATEAU = [0.55, 0.18, 0.12]          # b


def base_grid():
    """Ten points per decade from E_LOW to E_HIGH."""
    n = int(round(10 * math.log10(E_HIGH / E_LOW)))
    return [E_LOW * (E_HIGH / E_LOW) ** (k / n) for k in range(n + 1)]


def capture(e):
    return CAPTURE * math.sqrt(E2200 / e) + 5e-4 * e / (e + 1e-4) * math.exp(-e / 0.01)


def elastic(e):
    x = e / 5e-5
    s = SCATTER + 2.2 * x / (1 + x)
    if e > 2e-3:
        s *= 1 - 0.55 * math.log(e / 2e-3) / math.log(E_HIGH / 2e-3)
    return s


def rise(e, threshold, plateau, width):
    return 0.0 if e <= threshold else plateau * (1 - math.exp(-(e - threshold) / width))


def level(i):
    th = LEVELS[i] * A_RATIO
    return th, lambda e: rise(e, th, LEVEL_PLATEAU[i], 1e-3)


def n_alpha():
    th = -Q_NA * A_RATIO
    return th, lambda e: 0.0 if e <= th else 0.006 * ((e - th) / (E_HIGH - th)) ** 1.5


def n_proton():
    th = -Q_NP * A_RATIO
    return th, lambda e: rise(e, th, 0.03, 3e-3)


def threshold_grid(th):
    return [th] + [e for e in base_grid() if e > th]


def reactions():
    """(channel, energies, cross sections) in channel order."""
    levels = [level(i) for i in range(3)]
    na, npr = n_alpha(), n_proton()
    inel = lambda e: sum(f(e) for _, f in levels)
    total = lambda e: elastic(e) + capture(e) + inel(e) + na[1](e) + npr[1](e)
    thresholds = [th for th, _ in levels] + [na[0], npr[0]]
    union = sorted(set(base_grid() + thresholds))
    out = [(1, union, [total(e) for e in union]),
           (2, base_grid(), [elastic(e) for e in base_grid()]),
           (3, threshold_grid(levels[0][0]), [inel(e) for e in threshold_grid(levels[0][0])]),
           (6, base_grid(), [capture(e) for e in base_grid()])]
    for i, (th, f) in enumerate(levels):
        g = threshold_grid(th)
        out.append((7 + i, g, [f(e) for e in g]))
    for ch, (th, f) in ((64, npr), (68, na)):
        g = threshold_grid(th)
        out.append((ch, g, [f(e) for e in g]))
    return out


def legendre():
    """Records (energy, a_1..a_4) of the centre-of-mass distribution
    0.5 + sum a_l P_l(mu): a mixture of the densities ((1 + mu)/2)^n of
    degrees n and n + 1 (never negative, exact with four coefficients),
    the degree nu = (kR)^2 / 2 growing with the momentum k (R = 1.35
    A^(1/3) fm), at most 4."""
    radius = 1.35 * 40 ** (1 / 3)
    m_n, m_t = 939.56563, AR40.mass * AMU_MEV  # MeV
    mu = m_n * m_t / (m_n + m_t)
    x, w = leggauss(16)
    def coefficients(n):
        f = ((1 + x) / 2) ** n
        f = f / (w * f).sum()
        return [(2 * l + 1) / 2 * (w * f * legval(x, [0] * l + [1])).sum() for l in range(1, 5)]
    records = []
    for e in [1e-14, 1e-4, 3e-4, 1e-3, 2e-3, 4e-3, 7e-3, 1e-2, 1.4e-2, 2e-2]:
        k = math.sqrt(2 * mu * e * 1e3 * m_t / (m_t + m_n)) / 197.3269804
        nu = min(4.0, (k * radius) ** 2 / 2)
        n0 = min(int(nu), 3)
        t = nu - n0
        lo, hi = coefficients(n0), coefficients(n0 + 1)
        mix = [(1 - t) * a + t * b for a, b in zip(lo, hi)]
        records.append([e] + [0.0 if abs(a) < 1e-12 else float(a) for a in mix])
    return records


def triangle(levels):
    """Level energies (GeV) and, level by level, the cumulative branchings to
    the levels below (the reader picks the first level whose cumulative
    value exceeds a uniform random number), the last one exactly 1."""
    out = []
    for energy, branches in levels:
        cumulative, running = [], 0.0
        for b in branches:
            running += b
            cumulative.append(running)
        if cumulative:
            cumulative[-1] = 1.0
        out += [energy] + cumulative
    return out


# Argon-41: ground state, 0.1673, 0.5159, 1.3540 MeV and the capture state.
CAPTURE_SCHEME = [(0.0, []), (0.1673e-3, [1.0]), (0.5159e-3, [0.8, 0.2]), (1.3540e-3, [0.1, 0.8, 0.1]),
                  (Q_CAPTURE, [0.05, 0.1, 0.3, 0.55])]
# Argon-40: ground state and the three levels of the inelastic channels.
INELASTIC_LEVELS = [(0.0, []), (LEVELS[0], [1.0]), (LEVELS[1], [0.1, 0.9]), (LEVELS[2], [0.1, 0.9, 0.0])]


def record(fmt, values):
    body = struct.pack("<" + fmt * len(values), *values) if values else b""
    return struct.pack("<i", len(body)) + body + struct.pack("<i", len(body))


def block():
    rx = reactions()
    out = [record("i", [ZA, TEMPERATURE, len(rx)]), record("f", [E_LOW, E_HIGH])]
    table, cum = [], 0
    for ch, e, _ in rx:
        cum += len(e)
        table += [ch, len(e), cum]
    out.append(record("i", table))
    for _, e, s in rx:
        pairs = []
        for x, y in zip(e, s):
            pairs += [x, y]
        out.append(record("f", pairs))
    leg = legendre()
    out.append(record("i", [len(leg), len(leg[0]) - 1, 0]))
    out += [record("f", r) for r in leg]
    for scheme in (CAPTURE_SCHEME, INELASTIC_LEVELS):
        out.append(record("i", [len(scheme)]))
        out.append(record("f", triangle(scheme)))
    for _ in range(8):
        out.append(record("i", [0, 0, 0]))
    return b"".join(out)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: genpwx.py <directory>\n")
        return 2
    path = os.path.join(sys.argv[1], "%d-%03d.pwx" % (ZA, TEMPERATURE))
    with open(path, "wb") as f:
        f.write(block())
    return 0


if __name__ == "__main__":
    sys.exit(main())
