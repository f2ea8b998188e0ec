#!/usr/bin/python3
"""Writes the elastic amplitude data file "elasct.bin".

Layout (sequential unformatted records, each framed by its byte count as a
4-byte little-endian integer before and after):
  1  grid header: for grids 0, 1, 2 the point count (int32), step, lowest
     and highest value (float64)
  2  64 parameter values
  3-5  the J1 integrals on grids 0, 1, 2
  6  anrmj0, aj0dmp, xj0max
  7-9  the J0 integrals on grids 0, 1, 2
 10-20 the transverse-momentum slope-rescaling block: the counts 100, 25,
     25, 6; the ln alpha and ln beta grids; dpsepi = 1e-9; the percentile,
     decade and extreme-tail tables of epsilon and the four cumulative
     probabilities at which epsilon reaches 0.05, 0.1, 0.5 and 1.

The amplitude integrals are those of the integrands of the program with
both form-factor ranges 0: J1(v) = integral of 1 from 0 to v, J0(v) =
integral of exp(-aj0dmp x) cos^2(theta/2) from 0 to v with sin(theta/2) = x.
The slope-rescaling tables hold a stand-in law, increasing in the
cumulative probability r at every (alpha, beta) node:
eps = e0 r / (1 - r) up to eps = 1, then linear from 1 to 2 at r = 1.

Usage: mkelasct.py [output directory]   (default: the data/ folder)
"""
import math
import os
import struct
import sys

GRIDS = [(152, 0.0, 0.75), (153, 0.7485, 0.975), (152, 0.974834, 0.9999)]
AJ0DMP = 1.0
XJ0MAX = 0.9999


def record(out, data):
    out.write(struct.pack("<i", len(data)) + data + struct.pack("<i", len(data)))


def doubles(values):
    return struct.pack("<%dd" % len(values), *values)


def grid_points(n, lo, hi):
    step = (hi - lo) / (n - 1)
    return step, [lo + step * i for i in range(n)]


def j0_integrand(x):
    return math.exp(-AJ0DMP * x) * (1.0 - x * x)


def j0(v):
    # Simpson's rule on 200 intervals: the integrand is smooth on [0, 1].
    n = 200
    h = v / n
    s = j0_integrand(0.0) + j0_integrand(v)
    for i in range(1, n):
        s += (4 if i % 2 else 2) * j0_integrand(i * h)
    return s * h / 3.0


def amplitude_records(out):
    header = b""
    points = []
    for n, lo, hi in GRIDS:
        step, xs = grid_points(n, lo, hi)
        header += struct.pack("<i3d", n, step, lo, hi)
        points.append(xs)
    record(out, header)
    record(out, doubles([0.0] * 64))
    for xs in points:
        record(out, doubles(xs))
    anrmj0 = 1.0 / j0(XJ0MAX)
    record(out, doubles([anrmj0, AJ0DMP, XJ0MAX]))
    for xs in points:
        record(out, doubles([j0(x) for x in xs]))


def law(r, e0):
    rd = 1.0 / (1.0 + e0)  # where eps reaches 1
    if r >= 1.0:
        return 2.0
    if r <= rd:
        return e0 * r / (1.0 - r)
    return 1.0 + (r - rd) / (1.0 - rd)


def reach(eps, e0):
    return eps / (eps + e0)  # the probability at which the law reaches eps <= 1


def slope_records(out):
    nodes = range(26)
    lo, step = -5.0, 0.4
    record(out, struct.pack("<4i", 100, 25, 25, 6))
    record(out, doubles([lo, lo + 25 * step, step]))
    record(out, doubles([lo, lo + 25 * step, step]))
    record(out, doubles([1e-9]))
    scale = [[1e-4 * (1.0 + 0.02 * ia + 0.01 * ib) for ia in nodes] for ib in nodes]
    per, dcd = [], []
    for ib in nodes:
        for ia in nodes:
            e0 = scale[ib][ia]
            per += [law(p / 100.0, e0) for p in range(101)]
            dcd += [law(1.0 - 10.0 ** -(2 + d), e0) for d in range(7)]
    record(out, doubles(per))
    record(out, doubles(dcd))
    record(out, doubles([law(0.999999999, scale[ib][ia]) for ib in nodes for ia in nodes]))
    for eps in (0.05, 0.1, 0.5, 1.0):
        record(out, doubles([reach(eps, scale[ib][ia]) for ib in nodes for ia in nodes]))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    with open(os.path.join(folder, "elasct.bin"), "wb") as out:
        amplitude_records(out)
        slope_records(out)


if __name__ == "__main__":
    main()
