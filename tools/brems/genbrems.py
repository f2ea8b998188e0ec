"""Generator of the bremsstrahlung data file "brems_fin.bin".

Writes the scaled bremsstrahlung cross sections chi = (beta^2 / Z^2) k
dsigma/dk (millibarn) of electrons and positrons on the atoms Z = 1..100,
at 140 kinetic energies (1 keV times 10^(j/10), j = 0..139) and 17 reduced
photon energies kappa = k / T, in the sequential unformatted layout the
shower's reader expects:

  header: lbrslf, lpored (logicals), 17, 140, mantissa 1, exponent -3, 10
  kappa grid (17 float32)
  per element: flag and Z; electron table; positron table (140 x 17 float32,
               the photon index fastest)

The values come from standard published formulas (no measured tables):

  T >= 20 MeV   the screened Bethe-Heitler cross section with the Coulomb
                correction (Tsai, Rev. Mod. Phys. 46 (1974) 815, eq. 3.9 and
                the screening functions of eqs. 3.38-3.41), Z^2 term of the
                nucleus and Z term of the atomic electrons;
  T <= 2 MeV    the unscreened Born cross section (Koch and Motz 3BN) times
                the Elwert factor and the screening factor of the
                high-energy formula (its screened over its unscreened
                bracket at the same photon energy), plus the same Z term
                scaled by T / (T + 1 MeV) (the electron-electron radiation
                fades at low energies; an approximate factor); its
                logarithmic rise at kappa -> 0 is capped by the
                complete-screening value;
  in between    ln chi linear in ln T at each kappa;
  positrons     the electron values times the positron/electron ratio of
                the radiative stopping power (Kim, Pratt, Seltzer and
                Berger 1986).

Usage: genbrems.py [output file]   (default: data/brems_fin.bin)
It prints the radiative stopping power the file implies for water and lead.
"""
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

AME = 0.51099906                 # electron mass (MeV)
ALPHA = 1.0 / 137.0359895
RE = 2.81794092e-13              # classical electron radius (cm)
AR2 = ALPHA * RE * RE * 1e27     # alpha r_e^2 in millibarn
AVOG = 6.0221367e23

NKAPPA, NENER = 17, 140
KAPPA = [0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 0.95, 0.97, 0.99, 0.995, 0.999, 0.9999, 1.0]
T_LOW, T_HIGH = 2.0, 20.0        # MeV: ends of the interpolated range
T_EE = 1.0                       # MeV: energy of half the electron-electron radiation
KAPPA_TIP = 1.0 - 1e-6           # the Born formula is evaluated here for kappa = 1
KAPPA_SOFT = 1e-4                # and here for kappa = 0

# Radiation logarithms of the light elements (Tsai, Table B.2); the
# Thomas-Fermi forms above Z = 4.
LRAD = {1: 5.31, 2: 4.79, 3: 4.74, 4: 4.71}
LPRAD = {1: 6.144, 2: 5.621, 3: 5.805, 4: 5.924}


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def energy(j):
    """Kinetic energy (MeV) of grid point j = 1..140."""
    return 1e-3 * 10.0 ** ((j - 1) / 10.0)


def coulomb_correction(z):
    a2 = (ALPHA * z) ** 2
    return a2 * (1.0 / (1.0 + a2) + 0.20206 - 0.0369 * a2 + 0.0083 * a2 * a2 - 0.002 * a2 ** 3)


# --------------------------------------------------------------------------
# Screened Bethe-Heitler cross section (high energies)
# --------------------------------------------------------------------------

def phi1(g):
    return 20.863 - 2.0 * math.log(1.0 + (0.55846 * g) ** 2) - 4.0 * (1.0 - 0.6 * math.exp(-0.9 * g)
                                                                    - 0.4 * math.exp(-1.5 * g))


def phi2(g):
    return phi1(g) - (2.0 / 3.0) / (1.0 + 6.5 * g + 6.0 * g * g)


def psi1(e):
    return 28.340 - 2.0 * math.log(1.0 + (3.621 * e) ** 2) - 4.0 * (1.0 - 0.7 * math.exp(-8.0 * e)
                                                                  - 0.3 * math.exp(-29.2 * e))


