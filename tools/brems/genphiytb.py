"""Generator of the angular screening table of bremsstrahlung photons
(src/records/phiytb.h): 100 values of Phi(y) at y_i = 0.1 exp((i - 1) h),
h = 0.06765864847381486, from y = 0.1 to 81.09498369779557.

Four values are given (i = 1, 30, 60, 100) and the two end forms: ln y +
c0 + d0 y^2 below y = 0.1 and b0 / y^2 above the last point. The table is
the monotone cubic (Fritsch-Butland slopes) through ln(-Phi) as a function
of ln y at the four given points, with the end slopes of the two end forms;
the four given values are kept exactly.

Usage: genphiytb.py [output header]
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

ALYMIN = -2.302585092994045
ALYRAT = 0.06765864847381486
PHIB00 = -2.21175
PHIC0 = -0.07927741368551644
PHID0 = -1.192042047069767
GIVEN = {1: -2.39335500143732, 30: -0.70898442714132, 60: -0.058204750137887, 100: -0.000335776395829712}


def t_of(i):
    return ALYMIN + (i - 1) * ALYRAT


def slopes(ts, fs, d0, dn):
    """Fritsch-Butland slopes at the interior knots, given end slopes."""
    h = [ts[k + 1] - ts[k] for k in range(len(ts) - 1)]
    s = [(fs[k + 1] - fs[k]) / h[k] for k in range(len(h))]
    d = [d0]
    for k in range(1, len(ts) - 1):
        if s[k - 1] * s[k] <= 0.0:
            d.append(0.0)
            continue
        w1, w2 = 2.0 * h[k] + h[k - 1], h[k] + 2.0 * h[k - 1]
        d.append((w1 + w2) / (w1 / s[k - 1] + w2 / s[k]))
    d.append(dn)
    return d


def table():
    knots = sorted(GIVEN)
    ts = [t_of(i) for i in knots]
    fs = [math.log(-GIVEN[i]) for i in knots]
    y0 = math.exp(ts[0])
    # d ln(-Phi) / d ln y of the two end forms at the table's ends
    d0 = (1.0 + 2.0 * PHID0 * y0 * y0) / GIVEN[1]
    ds = slopes(ts, fs, d0, -2.0)
    out = []
    for i in range(1, 101):
        if i in GIVEN:
            out.append(GIVEN[i])
            continue
        t = t_of(i)
        k = max(j for j in range(len(ts) - 1) if ts[j] <= t)
        h = ts[k + 1] - ts[k]
        u = (t - ts[k]) / h
        h00, h10 = 2 * u ** 3 - 3 * u ** 2 + 1, u ** 3 - 2 * u ** 2 + u
        h01, h11 = -2 * u ** 3 + 3 * u ** 2, u ** 3 - u ** 2
        f = h00 * fs[k] + h10 * h * ds[k] + h01 * fs[k + 1] + h11 * h * ds[k + 1]
        out.append(-math.exp(f))
    return out


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "src", "records", "phiytb.h")
    vals = table()
    with open(path, "w") as f:
        f.write("// Angular screening function of bremsstrahlung photons at\n")
        f.write("// y_i = 0.1 exp(0.06765864847381486 (i - 1)), i = 1..100; written by\n")
        f.write("// tools/brems/genphiytb.py.\n")
        f.write("#pragma once\n\nnamespace zqora {\n\ninline constexpr double kPhiytb[100] = {\n")
        for k in range(0, 100, 3):
            f.write("    " + " ".join("%.17g," % v for v in vals[k:k + 3]) + "\n")
        f.write("};\n\n}  // namespace zqora\n")


if __name__ == "__main__":
    main()
