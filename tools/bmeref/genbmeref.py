#!/usr/bin/env python3
"""Generator of the reference files of the ion-ion pre-equilibrium emission.

    python3 tools/bmeref/genbmeref.py [DIR]     (DIR defaults to data/)

writes, for the 18 reference systems and the six particle tags (neu pro
deu alf he3 tri), DIR/Fad/F_<tag>_<system>.dat (108 files) and
DIR/DDS/<system>_<tag>_P0.dat, DIR/DDS/<system>_<tag>_P2.dat (216 files).
Every file has 45 lines, one per projectile energy E = 12, 14, ..., 100 MeV
per nucleon, of 89 values, one per polar angle 2, 4, ..., 178 degrees in
the emitter frame.

No measured distributions are available here: all values are physically
sound approximations, the same for every system and particle kind:
* Fad files: the cumulative polar-angle probability of an emission
  dN/dOmega proportional to exp(alpha cos(theta)), forward-peaked more and
  more with energy, alpha = 0.5 + 0.03 (E - 12):
  F(theta) = (exp(alpha) - exp(alpha cos(theta))) / (exp(alpha) - exp(-alpha));
* P0 files: the spectrum exponent p0 = 1 (spectrum E exp(-E/T));
* P2 files: the slope p2 = 1/T (1/MeV) with the temperature
  T = (4 + 0.1 E) (1 - 0.4 theta / 180 degrees) MeV, harder at higher
  energy and at forward angles.

The build does not run this script: its output is committed.
"""
import math
import os
import sys

SYSTEMS = ["OO", "CC", "NO", "FO", "NeO", "CO", "MgO", "B8C", "Li8C", "BO", "AlO",
           "Li8O", "B8O", "AlC", "LiO", "CCa", "OFe", "OAu"]
TAGS = ["neu", "pro", "deu", "alf", "he3", "tri"]
ENERGIES = [12 + 2 * k for k in range(45)]   # MeV per nucleon
ANGLES = [2 * j for j in range(1, 90)]       # degrees


def line(values):
    return " ".join(values) + "\n"


def cumulative_angles(e):
    alpha = 0.5 + 0.03 * (e - 12)
    top, bottom = math.exp(alpha), math.exp(-alpha)
    vals = []
    for th in ANGLES:
        c = math.cos(math.radians(th))
        vals.append("%.7f" % ((top - math.exp(alpha * c)) / (top - bottom)))
    return line(vals)


def exponents(e):
    return line(["1"] * len(ANGLES))


def slopes(e):
    return line(["%.7g" % (1.0 / ((4.0 + 0.1 * e) * (1.0 - 0.4 * th / 180.0))) for th in ANGLES])


def table(row):
    return "".join(row(e) for e in ENERGIES)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "data")
    fad, dds = os.path.join(out, "Fad"), os.path.join(out, "DDS")
    os.makedirs(fad, exist_ok=True)
    os.makedirs(dds, exist_ok=True)
    angles, p0, p2 = table(cumulative_angles), table(exponents), table(slopes)
    for system in SYSTEMS:
        for tag in TAGS:
            with open(os.path.join(fad, "F_%s_%s.dat" % (tag, system)), "w") as f:
                f.write(angles)
            with open(os.path.join(dds, "%s_%s_P0.dat" % (system, tag)), "w") as f:
                f.write(p0)
            with open(os.path.join(dds, "%s_%s_P2.dat" % (system, tag)), "w") as f:
                f.write(p2)


if __name__ == "__main__":
    main()