def psi2(e):
    return psi1(e) - (2.0 / 3.0) / (1.0 + 40.0 * e + 400.0 * e * e)


def screening_terms(z, t, kappa):
    """The Z^2 and Z brackets of the screened cross section at kappa."""
    e0 = t + AME
    k = kappa * t
    e1 = e0 - k
    y = k / e0
    z3 = z ** (1.0 / 3.0)
    g = 100.0 * AME * k / (e0 * e1 * z3)
    eps = g / z3
    lnz = math.log(z)
    a = 4.0 / 3.0 - 4.0 / 3.0 * y + y * y
    b = (2.0 / 3.0) * (1.0 - y)
    if z <= 4 and g < 1e-9:
        # complete screening with the tabulated radiation logarithms
        nuc = a * 4.0 * LRAD[z] + b * (phi1(0.0) - phi2(0.0))
        ele = a * 4.0 * LPRAD[z] + b * (psi1(0.0) - psi2(0.0))
    else:
        nuc = a * (phi1(g) - 4.0 * lnz / 3.0) + b * (phi1(g) - phi2(g))
        ele = a * (psi1(eps) - 8.0 * lnz / 3.0) + b * (psi1(eps) - psi2(eps))
    return nuc, max(ele, 0.0), a


def chi_high(z, t, kappa):
    nuc, ele, a = screening_terms(z, t, kappa)
    nuc -= 4.0 * a * coulomb_correction(z)
    beta2 = 1.0 - (AME / (t + AME)) ** 2
    return beta2 * AR2 * (max(nuc, 0.0) + ele / z)


# --------------------------------------------------------------------------
# Born cross section 3BN with the Elwert factor (low energies)
# --------------------------------------------------------------------------

def born_3bn(t, kappa):
    """k dsigma/dk / (Z^2 alpha r_e^2) of the unscreened Born approximation."""
    e0 = 1.0 + t / AME
    k = kappa * t / AME
    e = e0 - k
    p0 = math.sqrt(e0 * e0 - 1.0)
    p = math.sqrt(e * e - 1.0)
    lg = 2.0 * math.log((e0 * e + p0 * p - 1.0) / k)
    eps0 = math.log((e0 + p0) / (e0 - p0))
    eps = math.log((e + p) / (e - p))
    br = (4.0 / 3.0 - 2.0 * e0 * e * (p * p + p0 * p0) / (p * p * p0 * p0) + eps0 * e / p0 ** 3 + eps * e0 / p ** 3
          - eps * eps0 / (p0 * p)
          + lg * (8.0 * e0 * e / (3.0 * p0 * p) + k * k * (e0 * e0 * e * e + p0 * p0 * p * p) / (p0 ** 3 * p ** 3)
                  + k / (2.0 * p0 * p) * (eps0 * (e0 * e + p0 * p0) / p0 ** 3 - eps * (e0 * e + p * p) / p ** 3
                                          + 2.0 * k * e0 * e / (p * p * p0 * p0))))
    return (p / p0) * br, p0 / e0, p / e


def elwert(z, b0, b1):
    c = 2.0 * math.pi * ALPHA * z
    return (b0 / b1) * (-math.expm1(-c / b0)) / (-math.expm1(-c / b1))


def screening_factor(z, t, kappa):
    """The nuclear bracket of the screened high-energy cross section over
    its unscreened form, 4 ln(2 E0 E / (m k)) - 2, in the same
    screening variable (at most 1)."""
    e0 = t + AME
    k = kappa * t
    e1 = e0 - k
    y = k / e0
    g = 100.0 * AME * k / (e0 * e1 * z ** (1.0 / 3.0))
    if g < 1e-9:
        return 1.0
    lnz = math.log(z)
    a = 4.0 / 3.0 - 4.0 / 3.0 * y + y * y
    b = (2.0 / 3.0) * (1.0 - y)
    screened = a * (phi1(g) - 4.0 * lnz / 3.0) + b * (phi1(g) - phi2(g))
    unscreened = a * (4.0 * math.log(200.0 / g) - 2.0 - 4.0 * lnz / 3.0)
    return min(1.0, screened / unscreened) if unscreened > 0 and screened > 0 else 1.0


