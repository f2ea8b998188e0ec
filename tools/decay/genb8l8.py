#!/usr/bin/python3
"""Writer of the 8Be excitation distributions of the 8B and 8Li decays
(src/records/b8l8cm_data.h).

    /usr/bin/python3 tools/decay/genb8l8.py OUT.h

Each distribution is tabulated per GeV at Ex = (i - 1) x 20 keV, i = 1..851.
It is a smooth curve through the measured rows below (kept exactly): zero up
to 0.10 MeV, a monotone cubic in the logarithm between the rows, and above
the last row a tail that falls with the fifth power of the beta endpoint the
excitation leaves, down to the last non-zero point. The points between the
rows away from the peak are then scaled by a smooth bump so that the
trapezoid sum of the table equals the stated integral, never less (the
excitation sampler walks the table against that integral). The output is
deterministic.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "xstables"))
from gen_xstables import pchip  # noqa: E402  (the monotone cubic of the cross-section tables)

N = 851
STEP = 0.02  # MeV
ROWS = [0.12, 1.00, 2.00, 2.94, 3.00, 4.00, 6.00, 10.00, 14.00]
FSDIB8 = [0.000993911, 3.81264, 90.3912, 471.862, 468.882, 200.713, 58.0702, 9.78307, 0.846812]
FSDLI8 = [0.000994309, 3.95337, 94.8332, 494.028, 489.642, 201.622, 54.343, 7.18388, 0.218748]
AINTB8 = 1.0000000448720607
AINLI8 = 1.0000000564098404
# Largest beta endpoints (MeV) of the decays to the 8Be ground state, and the
# last excitation with a non-zero value.
ENDPOINT = {"b8": 16.957, "li8": 16.004}
LAST = {"b8": 16.78, "li8": 15.74}


def curve(values, which):
    """The unscaled table and the index of every row point."""
    e_end, last = ENDPOINT[which], LAST[which]
    x14, f14 = ROWS[-1], values[-1]
    slope = math.log(values[-2] / values[-1]) / (ROWS[-1] - ROWS[-2])

    def tail(e):
        return f14 * math.exp(-slope * (e - x14)) * ((e_end - e) / (e_end - x14)) ** 5

    knots_x = ROWS + [15.0, 16.0, last]
    knots_y = values + [tail(15.0), tail(16.0), tail(last)]
    lx = [math.log(v) for v in knots_y]
    f = [0.0] * N
    rows = {}
    for i in range(N):
        e = round(i * STEP, 10)
        if e < ROWS[0] - 1e-9 or e > last + 1e-9:
            continue
        f[i] = math.exp(pchip(knots_x, lx, min(e, last)))
        for r, (xr, vr) in enumerate(zip(ROWS, values)):
            if abs(e - xr) < 1e-9:
                f[i] = vr
                rows[i] = r
    return f, rows


def bump(f, rows):
    """A smooth bump between consecutive rows (and above the last one), zero
    at the rows and in the two intervals next to the peak."""
    idx = sorted(rows) + [max(i for i in range(N) if f[i] > 0) + 1]
    peak = max(rows, key=lambda i: f[i])
    g = [0.0] * N
    for a, b in zip(idx, idx[1:]):
        if a == peak or b == peak:
            continue
        for i in range(a + 1, b):
            g[i] = math.sin(math.pi * (i - a) / (b - a))
    return g


def trapezoid(f):
    s = 0.0
    for i in range(N - 1):
        s += (f[i] + f[i + 1]) * 0.00001
    return s


def stored(v):
    return float(repr(v))


def normalised(values, which, target):
    f, rows = curve(values, which)
    g = bump(f, rows)
    lo, hi = -0.5, 0.5
    for _ in range(200):
        eps = 0.5 * (lo + hi)
        t = [stored(fi * (1.0 + eps * gi)) for fi, gi in zip(f, g)]
        if trapezoid(t) < target:
            lo = eps
        else:
            hi = eps
    t = [stored(fi * (1.0 + hi * gi)) for fi, gi in zip(f, g)]
    assert trapezoid(t) >= target and trapezoid(t) - target < 1e-12, (which, trapezoid(t))
    for i, r in rows.items():
        assert t[i] == values[r]
    assert max(range(N), key=lambda i: t[i]) == round(2.94 / STEP)
    return t, hi


def main():
    out = sys.argv[1]
    b8, eb = normalised(FSDIB8, "b8", AINTB8)
    li8, el = normalised(FSDLI8, "li8", AINLI8)
    print("bump amplitudes: 8B %.6f, 8Li %.6f" % (eb, el))
    with open(out, "w") as f:
        f.write("// Written by tools/decay/genb8l8.py: the 8Be excitation distributions of the\n"
                "// 8B and 8Li beta decays, per GeV at Ex = (i - 1) x 0.00002 GeV, and their\n"
                "// trapezoid integrals.\n#pragma once\n\nnamespace zqora {\n")
        for name, vals in (("kFsdib8", b8), ("kFsdli8", li8)):
            f.write("\ninline constexpr double %s[%d] = {\n" % (name, N))
            for k in range(0, N, 4):
                f.write("    " + ", ".join(repr(v) for v in vals[k:k + 4]) + ",\n")
            f.write("};\n")
        f.write("\ninline constexpr double kAintb8 = %r;\ninline constexpr double kAinli8 = %r;\n" % (AINTB8, AINLI8))
        f.write("\n}  // namespace zqora\n")


if __name__ == "__main__":
    main()
