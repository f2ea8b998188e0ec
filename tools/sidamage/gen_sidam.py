#!/usr/bin/env python3
"""Generator of the silicon displacement-damage files.

    python3 tools/sidamage/gen_sidam.py [DIR]     (DIR defaults to data/)

writes DIR/sidan.dat, sidap.dat, sidae.dat and sidapi.dat in the layout
the damage set-up reads. All values are approximate, made from standard
published shapes, none from an evaluated library:

* sidan.dat: three blocks, one per stable silicon isotope (28, 29, 30),
  each of 6 header lines and 1376 lines "energy (MeV)  damage (keV mb)",
  energies descending and log-spaced from 3000 MeV to 1e-11 MeV, the same
  in the three blocks. The damage is the sum of
  - the radiative-capture recoils, 1/v: at 0.0253 eV the capture cross
    section of the isotope (177, 101 and 107 mb) times a damage energy of
    its capture recoil (0.8, 1.2 and 0.45 keV);
  - the elastic recoils below 0.1 MeV: a flat 2.2 b cross section,
    isotropic scattering, recoil damage energies by the Robinson fit of the
    Lindhard partition above a 21 eV displacement threshold, scaled to meet
    the curve above at 0.1 MeV;
  - from 0.1 MeV up, a smooth curve log-log through anchor ratios to 1 MeV
    neutrons (RATIO_N below) after the shape of the ASTM E722 silicon
    displacement damage function below 20 MeV (95 MeV mb at 1 MeV, 95000
    in the file's unit) and of the published high-energy neutron damage
    curves of silicon above.
* sidap.dat, sidae.dat: 4 header lines, then 100 weights (1 MeV neutron
  equivalents) at log10(E/GeV) = -2.98 .. 0.98 (protons) and -3.98 ..
  -0.02 (electrons), step 0.04, log-log through the anchor ratios RATIO_P
  and RATIO_E after the proton and electron NIEL of silicon (IEEE Trans.
  Nucl. Sci. 40, 1993, 1372), held constant beyond the last anchor.
* sidapi.dat: 1 header line, then 100 lines "energy (GeV)  weight" at
  E = 0.015 .. 1.005 GeV, step 0.01, log-log through RATIO_PI after the
  published pion damage curves of silicon (the Delta resonance near 190 MeV).

The build does not run this script: its output is committed.
"""
import math
import os
import sys

NPOINTS = 1376
EMAX, EMIN = 3000.0, 1e-11  # MeV
ONE_MEV = 95000.0            # keV mb of 1 MeV neutrons
ISOTOPES = [  # mass number, capture cross section at 0.0253 eV (mb), damage energy of the capture recoil (keV)
    (28, 177.0, 0.8),
    (29, 101.0, 1.2),
    (30, 107.0, 0.45),
]
THERMAL = 2.53e-8  # MeV
RATIO_N = [(0.1, 0.15), (0.2, 0.30), (0.5, 0.62), (1.0, 1.0), (2.0, 1.30), (3.0, 1.42), (5.0, 1.55),
           (8.0, 1.72), (10.0, 1.82), (14.0, 1.95), (20.0, 2.0), (30.0, 1.95), (50.0, 1.75), (100.0, 1.45),
           (200.0, 1.15), (500.0, 0.90), (1000.0, 0.80), (3000.0, 0.75)]
RATIO_P = [(1.0, 27.0), (2.0, 15.0), (3.0, 10.5), (5.0, 6.8), (7.0, 5.2), (10.0, 3.9), (15.0, 2.9), (20.0, 2.4),
           (30.0, 1.9), (50.0, 1.45), (70.0, 1.3), (100.0, 1.2), (150.0, 1.1), (200.0, 1.0), (300.0, 0.9),
           (500.0, 0.8), (1000.0, 0.7), (3000.0, 0.65), (10000.0, 0.62)]
RATIO_E = [(1.0, 0.018), (2.0, 0.027), (3.0, 0.033), (5.0, 0.040), (10.0, 0.050), (20.0, 0.058),
           (50.0, 0.068), (100.0, 0.073), (200.0, 0.077), (500.0, 0.080), (1000.0, 0.081)]
RATIO_PI = [(15.0, 2.6), (30.0, 1.7), (50.0, 1.3), (80.0, 1.15), (100.0, 1.15), (130.0, 1.35), (160.0, 1.65),
            (190.0, 1.8), (220.0, 1.65), (250.0, 1.4), (300.0, 1.15), (400.0, 0.95), (600.0, 0.85),
            (1005.0, 0.8)]