def chi_low(z, t, kappa):
    kb = min(max(kappa, KAPPA_SOFT), KAPPA_TIP)
    born, b0, b1 = born_3bn(t, kb)
    beta2 = b0 * b0
    nuc = born * elwert(z, b0, b1) * screening_factor(z, t, kb)
    if kappa == 0.0:
        # no more than the complete-screening value of the soft limit
        lrad = LRAD[z] if z <= 4 else math.log(184.15 / z ** (1.0 / 3.0))
        nuc = min(nuc, (16.0 / 3.0 * lrad + 4.0 / 9.0) / beta2)
    _, ele, _ = screening_terms(z, t, kb)
    return beta2 * AR2 * (max(nuc, 0.0) + t / (t + T_EE) * ele / z)


def chi_electron(z, t, kappa):
    if t >= T_HIGH:
        return chi_high(z, t, kappa)
    if t <= T_LOW:
        return chi_low(z, t, kappa)
    lo, hi = chi_low(z, T_LOW, kappa), chi_high(z, T_HIGH, kappa)
    if lo <= 0.0 or hi <= 0.0:
        return 0.0
    w = math.log(t / T_LOW) / math.log(T_HIGH / T_LOW)
    return math.exp((1.0 - w) * math.log(lo) + w * math.log(hi))


def positron_ratio(z, t):
    """Positron/electron ratio of the radiative stopping power."""
    u = math.log(1.0 + 1e6 * t / (z * z * AME))
    s = (-1.2359e-1 * u + 6.1274e-2 * u ** 2 - 3.1516e-2 * u ** 3 + 7.7446e-3 * u ** 4 - 1.0595e-3 * u ** 5
         + 7.0568e-5 * u ** 6 - 1.8080e-6 * u ** 7)
    return -math.expm1(s)


def tables(z):
    ele, pos = [], []
    for j in range(1, NENER + 1):
        t = energy(j)
        r = positron_ratio(z, t)
        for kappa in KAPPA:
            c = chi_electron(z, t, kappa)
            ele.append(c)
            pos.append(c * r)
    return ele, pos


def record(f, payload):
    n = struct.pack("<i", len(payload))
    f.write(n + payload + n)


def write_file(path):
    data = {}
    with open(path, "wb") as f:
        record(f, struct.pack("<7i", 1, 1, NKAPPA, NENER, 1, -3, 10))
        record(f, struct.pack("<17f", *KAPPA))
        for z in range(1, 101):
            ele, pos = tables(z)
            data[z] = ([f32(x) for x in ele], [f32(x) for x in pos])
            record(f, struct.pack("<2i", 1, z))
            record(f, struct.pack("<%df" % len(ele), *ele))
            record(f, struct.pack("<%df" % len(pos), *pos))
    return data


def radiative_stopping(data, composition, t):
    """S_rad / rho (MeV cm2/g) of electrons of kinetic energy t, from the
    file's values interpolated in ln T and integrated over kappa."""
    x = math.log(t / 1e-3) / math.log(10.0) * 10.0
    j = int(x)
    w = x - j
    beta2 = 1.0 - (AME / (t + AME)) ** 2
    total, mass = 0.0, 0.0
    for z, n, a in composition:
        chi = data[z][0]
        row = [(1.0 - w) * chi[j * NKAPPA + i] + w * chi[(j + 1) * NKAPPA + i] for i in range(NKAPPA)]
        integral = sum(0.5 * (row[i] + row[i + 1]) * (KAPPA[i + 1] - KAPPA[i]) for i in range(NKAPPA - 1))
        total += n * z * z * integral
        mass += n * a
    return AVOG / mass * t * total / beta2 * 1e-27


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "data", "brems_fin.bin")
    data = write_file(path)
    media = {"water": [(1, 2, 1.00794), (8, 1, 15.9994)], "lead": [(82, 1, 207.2)]}
    print("Radiative stopping power implied by the file (MeV cm2/g)")
    for name, comp in media.items():
        for t in (1.0, 10.0, 100.0, 1000.0):
            print("%-6s T = %7.1f MeV  %.4g" % (name, t, radiative_stopping(data, comp, t)))


if __name__ == "__main__":
    main()
