#!/usr/bin/python3
"""Writer of the cosmic-ray spectrum files of the data directory.

    /usr/bin/python3 tools/cosmic/genfluxes.py DATA_DIR

Writes "allnucok.dat" (all-nucleon spectrum), "NN0000000.spc" for
Z = 1..28 (per-element galactic spectra) and the two solar-event files
"sep28oct2003.spc" and "sep20jan2005.spc", in the layouts the source reads.
These are approximations built from standard published values, not
measured spectra:

- Galactic nucleons: the primary nucleon intensity I = 1.8 E^-2.7
  nucleons/(cm2 s sr GeV), E the total energy per nucleon in GeV (Review of
  Particle Physics, "Cosmic rays"), modulated by the force-field factor
  (E^2 - m^2)/((E + phi)^2 - m^2), phi = 0.55, 0.35, 1.1 GV for the average,
  maximum and minimum spectra; neutron-to-proton ratio 0.11.
- Elements: the same intensity with phi Z/A, shared by the relative
  abundances at 10.6 GeV/n (oxygen = 1) of the published compilations, each
  group split by solar-system proportions (photospheric and meteoritic
  abundances, log scale H = 12), so that the nucleon fluxes add up to I.
- Solar events: 28 October 2003 with the forms E^alpha exp(-E/E0) of the
  source (29,500 protons/(cm2 s sr) above 10 MeV); 20 January 2005 a power
  law of index 1.47 (about 1,900 and 650 protons/(cm2 s sr) above 10 and
  100 MeV); helium and oxygen in the ratios of the source's abundances.
The output is deterministic.
"""
import math
import os
import sys

import periodictable as pt

MP = 0.93827231

# Relative abundances of the galactic groups at 10.6 GeV/n, oxygen = 1.
GROUPS = [((1,), 540.0), ((2,), 26.0), ((3, 4, 5), 0.40), ((6, 7, 8), 2.20), ((9, 10), 0.30), ((11, 12), 0.22),
          ((13, 14), 0.19), ((15, 16), 0.03), ((17, 18), 0.01), ((19, 20), 0.02), ((21, 22, 23, 24, 25), 0.05),
          ((26, 27, 28), 0.12)]
# Solar-system abundances, log10 with hydrogen at 12.
SOLAR = {3: 3.31, 4: 1.42, 5: 2.88, 6: 8.56, 7: 8.05, 8: 8.93, 9: 4.48, 10: 8.09, 11: 6.33, 12: 7.58, 13: 6.47,
         14: 7.55, 15: 5.45, 16: 7.21, 17: 5.50, 18: 6.56, 19: 5.12, 20: 6.36, 21: 3.10, 22: 4.99, 23: 4.00,
         24: 5.67, 25: 5.39, 26: 7.51, 27: 4.92, 28: 6.25}
# Abundances of the source for the solar events (hydrogen, helium, oxygen).
RELZIO = {1: 0.3485, 2: 0.0333478, 8: 0.000899549}
SEP2003 = {1: (-1.05, 28.2), 2: (-1.0, 16.8), 8: (-1.1, 13.9)}


def intensity(e_total, phi):
    """Nucleons/(cm2 s sr GeV) at total energy per nucleon e_total."""
    mod = (e_total * e_total - MP * MP) / ((e_total + phi) ** 2 - MP * MP)
    return 1.8 * e_total ** -2.7 * mod


def mean_mass(z):
    return pt.elements[z].mass


def element_abundances():
    a = {}
    for zs, total in GROUPS:
        if len(zs) == 1:
            a[zs[0]] = total
            continue
        w = {z: 10 ** SOLAR[z] for z in zs}
        s = sum(w.values())
        for z in zs:
            a[z] = total * w[z] / s
    return a