def loglog(anchors, e):
    """Log-log interpolation through the anchors, constant beyond them."""
    if e <= anchors[0][0]:
        return anchors[0][1]
    for (e0, r0), (e1, r1) in zip(anchors, anchors[1:]):
        if e <= e1:
            t = math.log(e / e0) / math.log(e1 / e0)
            return math.exp(math.log(r0) + t * math.log(r1 / r0))
    return anchors[-1][1]


def damage_energy(t_ev):
    """Robinson fit of the Lindhard damage energy (eV) of a silicon recoil in silicon."""
    z, a = 14.0, 28.0855
    el = 30.724 * z * z * math.sqrt(2.0 * z ** (2.0 / 3.0)) * 2.0
    k = 0.1337 * z ** (1.0 / 6.0) * math.sqrt(z / a)
    eps = t_ev / el
    g = eps + 0.40244 * eps**0.75 + 3.4008 * eps ** (1.0 / 6.0)
    return t_ev / (1.0 + k * g)


def elastic_shape(e_mev):
    """Mean damage energy (keV) times 2.2 b of isotropic elastic recoils above 21 eV."""
    tmax = 4.0 * 28.0 / 29.0**2 * e_mev * 1e6  # eV
    ed = 21.0
    if tmax <= ed:
        return 0.0
    n = 200
    h = math.log(tmax / ed) / n
    s = 0.0
    for i in range(n + 1):
        t = ed * math.exp(i * h)
        w = 1 if i in (0, n) else (4 if i % 2 else 2)
        s += w * damage_energy(t) * t  # integrand in ln T
    integral = s * h / 3.0
    return 2200.0 * integral / tmax * 1e-3


def neutron_damage(e, capture_mb, capture_kev):
    """Damage (keV mb) of a neutron of e MeV on one isotope."""
    capture = capture_mb * capture_kev * math.sqrt(THERMAL / e)
    if e >= 0.1:
        fast = ONE_MEV * loglog(RATIO_N, e)
    else:
        fast = elastic_shape(e) * ONE_MEV * RATIO_N[0][1] / elastic_shape(0.1)
    return fast + capture


def energies():
    step = math.log(EMAX / EMIN) / (NPOINTS - 1)
    return [float(f"{EMAX * math.exp(-i * step):.6e}") for i in range(NPOINTS)]


def write_sidan(path):
    with open(path, "w") as f:
        for a, cap, ekev in ISOTOPES:
            f.write(f" Silicon-{a} neutron displacement damage function (approximate)\n")
            f.write(" Written by tools/sidamage/gen_sidam.py\n")
            f.write(f" Capture recoils: {cap:g} mb at 0.0253 eV, {ekev:g} keV damage energy\n")
            f.write(" 95000 keV mb at 1 MeV\n")
            f.write(f" {NPOINTS} points, descending energy\n")
            f.write("   Energy (MeV)   Damage (keV mb)\n")
            for e in energies():
                f.write(f" {e:14.6E} {neutron_damage(e, cap, ekev):14.6E}\n")


def write_log_table(path, title, anchors, x0):
    with open(path, "w") as f:
        f.write(f" {title} displacement damage in silicon (approximate)\n")
        f.write(" Written by tools/sidamage/gen_sidam.py\n")
        f.write(f" 1 MeV neutron equivalents at log10(E/GeV) = {x0:.2f} + 0.04 (i - 1), i = 1..100\n")
        f.write("   Weight\n")
        for i in range(100):
            e_mev = 10.0 ** (x0 + 0.04 * i) * 1000.0
            f.write(f" {loglog(anchors, e_mev):14.6E}\n")


def write_sidapi(path):
    with open(path, "w") as f:
        f.write(" Pion displacement damage in silicon (approximate), tools/sidamage/gen_sidam.py: E (GeV), weight\n")
        for i in range(100):
            e = 0.015 + 0.01 * i
            f.write(f" {e:10.4f} {loglog(RATIO_PI, e * 1000.0):14.6E}\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "data")
    write_sidan(os.path.join(out, "sidan.dat"))
    write_log_table(os.path.join(out, "sidap.dat"), "Proton", RATIO_P, -2.98)
    write_log_table(os.path.join(out, "sidae.dat"), "Electron", RATIO_E, -3.98)
    write_sidapi(os.path.join(out, "sidapi.dat"))


if __name__ == "__main__":
    main()
