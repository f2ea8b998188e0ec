#!/usr/bin/python3
"""Writer of the atomic form-factor file "cohff.bin" and of the built-in fit
rows of the form-factor record (src/records/atffac_fits.h).

    /usr/bin/python3 tools/photlib/gencohff.py OUT.bin OUT_FITS.h

cohff.bin: 100 element blocks (Z = 1..100), each the element header and
three table groups (header: identifier, points, ranges and their end points
and laws; data: pairs of x = sin(theta/2)/lambda in 1/angstrom as a 4-byte
real and the value as an 8-byte real):
1. the coherent form factor F(x): xraylib FF_Rayl on 301 logarithmic
   points over its range, 1e-3 to 1e3 1/angstrom, opened by an initial
   constant range (law 1, value Z) from 1e-4; the rest log-log; at large x,
   where the library's spline breaks down (from x of 20 to 70 for Z <= 15,
   100 to 450 for Z >= 80), continued log-log with
   the mean slope of the last 0.2 decade before it (approximate);
2. the incoherent scattering function S(x), xraylib SF_Compt (not read by
   the program);
3. S(x)/Z (not read by the program).
Z = 99, 100 (the library stops at 98): element 98 scaled by Z/98.

atffac_fits.h: per element the coefficients asqzft .. esqzft of the fit
of the incoherent scattering function, S/Z = [A/(1 + A)] (c q)^d /
(1 + (c q)^(d/e))^e with A = (a q)^b and q in MeV/c (as the program uses
them after squaring a and c and halving b and d at start-up), least-squares
fitted to SF_Compt/Z; and a0fqzt, a1fqzt, the largest values (to six
digits, rounded down) for which 1.06 Z^2 / (1 + a0 q^2) and
1.06 Z^2 / (1 + (a1 q^2)^2) stay above F^2 at every node of the program's
form-factor table built from cohff.bin (between nodes F^2 is log-linear
and the majorants log-concave, so the nodes suffice). The six reference
rows (Z = 1, 2, 6, 26, 82, 100) are kept as given; Z = 99 takes the mean of
the fits of 98 and 100. The output is deterministic.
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

import numpy as np
import xraylib as xrl
from scipy.optimize import least_squares
from scipy.special import expit

from photcommon import NZ, XX2QQ, ZLAST, RecordFile, f32, six_digits

# Reference rows: asqzft, bsqzft, csqzft, dsqzft, esqzft, a0fqzt, a1fqzt.
GIVEN = {
    1: (2100.25, 2.46876, 203.693, 1.5553, 0.355839, 96324.2, 71112.7),
    2: (979.621, 2.31894, 104.528, 1.29485, 0.311196, 37616.5, 25343.3),
    6: (294.698, 2.28529, 23.6584, 0.196262, 0.0272837, 48088.3, 6591.55),
    26: (1295.32, 1.71343, 49.7875, 0.994067, 0.622054, 22505.5, 1293.74),
    82: (122.673, 1.2826, 10.494, 0.365419, 0.160102, 11281.7, 311.015),
    100: (228.452, 1.17576, 12.7178, 0.535685, 0.28962, 9605.36, 189.27),
}
STEP = 1.06          # ratio of the program's form-factor grid


def x_points():
    """The abscissae of the tables (1/angstrom), as the reader keeps them."""
    return [1e-4] + [six_digits(f32(10.0 ** (-3 + 6 * i / 300))) for i in range(301)]


def reliable_end(xs, fs):
    """Index of the last point before the library's spline of F breaks down
    at large x (F not positive, rising, or falling faster than x^-6)."""
    for i in range(3, len(xs)):
        if fs[i] <= 0.0:
            return i - 1
        sl = math.log(fs[i] / fs[i - 1]) / math.log(xs[i] / xs[i - 1])
        if sl > 0.0 or sl < -6.0:
            return i - 1
    return len(xs) - 1


def form_factor(z, xs):
    if z > ZLAST:
        return [v * z / ZLAST for v in form_factor(ZLAST, xs)]
    fs = [float(z)] * 2 + [xrl.FF_Rayl(z, x) for x in xs[2:]]
    # Beyond the reliable part: the mean log-log slope of its last 0.2 decade.
    g = reliable_end(xs, fs)
    if g < len(xs) - 1:
        k = max(g - 10, 2)
        sl = math.log(fs[g] / fs[k]) / math.log(xs[g] / xs[k])
        fs[g + 1:] = [fs[g] * (x / xs[g]) ** sl for x in xs[g + 1:]]
    return fs


def scattering_function(z, xs):
    if z > ZLAST:
        return [v * z / ZLAST for v in scattering_function(ZLAST, xs)]
    # Below the library's range S grows as x^2.
    return [xrl.SF_Compt(z, x) if x >= 1e-3 else xrl.SF_Compt(z, 1e-3) * (x / 1e-3) ** 2 for x in xs]


def group(f, mt, xs, vs, ranges):
    f.record(struct.pack("<3i", mt, len(xs), len(ranges)) + b"".join(struct.pack("<2i", n, l) for n, l in ranges))
    f.record(b"".join(struct.pack("<fd", x, v) for x, v in zip(xs, vs)))


# --------------------------------------------------------------------------
# The majorants of F^2
# --------------------------------------------------------------------------

def table_nodes(xs, fs):
    """Nodes (x, F) of the program's form-factor table: the geometric grid
    from the end of the constant range, log-log interpolated in the file
    table, and the file's last five points."""
    x0, x1 = xs[1], xs[-6]
    n = int(math.log(x1 / x0) / math.log(STEP)) + 1
    lx, lf = np.log(xs), np.log(fs)
    nodes, x = [], x0
    for i in range(1, n + 1):
        if i > 1:
            x *= STEP
        nodes.append((x, float(np.exp(np.interp(math.log(x), lx, lf)))))
    return nodes + list(zip(xs[-5:], fs[-5:]))