def write_allnuc(path):
    with open(path, "w") as f:
        f.write(" All-nucleon galactic spectrum: E (total GeV/n), E*I average, maximum, minimum,\n")
        f.write(" n/p ratio average, maximum, minimum; I = 1.8 E^-2.7 /(cm2 s sr GeV) with force-field\n")
        f.write(" modulation phi = 0.55, 0.35, 1.1 GV (approximate)\n")
        # Kinetic energies spaced evenly in log from 0.01 to 1e6 GeV/n: the
        # spectrum turns over below 1 GeV/n, where the source's interpolation
        # in the total energy needs points close together.
        for k in range(79):
            e = MP + 10 ** (-2.0 + 8.0 * k / 78.0)
            fl = [e * intensity(e, phi) for phi in (0.55, 0.35, 1.1)]
            f.write(" %.8e %.8e %.8e %.8e %.4f %.4f %.4f\n" % (e, fl[0], fl[1], fl[2], 0.11, 0.11, 0.11))


def write_elements(folder):
    a = element_abundances()
    norm = sum(mean_mass(z) * a[z] for z in a)
    for z in range(1, 29):
        share = a[z] / norm
        phi = 0.55 * z / mean_mass(z)
        with open(os.path.join(folder, "%02d0000000.spc" % z), "w") as f:
            for i in range(1, 51):
                ek = 10 ** ((i - 1) / 7.0 - 4.0)
                # per (m2 sr s MeV/n): 1e4 cm2 per m2, 1e-3 GeV per MeV
                flux = 10.0 * intensity(ek + MP, phi) * share
                f.write(" %.6e %.8e\n" % (ek, flux))


def sep_energies():
    return [10 ** ((i - 1) / 20.0 - 1.0) for i in range(1, 82)]


def write_sep2003(path):
    def form(z, e):
        al, e0 = SEP2003[z]
        return e ** al * math.exp(-e / e0)

    # Hydrogen: 29,500 protons/(cm2 s sr) above 10 MeV.
    above = integral(lambda e: form(1, e), 10.0, 2000.0)
    c = {1: 29500.0 / above}
    for z in (2, 8):
        c[z] = c[1] * form(1, 10.0) * RELZIO[z] / RELZIO[1] / form(z, 10.0)
    with open(path, "w") as f:
        f.write(" Solar particle event of 28 October 2003 (approximate): E (MeV/n), flux of H, He, O\n")
        f.write(" per (cm2 sr s MeV/n); forms E^alpha exp(-E/E0)\n")
        for e in sep_energies():
            f.write(" %.6e %.8e %.8e %.8e\n" % (e, c[1] * form(1, e), c[2] * form(2, e), c[8] * form(8, e)))


def write_sep2005(path):
    g = 1.47
    c = 1900.0 * (g - 1.0) / 10.0 ** (1.0 - g)
    with open(path, "w") as f:
        f.write(" Solar particle event of 20 January 2005 (approximate): E (MeV/n), flux of H, He, O\n")
        f.write(" per (cm2 sr s MeV/n); power law of index 1.47\n")
        for e in sep_energies():
            h = c * e ** -g
            f.write(" %.6e %.8e %.8e %.8e\n" % (e, h, h * RELZIO[2] / RELZIO[1], h * RELZIO[8] / RELZIO[1]))


def integral(f, a, b, n=20000):
    """Trapezoid sum on a logarithmic grid."""
    la, lb = math.log(a), math.log(b)
    s, prev = 0.0, None
    for i in range(n + 1):
        e = math.exp(la + (lb - la) * i / n)
        v = f(e) * e
        if prev is not None:
            s += 0.5 * (v + prev) * (lb - la) / n
        prev = v
    return s


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: genfluxes.py DATA_DIR")
    folder = sys.argv[1]
    write_allnuc(os.path.join(folder, "allnucok.dat"))
    write_elements(folder)
    write_sep2003(os.path.join(folder, "sep28oct2003.spc"))
    write_sep2005(os.path.join(folder, "sep20jan2005.spc"))


if __name__ == "__main__":
    main()
