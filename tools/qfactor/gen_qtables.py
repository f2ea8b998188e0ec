#!/usr/bin/env python3
"""Generator of the built-in quality-factor tables of qfrlet and qltwei.

    python3 tools/qfactor/gen_qtables.py > src/scoring/qltwei_data.cpp

Two tables, both approximate:

* Q against L (GeV/cm of water at unit density), 200 points: 1e-6; 0.1 to
  1.0 in steps of 0.02; 145 points from 1.32 to 47.8 about 0.32 apart (24
  equal steps up to 9.01, 120 equal steps from there), rounded to 0.01;
  100, 200, 300, 420, 500, 1000, 1200 and 1500. Q is the Q(L) relation of
  ICRP Publication 60 (L in keV/um: 1 below 10, 0.32 L - 2.2 below 100,
  300 / sqrt(L) above) rounded to three significant digits, except the
  anchor rows below, which are kept as they stand (the point at 1.0 GeV/cm
  holds the value just below the step of the relation).
* The mean quality factor of the local deposits of low-energy neutron
  interactions by neutron group (1 the highest energy, 260 groups): linear
  in the group number between the anchor groups below (so monotone between
  them), 1 from group 200 on, rounded to three decimals.

The build does not run this script: its output is committed.
"""
import math
import sys

LET_ANCHORS = {0.1: 1.0, 0.12: 1.64, 1.0: 29.8, 1.32: 26.1, 9.01: 10.0, 47.8: 4.34, 100.0: 3.0, 1500.0: 0.77}
GROUP_ANCHORS = [(1, 19.15), (126, 25.545), (150, 16.578), (160, 10.03), (180, 3.394), (190, 1.439),
                 (199, 1.009), (200, 1.0)]
NGROUPS = 260


def sig(x, n):
    return float(f"{x:.{n - 1}e}")


def q_relation(l_gev_cm):
    l = l_gev_cm * 100.0
    if l < 10.0:
        return 1.0
    if l < 100.0:
        return 0.32 * l - 2.2
    return 300.0 / math.sqrt(l)


def let_points():
    pts = [1e-6]
    pts += [round(0.1 + 0.02 * k, 2) for k in range(46)]
    pts += [round(1.32 + k * (9.01 - 1.32) / 24, 2) for k in range(25)]
    pts += [round(9.01 + k * (47.8 - 9.01) / 120, 2) for k in range(1, 121)]
    pts += [100.0, 200.0, 300.0, 420.0, 500.0, 1000.0, 1200.0, 1500.0]
    assert len(pts) == 200 and all(a < b for a, b in zip(pts, pts[1:]))
    return pts


def let_table():
    out = []
    for l in let_points():
        q = LET_ANCHORS.get(l, sig(q_relation(l), 3))
        out.append((l, q))
    return out


def linear(xs, ys, x):
    """Linear interpolation through (xs, ys) at x."""
    for (x0, y0), (x1, y1) in zip(zip(xs, ys), zip(xs[1:], ys[1:])):
        if x0 <= x <= x1:
            return y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    raise ValueError(x)


def group_table():
    anchors = dict(GROUP_ANCHORS)
    xs, ys = [g for g, _ in GROUP_ANCHORS], [q for _, q in GROUP_ANCHORS]
    out = []
    for g in range(1, NGROUPS + 1):
        if g in anchors:
            out.append(anchors[g])
        elif g > 200:
            out.append(1.0)
        else:
            out.append(round(linear(xs, ys, g), 3))
    return out


def rows(values, per_line, fmt):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append("    " + ", ".join(fmt(v) for v in values[i:i + per_line]) + ",")
    return "\n".join(lines)


def num(v):
    s = repr(float(v))
    return s


def main():
    let = let_table()
    groups = group_table()
    w = sys.stdout.write
    w("// Built-in quality-factor tables, written by tools/qfactor/gen_qtables.py\n")
    w("// (approximate: see the script for how each value is made).\n")
    w('#include "scoring/qltwei_data.h"\n\nnamespace zqora {\n\n')
    w("// L (GeV/cm of water at unit density), increasing.\n")
    w("const double kQletL[kQletPoints] = {\n" + rows([l for l, _ in let], 8, num) + "\n};\n\n")
    w("// Q at each point.\n")
    w("const double kQletQ[kQletPoints] = {\n" + rows([q for _, q in let], 8, num) + "\n};\n\n")
    w("// Mean quality factor of the local deposits of low-energy neutrons, by group.\n")
    w("const double kQgroup[kQgroups] = {\n" + rows(groups, 8, num) + "\n};\n\n")
    w("}  // namespace zqora\n")


if __name__ == "__main__":
    main()