def round_down(v):
    e = math.floor(math.log10(v)) - 5
    return math.floor(v / 10.0 ** e) * 10.0 ** e


def majorants(z, xs, fs):
    """(a0, a1): the largest parameters whose majorants stay above F^2."""
    a0 = a1 = math.inf
    for x, f in table_nodes(xs, fs):
        q2 = (XX2QQ * x) ** 2
        h = 1.06 * z * z / (f * f) - 1.0
        a0 = min(a0, h / q2)
        a1 = min(a1, math.sqrt(h) / q2)
    return round_down(a0 * (1 - 1e-5)), round_down(a1 * (1 - 1e-5))


# --------------------------------------------------------------------------
# The fit of the incoherent scattering function
# --------------------------------------------------------------------------

FIT_X = np.geomspace(1e-3, 1e2, 120)


def fit_model(p, q):
    """[A/(1 + A)] (c q)^d / (1 + (c q)^(d/e))^e, written without overflow as
    expit(b ln(a q)) expit((d/e) ln(c q))^e."""
    a, b, c, d, e = p
    return expit(b * np.log(a * q)) * expit(d / e * np.log(c * q)) ** e


def fit_row(z, start):
    s = np.array([xrl.SF_Compt(z, x) / z for x in FIT_X])
    q = XX2QQ * FIT_X
    res = least_squares(lambda p: fit_model(np.exp(p), q) - s, np.log(start), method="lm", xtol=1e-12,
                        ftol=1e-12, max_nfev=20000)
    p = np.exp(res.x)
    return tuple(six_digits(v) for v in p), float(np.max(np.abs(fit_model(p, q) - s)))


def fits():
    """Fit rows of every Z <= 98 not given, from the nearest given rows."""
    rows = {z: GIVEN[z][:5] for z in GIVEN}
    worst = {}
    known = sorted(GIVEN)
    for z in range(1, ZLAST + 1):
        if z in GIVEN:
            continue
        lo = max(k for k in known if k < z)
        hi = min(k for k in known if k > z)
        best = None
        for start in (rows[lo] if lo in rows else GIVEN[lo][:5], rows.get(z - 1, GIVEN[lo][:5]), GIVEN[hi][:5]):
            row, err = fit_row(z, start)
            if best is None or err < best[1]:
                best = (row, err)
        rows[z], worst[z] = best
    rows[99] = tuple(six_digits(0.5 * (a + b)) for a, b in zip(rows[98], rows[100]))
    return rows, worst


# --------------------------------------------------------------------------
# Output
# --------------------------------------------------------------------------

def write_header(path, rows, maj):
    names = ["kAsqzft", "kBsqzft", "kCsqzft", "kDsqzft", "kEsqzft", "kA0fqzt", "kA1fqzt"]
    out = ["// Built-in per-element rows of ATFFAC: the fit coefficients of the incoherent",
           "// scattering function (as built in, before the start-up squares and halves",
           "// them) and the parameters of the two majorants of F^2 of the Rayleigh",
           "// sampler. Written by tools/photlib/gencohff.py; do not edit.",
           "#pragma once", "", '#include "records/array.h"', "", "namespace zqora {", ""]
    for j, name in enumerate(names):
        vals = [(rows[z] + maj[z])[j] for z in range(1, NZ + 1)]
        out.append("inline constexpr Array<double, 1, 100> %s{{" % name)
        for i in range(0, NZ, 8):
            out.append("    " + ", ".join("%.6g" % v for v in vals[i:i + 8]) + ",")
        out.append("}};")
        out.append("")
    out.append("}  // namespace zqora")
    open(path, "w").write("\n".join(out) + "\n")


def main(bin_path, fits_path):
    xs = x_points()
    f = RecordFile(bin_path)
    maj = {}
    for z in range(1, NZ + 1):
        fs = form_factor(z, xs)
        if min(fs) <= 0.0:
            raise SystemExit("form factor of Z = %d not positive" % z)
        ss = scattering_function(z, xs)
        f.record(struct.pack("<i", z))
        group(f, 502, xs, fs, [(2, 1), (len(xs), 5)])
        group(f, 504, xs, ss, [(len(xs), 5)])
        group(f, 505, xs, [s / z for s in ss], [(len(xs), 5)])
        maj[z] = GIVEN[z][5:] if z in GIVEN else majorants(z, [six_digits(f32(x)) for x in xs], fs)
    f.close()
    rows, worst = fits()
    write_header(fits_path, rows, maj)
    w = max(worst, key=worst.get)
    print("cohff: %d points per element; S/Z fits: largest deviation %.3g (Z = %d)" % (len(xs), worst[w], w))
    for z in sorted(GIVEN):
        a0, a1 = majorants(z, [six_digits(f32(x)) for x in xs], form_factor(z, xs))
        print("Z = %3d  a0 given %-9.6g bound %-9.6g  a1 given %-9.6g bound %-9.6g" % (z, GIVEN[z][5], a0, GIVEN[z][6],
                                                                                    a1))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: gencohff.py OUT.bin OUT_FITS.h")
    main(sys.argv[1], sys.argv[2])
