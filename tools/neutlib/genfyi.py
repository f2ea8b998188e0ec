#!/usr/bin/python3
"""Writer of the three fission-yield files read by the fission-yield library:
"e6r1nds3.fyi" (uranium-235, uranium-238, plutonium-239), "jendl3.fyi" and
"jef2.fyi" (tapes without materials), in the 80-column layout of the yield
reader (MAT/MF/MT in columns 67-75).

The yields are approximate, from standard systematics: independent yields
at 0.0253 eV, 0.5 MeV and 14 MeV from a double-humped Gaussian mass
distribution (heavy hump at A = 138.5, light hump at the complement of the
compound less the prompt neutrons nu(E) = nu0 + 0.13 per MeV, width 5.6 + 0.1
per MeV), a symmetric component set by the peak-to-valley ratio (600, 300, 8
at the three energies), and each mass chain split over Z by a Gaussian
(sigma_Z = 0.56) centred on the unchanged-charge-density value shifted by 0.5
towards stability; ground states only; ternary tritons 1.1e-4 and alpha
particles 1.9e-3 per fission.

Usage: genfyi.py OUTDIR
"""
import math
import os
import sys

ENERGIES = (0.0253, 5.0e5, 1.4e7)        # eV
PEAK_TO_VALLEY = (600.0, 300.0, 8.0)
HEAVY_PEAK = 138.5
SIGMA_Z = 0.56
TERNARY = ((1003.0, 1.1e-4), (2004.0, 1.9e-3))

# (MAT, Z, A, AWR, nu at the lowest energy)
NUCLEI = ((9228, 92, 235, 233.0248, 2.43), (9237, 92, 238, 236.0058, 2.49),
          (9437, 94, 239, 236.9986, 2.87))


def fnum(x):
    return "%11.4E" % x


def vnum(x):
    return "%11.5E" % x


class Tape:
    def __init__(self):
        self.lines = []

    def line(self, body, mat, mf, mt):
        self.lines.append("%-66s%4d%2d%3d" % (body, mat, mf, mt))

    def head(self, c1, c2, l1, l2, n1, n2, mat, mf, mt):
        self.line(fnum(c1) + fnum(c2) + "%11d%11d%11d%11d" % (l1, l2, n1, n2), mat, mf, mt)

    def values(self, vals, mat, mf, mt):
        for k in range(0, len(vals), 6):
            self.line("".join(vnum(v) for v in vals[k:k + 6]), mat, mf, mt)

    def text(self):
        return "".join(s + "\n" for s in self.lines)


def gauss(x, mu, s):
    return math.exp(-0.5 * ((x - mu) / s) ** 2) / (s * math.sqrt(2 * math.pi))


def chain_yields(acomp, nu, emev, pv):
    total = acomp - nu
    sig = 5.6 + 0.1 * emev
    light = total - HEAVY_PEAK
    sym = total / 2.0
    sig_s = 8.0
    s = sig_s / (sig * pv)
    y = {}
    for a in range(60, 180):
        v = gauss(a, light, sig) + gauss(a, HEAVY_PEAK, sig) + s * gauss(a, sym, sig_s)
        if v > 1e-9:
            y[a] = v
    norm = 2.0 / sum(y.values())
    return {a: v * norm for a, v in y.items()}


def charge_split(a, zcomp, acomp):
    zp = a * zcomp / acomp + 0.5
    out = {}
    for z in range(int(zp) - 4, int(zp) + 6):
        lo = (z - 0.5 - zp) / (SIGMA_Z * math.sqrt(2))
        hi = (z + 0.5 - zp) / (SIGMA_Z * math.sqrt(2))
        f = 0.5 * (math.erf(hi) - math.erf(lo))
        if f > 1e-9:
            out[z] = f
    tot = sum(out.values())
    return {z: f / tot for z, f in out.items()}


def products(z, a, nu0, e):
    emev = e * 1e-6
    acomp = a + 1
    ys = chain_yields(acomp, nu0 + 0.13 * emev, emev, PEAK_TO_VALLEY[ENERGIES.index(e)])
    out = []
    for t_za, t_y in TERNARY:
        out.append((t_za, t_y))
    for am in sorted(ys):
        for zz, f in sorted(charge_split(am, z, acomp).items()):
            y = ys[am] * f
            if y >= 1e-10:
                out.append((1000.0 * zz + am, y))
    return out


def material(t, mat, z, a, awr, nu0):
    za = 1000.0 * z + a
    t.head(za, awr, 0, 0, 0, 0, mat, 1, 451)
    t.head(0.0, 0.0, 0, 0, 0, 6, mat, 1, 451)
    t.line("", mat, 1, 0)
    t.line("", mat, 0, 0)
    t.head(za, awr, len(ENERGIES), 0, 0, 0, mat, 8, 454)
    for k, e in enumerate(ENERGIES):
        prods = products(z, a, nu0, e)
        t.head(e, 0.0, 2 if k else 0, 0, 4 * len(prods), len(prods), mat, 8, 454)
        vals = []
        for pza, y in prods:
            vals += [pza, 0.0, y, 0.1 * y]
        t.values(vals, mat, 8, 454)
    t.line("", mat, 8, 0)
    t.line("", mat, 0, 0)
    t.line("", 0, 0, 0)


def tape(nuclei):
    t = Tape()
    t.line(" Fission-product yields, approximate systematics", 1, 0, 0)
    for n in nuclei:
        material(t, *n)
    t.line("", -1, 0, 0)
    return t.text()


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "."
    for name, nuclei in (("e6r1nds3.fyi", NUCLEI), ("jendl3.fyi", ()), ("jef2.fyi", ())):
        with open(os.path.join(out, name), "w") as f:
            f.write(tape(nuclei))


if __name__ == "__main__":
    main()
