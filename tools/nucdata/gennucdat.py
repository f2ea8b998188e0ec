#!/usr/bin/python3
"""Writer of the nuclear data file "nuclear.bin" and of the preset shell and
pairing sets of the mass formulae (src/records/cmshpr_sets.h).

    /usr/bin/python3 tools/nucdata/gennucdat.py OUT.bin OUT_SETS.h

Sources: the masses and natural abundances of the periodictable package
(1995 mass evaluation, 1997 isotopic compositions), the half-lives of its
neutron-activation table, the 57Co gamma lines of xraylib's radionuclide
table, and standard published values where stated below.
Everything else (shell and pairing terms, the systematic mass table, the
nucleon-nucleus coefficients, geometry, metals, break-up levels) is derived
here from those masses and standard formulae. The output is deterministic.
"""
import math
import os
import re
import struct
import sys

# numpy's AVX-512 loops round exp, log, tanh and powers differently in the last
# bit from its AVX2 loops, which wrote the committed files: the output must
# not depend on the machine, so the AVX-512 loops stay off (set before numpy
# is first imported).
os.environ["NPY_DISABLE_CPU_FEATURES"] = "AVX512F AVX512CD AVX512_SKX AVX512_CLX AVX512_CNL AVX512_ICL"

import numpy as np
import periodictable as pt
from periodictable import activation
import xraylib

from first_levels import FIRST_LEVELS, level_list

NA, NS = 330, 34            # mass numbers and charge slots of the nuclide tables
NISO, NLONG, NISM = 304, 46, 593
AMU = 0.93149432            # atomic mass unit, GeV
AMU_MEV = 931.49432
MN, MP, ME = 0.93956563, 0.93827231, 0.00051099906
HBARC = 0.197327053
VERSION, SUBVERSION = 1, 0

HERE = os.path.dirname(os.path.abspath(__file__))


def elbnde(z):
    """Total electron binding energy (GeV) of the neutral atom."""
    if z == 0:
        return 0.0
    if z == 1:
        return 1.36e-8
    return 1.433e-8 * float(z) ** 2.39


def a13(i):
    return math.cbrt(float(i))


# --------------------------------------------------------------------------
# Measured masses
# --------------------------------------------------------------------------

def particle_table():
    """Masses (GeV) and mean lives (s) by code from the particle table."""
    am, tau = {}, {}
    with open(os.path.join(HERE, "..", "particles.csv")) as f:
        for line in f:
            if line.startswith("#") or line.startswith("code,"):
                continue
            cols = line.split(",")
            am[int(cols[0])], tau[int(cols[0])] = float(cols[2]), float(cols[4])
    return am, tau


def light_ion_masses():
    """Nuclear masses (GeV) of codes -3..-6 from the particle table."""
    return particle_table()[0]


def measured_excesses():
    """Atomic mass excesses (MeV) by (A, Z), 12C exactly 0."""
    ex = {}
    for el in pt.elements:
        z = el.number
        if z < 1 or z > 130:
            continue
        for a in el.isotopes:
            m = el[a].mass
            if not m or a > NA or a < z:
                continue
            ex[(a, z)] = (m - a) * AMU_MEV
    # The light entries carry exactly the masses of the transport's tables.
    am = light_ion_masses()
    ex[(1, 0)] = (MN - AMU) * 1000.0
    ex[(1, 1)] = (MP + ME - 1.36e-8 - AMU) * 1000.0
    for code, (a, z) in {-3: (2, 1), -4: (3, 1), -5: (3, 2), -6: (4, 2)}.items():
        ex[(a, z)] = (am[code] + z * ME - elbnde(z) - a * AMU) * 1000.0
    return ex


def natural_isotopes():
    """{Z: [(A, fraction), ...]} of the natural isotopes, Z = 1..100."""
    nat = {}
    for el in pt.elements:
        if 1 <= el.number <= 100:
            for a in el.isotopes:
                ab = el[a].abundance
                if ab and ab > 0:
                    nat.setdefault(el.number, []).append((a, ab / 100.0))
    return nat


# The longest-lived isotope of each element up to Z = 100 without natural
# isotopes, with its half-life (s) from the standard tables.
YEAR = 365.25 * 86400.0
LONG_LIVED = {
    43: (98, 4.2e6 * YEAR), 61: (145, 17.7 * YEAR), 84: (209, 124.0 * YEAR),
    85: (210, 8.1 * 3600.0), 86: (222, 3.8235 * 86400.0), 87: (223, 22.0 * 60.0),
    88: (226, 1600.0 * YEAR), 89: (227, 21.772 * YEAR), 93: (237, 2.144e6 * YEAR),
    94: (244, 8.0e7 * YEAR), 95: (243, 7370.0 * YEAR), 96: (247, 1.56e7 * YEAR),
    97: (247, 1380.0 * YEAR), 98: (251, 898.0 * YEAR), 99: (252, 471.7 * 86400.0),
    100: (257, 100.5 * 86400.0),
}

# Radioactive natural isotopes with their half-lives (s) from the standard
# tables; every other natural ground state counts as stable.
NATURAL_RADIOACTIVE = {
    (40, 19): 1.248e9 * YEAR, (232, 90): 1.405e10 * YEAR, (235, 92): 7.04e8 * YEAR,
    (238, 92): 4.468e9 * YEAR, (234, 92): 2.455e5 * YEAR, (231, 91): 3.276e4 * YEAR,
}

# --------------------------------------------------------------------------
# Mass formulae (the same arithmetic as the program's)
# --------------------------------------------------------------------------

EXHYD = (MP + ME - 1.36e-8 - AMU) * 1000.0
EXNEU = (MN - AMU) * 1000.0


def enrg_macro(a, z):
    """Formula 1 without its shell terms, before the cap: (value, factor)."""
    ia = int(round(a))
    i2 = ((a - 2.0 * z) / a) ** 2
    r = a13(ia)
    ev = -17.0354 * (1.0 - 1.84619 * i2) * a
    es = 25.8357 * (1.0 - 1.712185 * i2) * (r * r - 0.62025) * (1.0 - 0.62025 / (r * r))
    ec = 0.799 * z * (z - 1.0) / r * (1.0 - 1.5849 / r ** 2 + 1.2273 / r ** 3 + 1.5772 / r ** 4)
    eex = -0.4323 * z ** 1.3333333 / r * (1.0 - 0.57811 / r - 0.14518 / r ** 2 + 0.49597 / r ** 3)
    base = a * 931.145 + ec + (8.367 * a - 0.783 * z) + ev + es + eex
    return base, 1.0000571983955238


def enrg(a, z, sz, sn):
    iz = int(round(z))
    inn = int(round(a - z))
    if iz < 1:
        return EXNEU * a
    if inn < 1:
        return z * EXHYD
    base, f = enrg_macro(a, z)
    m = (base + sz[iz] + sn[inn]) * f - a * 931.5775473776818
    m = min(m, EXHYD * z + EXNEU * (a - z))
    if iz + inn <= 4:
        return m
    bndeut = EXHYD + EXNEU - 13.1357
    if inn == 1:
        return (iz - 2) * EXHYD + 14.9312 + 0.5 * bndeut
    if iz == 1:
        return (inn - 2) * EXNEU + 14.9498 + 0.5 * bndeut
    return m


def droplet_macro(a, z):
    ia = int(round(a))
    r = a13(ia)
    t = 1.3275806190244692 / r
    t2, t3, t4, t5 = t * t, t ** 3, t ** 4, t ** 5
    i = (a - 2.0 * z) / a
    evs = a * (-16.95381) * (1.0 - (1.0 - t2 / 3.0) ** 2 * 1.4861166899947564 / r) * math.exp(-2.0575970828975905 * i * i)
    ecoul = 0.85466 * z * z / 1.11078 / r * (1.0 - 0.8333333333333334 * t2 + 0.5 * t3 + 0.4444444444444444 * t4
                                              - 0.35714285714285715 * t5)
    eexc = -0.63264 * z ** (4.0 / 3.0) / 1.11078 / r * (1.0 - t + (4.0 / 3.0) * t2 - 0.8666666666666667 * t3
                                                        + 1.1111111111111112 * t4 - 0.6 * t5)
    return evs + (a - z) * 8.07131000000004 + z * 7.288989059999931 + ecoul + eexc


def ms_macro(a, z):
    """Formula 6 without its shell energy: all terms and the pairing."""
    ia, iz = int(round(a)), int(round(z))
    inn = int(round(a - z))
    c = 0.863979103869841
    cx = -1.25 * c * 0.477464829275686 ** (2.0 / 3.0)
    r0 = 1.14938
    r = a13(ia)
    x = 0.59 / r
    b1 = 1.0 - 3.0 * x * x + (1.0 + 1.0 / x) * (2.0 + 3.0 * x + 3.0 * x * x) * math.exp(-2.0 / x)
    y = 0.6 / r
    b3 = 1.0 - 5.0 * y * y * ((1.0 - 1.875 * y + 2.625 * y ** 3)
                              - 0.75 * (1.0 + 4.5 * y + 7.0 * y * y + 3.5 * y ** 3) * math.exp(-2.0 / y))
    d = min(abs(inn - iz) / ia, 0.5)
    kf = r0 * (2.25 * z / a) ** (1.0 / 3.0)
    q = (0.8 * kf) ** 2
    e = (-15.97288 * (1.0 - 1.89429 * d * d) * a + 18.96362 * (1.0 - 2.5755 * d * d) * b1 * r * r
         + 15.35912 * r - 13.7039758863 + c * z * z / (r0 * r) * b3 + cx * z ** (4.0 / 3.0) / r
         - 0.07586667799944058 * z * z / a * (3.0208333333333335 - 0.11354166666666667 * q
                                              + 0.0012624007936507936 * q * q)
         - 1.433e-05 * float(iz) ** 2.39 - 10.83189 * math.exp(-3.877439671193116 * d))
    zodd, nodd = iz % 2 == 1, inn % 2 == 1
    if zodd and nodd:
        p = 4.8 / a13(inn) + 4.8 / a13(iz) - 6.6 / (r * r)
        if iz == inn:
            p += 30.0 / a
    elif zodd:
        p = 4.8 / a13(iz)
    elif nodd:
        p = 4.8 / a13(inn)
    else:
        p = 0.0
    return (a - z) * 8.07131000000004 + z * 7.288989059999931 + e + p


def ms_shell_weights(a, z):
    """Factors of szmysw(Z) and snmysw(N) in the shell energy of formula 6."""
    ia, iz = int(round(a)), int(round(z))
    inn = int(round(a - z))
    h = a13(ia) ** 2 / 1.5874010519681996
    return a13(iz) ** 2 / h, a13(inn) ** 2 / h


def clamp_index(i, top):
    """An index above the table's end keeps its parity at the end."""
    if i <= top:
        return i
    return top if i % 2 == top % 2 else top - 1


def enrgms(a, z, szm, snm):
    iz, inn = int(round(z)), int(round(a - z))
    if iz < 1:
        return 8.07131000000004 * a
    if inn < 1:
        return z * 7.288989059999931
    wz, wn = ms_shell_weights(a, z)
    return ms_macro(a, z) + snm[clamp_index(inn, 200)] * wn + szm[clamp_index(iz, 130)] * wz


# --------------------------------------------------------------------------
# Fits of the shell and pairing terms
# --------------------------------------------------------------------------

def pairing_from_differences(ex, zmax, nmax):
    """Even-Z and even-N pairing terms (MeV) from three-point odd-even
    differences of the measured masses, averaged over the other number;
    0 for odd numbers; 12/sqrt(A) systematics where no difference exists."""
    def mass(z, n):
        return ex.get((z + n, z))
    sums_z, sums_n = {}, {}
    for (a, z) in ex:
        n = a - z
        if a < 16 or z < 2 or n < 2:
            continue
        m0, mz1, mz2 = mass(z, n), mass(z - 1, n), mass(z + 1, n)
        if mz1 is not None and mz2 is not None:
            d = 0.5 * (-1) ** z * (mz2 - 2.0 * m0 + mz1)
            sums_z.setdefault(z, []).append(d)
        mn1, mn2 = mass(z, n - 1), mass(z, n + 1)
        if mn1 is not None and mn2 is not None:
            d = 0.5 * (-1) ** n * (mn2 - 2.0 * m0 + mn1)
            sums_n.setdefault(n, []).append(d)

    def table(sums, top, ratio):
        p = [0.0] * (top + 1)
        for k in range(2, top + 1, 2):
            v = sums.get(k, []) + sums.get(k - 1, []) + sums.get(k + 1, [])
            p[k] = float(np.mean(v)) if len(v) >= 3 else 12.0 / math.sqrt(ratio * k)
            p[k] = max(p[k], 0.0)
        return p
    return table(sums_z, zmax, 2.45), table(sums_n, nmax, 1.6)


def fit_shells(rows, nz, nn, parity_steps, smooth, ridge):
    """Least squares for s_Z(1..nz), s_N(1..nn) from rows (wz, iz, wn, in, r)
    with a penalty on second differences (step 2 keeps the odd-even
    staggering, step 1 smooths it away) and a weak pull towards 0."""
    nunk = nz + nn
    mat, rhs = [], []
    for wz, iz, wn, inn, r in rows:
        row = np.zeros(nunk)
        row[iz - 1] += wz
        row[nz + inn - 1] += wn
        mat.append(row)
        rhs.append(r)
    step = 2 if parity_steps else 1
    for off, top in ((0, nz), (nz, nn)):
        for k in range(1 + step, top - step + 1):
            row = np.zeros(nunk)
            row[off + k - 1 - step] = smooth
            row[off + k - 1] = -2.0 * smooth
            row[off + k - 1 + step] = smooth
            mat.append(row)
            rhs.append(0.0)
        for k in range(1, top + 1):
            row = np.zeros(nunk)
            row[off + k - 1] = ridge
            mat.append(row)
            rhs.append(0.0)
    sol, *_ = np.linalg.lstsq(np.array(mat), np.array(rhs), rcond=None)
    return [0.0] + list(sol[:nz]), [0.0] + list(sol[nz:])


def residual_rows(ex, amin, zmax, nmax, row):
    """Rows (wz, Z, wn, N, residual) of the measured masses in range."""
    rows = []
    for (a, z), m in ex.items():
        n = a - z
        if a >= amin and 2 <= z <= zmax and 2 <= n <= nmax:
            rows.append(row(float(a), float(z), z, n, m))
    return rows


def fit_cameron(ex):
    def row(a, z, iz, n, m):
        base, f = enrg_macro(a, z)
        return (f, iz, f, n, m - (base * f - a * 931.5775473776818))
    sz, sn = fit_shells(residual_rows(ex, 16, 130, 200, row), 130, 200, True, 0.5, 0.02)
    # The rows of the published Cameron table that are given exactly.
    sz[1], sz[2], sz[3], sz[130] = 26.97, 25.91, 23.92, -7.16
    return sz, sn


def fit_myers_swiatecki(ex):
    def row(a, z, iz, n, m):
        wz, wn = ms_shell_weights(a, z)
        return (wz, iz, wn, n, m - ms_macro(a, z))
    return fit_shells(residual_rows(ex, 8, 130, 200, row), 130, 200, False, 4.0, 0.02)


def fit_droplet(ex, pz, pn):
    def row(a, z, iz, n, m):
        return (1.0, iz, 1.0, n, m - droplet_macro(a, z) + pz[iz] + pn[n])
    return fit_shells(residual_rows(ex, 8, 98, 150, row), 98, 150, False, 4.0, 0.02)


# --------------------------------------------------------------------------
# Nuclide tables
# --------------------------------------------------------------------------

def bound_band(a, szm, snm):
    """Charges of mass a bound against one-nucleon emission by formula 6."""
    zs = []
    for z in range(1, min(a - 1, 130) + 1):
        m = enrgms(a, z, szm, snm)
        sn_ = enrgms(a - 1, z, szm, snm) + EXNEU - m
        sp_ = enrgms(a - 1, z - 1, szm, snm) + EXHYD - m
        if sn_ > 0.0 and sp_ > 0.0:
            zs.append(z)
    if not zs:
        zmin = min(range(1, min(a - 1, 130) + 1), key=lambda z: enrgms(a, z, szm, snm))
        zs = [zmin]
    return min(zs), max(zs)


def nuclide_tables(ex, szm, snm):
    inwaps = [0] * (NA + 1)
    inwexp = [(0, -1)] * (NA + 1)
    inwadm = [(0, -1)] * (NA + 1)
    for a in range(1, NA + 1):
        zm = sorted(z for (aa, z) in ex if aa == a)
        lo_m, hi_m = (zm[0], zm[-1]) if zm else (None, None)
        if a < 5:
            inwaps[a] = lo_m
            inwexp[a] = (lo_m, hi_m)
            continue
        f1, f2 = bound_band(a, szm, snm)
        if a <= 12:
            # The light columns are measured past the drip lines; beyond them
            # the service's own light-nucleus rule applies.
            f1, f2 = lo_m, hi_m
        lo = min(f1, lo_m) if zm else f1
        hi = max(f2, hi_m) if zm else f2
        # Keep the measured range; cut the systematic band to 34 slots from
        # the side farther from the measured range (or the formula's valley).
        if zm:
            clo, chi = lo_m, hi_m
        else:
            clo = chi = min(range(f1, f2 + 1), key=lambda z: enrgms(a, z, szm, snm))
        while hi - lo + 1 > NS:
            if hi - chi <= 0 and clo - lo <= 0:
                raise SystemExit(f"mass {a}: measured range wider than {NS} slots")
            if hi - chi >= clo - lo:
                hi -= 1
            else:
                lo += 1
        inwaps[a] = lo
        inwadm[a] = (lo, hi)
        if zm:
            inwexp[a] = (lo_m, hi_m)
    return inwaps, inwexp, inwadm


def by_nuclide(default=0.0):
    return [[default] * (NS + 1) for _ in range(NA + 1)]


# --------------------------------------------------------------------------
# Decay data
# --------------------------------------------------------------------------

# The 33 decay-mode codes: name, change of Z, change of A. 2 is alpha decay,
# 14 decay to Z - 1 (beta+ or capture), 20 beta- decay; 13, 19 and 28 have
# no tracked daughter (fission); 29 and above leave the daughter in its first
# isomeric state.
MODES = [
    ("IT", 0, 0), ("A", -2, -4), ("P", -1, -1), ("2P", -2, -2), ("N", 0, -1),
    ("2N", 0, -2), ("14C", -6, -14), ("24NE", -10, -24), ("EC", -1, 0), ("B+", -1, 0),
    ("ECP", -2, -1), ("EC2P", -3, -2), ("SF", 0, 0), ("EC+B+", -1, 0), ("ECA", -3, -4),
    ("B+P", -2, -1), ("B+A", -3, -4), ("2EC", -2, 0), ("ECSF", 0, 0), ("B-", 1, 0),
    ("B-N", 1, -1), ("B-2N", 1, -2), ("B-3N", 1, -3), ("B-A", -1, -4), ("2B-", 2, 0),
    ("B-P", 0, -1), ("B-NA", -1, -5), ("B-SF", 0, 0), ("B-M", 1, 0), ("ECM", -1, 0),
    ("AM", -2, -4), ("ITM", 0, 0), ("B-NM", 1, -1),
]
M_IT, M_ALPHA, M_ZM1, M_BMINUS = 1, 2, 14, 20


# Hours per unit of the printed half-lives of the activation table (its
# year is 365 days).
ACTIVATION_UNIT_HOURS = {"s": 1.0 / 3600.0, "m": 1.0 / 60.0, "h": 1.0, "d": 24.0, "y": 8760.0}


def activation_half_life(r):
    """Half-life (s) of the daughter of activation row r. The table gives it
    twice, in hours and as printed with its unit; where the two disagree the
    hours column has slipped a unit (tungsten-188, printed 69.4 d, has 69.4
    in hours), and the printed value is taken."""
    hours = r.Thalf_hrs
    m = re.fullmatch(r"\s*([0-9.Ee+-]+)\s*([smhdy])\s*", r.Thalf_str)
    if m:
        printed = float(m.group(1)) * ACTIVATION_UNIT_HOURS[m.group(2)]
        if abs(hours - printed) > 1e-3 * printed:
            hours = printed
    return hours * 3600.0


def activation_half_lives():
    """Ground-state and isomer half-lives (s) of the activation table."""
    activation.init(pt.core.default_table())
    gs, iso = {}, {}
    for el in pt.elements:
        for a in el.isotopes:
            for r in getattr(el[a], "neutron_activation", ()):
                m = re.match(r"([A-Za-z]+)-(\d+)(m\d?)?", r.daughter)
                z = pt.elements.symbol(m.group(1)).number
                key = (int(m.group(2)), z)
                target = iso if m.group(3) else gs
                target.setdefault(key, activation_half_life(r))
    return gs, iso


def q_values(ex, a, z):
    def e(aa, zz):
        return ex.get((aa, zz))
    e0 = e(a, z)
    qbm = e0 - e(a, z + 1) if e(a, z + 1) is not None and z + 1 <= a else -1.0
    qbp = e0 - e(a, z - 1) if z >= 1 and e(a, z - 1) is not None else -1.0
    qa = -1.0
    if z - 2 >= 0 and a - 4 > z - 2 and e(a - 4, z - 2) is not None:
        qa = e0 - e(4, 2) - e(a - 4, z - 2)
    return qbm, qbp, qa


def main_mode(ex, a, z):
    qbm, qbp, qa = q_values(ex, a, z)
    if qbm > 5e-16 and qbm >= qbp:
        return M_BMINUS
    if qbp > 5e-16:
        return M_ZM1
    if qa > 5e-16:
        return M_ALPHA
    return -1


# Standard spins (2J) and parities of ground states and levels; levels of the
# telling nuclides of the lowest-level table: (A, Z): [(E MeV, 2J, parity)],
# or (E MeV, 2J, parity, final level) for a level whose gamma goes to another
# level than the one below it (the measured decay; level 1 is the ground
# state): a 3- level above a 0+ one goes to the ground state by its E3 line
# (16O 6.130, 40Ca 3.737 MeV), and so do the levels whose spins forbid a
# gamma to the level below. Oxygen-16 keeps its bound levels up to the alpha
# threshold, the 2+ at 6.917 and the 1- at 7.117 MeV, each decaying to the
# ground state: the break-up puts oxygen-16 on them, and without them its
# gamma cascade went through the 6.13 and 6.05 MeV levels, which lost the
# 6.917 and 7.117 MeV lines and made lines at 0.87, 0.99 and 1.07 MeV in
# their place. The other nuclei the break-up leaves on excited levels keep
# their lowest levels, up to the last one whose main gamma branch is well
# measured, each with that branch: 10B to 2.154 MeV (the 0+ at 1.740 and
# the 1+ at 2.154 go to the 0.718 level), 11B to 5.020 and 11C to 4.804 (all
# to the ground state), 14N to 5.106 (3.948 to 2.313, the others to the
# ground state), 15N to 8.313 (the 5/2+ at 7.155 and the 7/2+ at 7.567 go to
# the 5/2+ at 5.270, the others to the ground state) and 15O to 7.276 (the
# mirror levels: 6.859 and 7.276 to the 5/2+ at 5.241). A level block holds
# every level up to its last, so a nucleus whose next level's branch is not
# known stops below it; break-up levels above a block's last level, and the
# nuclei with a single break-up level (which goes to the ground state
# anyway), keep the statistical cascade.
LEVELS = {
    (6, 2): [(0.0, 0, 1), (1.8, 4, 1)],
    (6, 3): [(0.0, 2, 1), (2.185, 6, 1), (3.562, 0, 1, 1)],
    (7, 3): [(0.0, 3, -1), (0.47761, 1, -1), (4.63, 7, -1, 1)],
    (7, 4): [(0.0, 3, -1), (0.4292, 1, -1), (4.57, 7, -1, 1)],
    (8, 4): [(0.0, 0, 1), (2.94, 4, 1)],
    (9, 4): [(0.0, 3, -1), (1.68, 1, 1), (2.429, 5, -1, 1)],
    (10, 5): [(0.0, 6, 1), (0.7183, 2, 1), (1.7402, 0, 1), (2.1543, 2, 1, 2)],
    (11, 5): [(0.0, 3, -1), (2.1247, 1, -1), (4.4449, 5, -1, 1), (5.0203, 3, -1, 1)],
    (11, 6): [(0.0, 3, -1), (1.9997, 1, -1), (4.3188, 5, -1, 1), (4.8043, 3, -1, 1)],
    (12, 6): [(0.0, 0, 1), (4.4391, 4, 1), (7.654, 0, 1)],
    (14, 7): [(0.0, 2, 1), (2.3129, 0, 1), (3.9478, 2, 1), (4.9151, 0, -1, 1), (5.1059, 4, -1, 1)],
    (15, 7): [(0.0, 1, -1), (5.2702, 5, 1), (5.2989, 1, 1, 1), (6.3237, 3, -1, 1), (7.1551, 5, 1, 2),
              (7.3010, 3, 1, 1), (7.5671, 7, 1, 2), (8.3127, 1, 1, 1)],
    (15, 8): [(0.0, 1, -1), (5.1830, 1, 1), (5.2409, 5, 1, 1), (6.1763, 3, -1, 1), (6.7931, 3, 1, 1),
              (6.8594, 5, 1, 3), (7.2759, 7, 1, 3)],
    (16, 8): [(0.0, 0, 1), (6.049, 0, 1), (6.1304, 6, -1, 1), (6.9171, 4, 1, 1), (7.1169, 2, -1, 1)],
    (17, 8): [(0.0, 5, 1), (0.8708, 1, 1), (3.0552, 1, -1)],
    (40, 20): [(0.0, 0, 1), (3.35262, 0, 1), (3.73669, 6, -1, 1)],
    (90, 40): [(0.0, 0, 1), (1.7607, 0, 1), (2.1863, 4, 1, 1)],
    (207, 82): [(0.0, 1, -1), (0.569703, 5, -1), (0.8978, 3, -1, 1)],
    (208, 82): [(0.0, 0, 1), (2.6146, 6, -1), (3.1977, 10, -1)],
    (209, 83): [(0.0, 9, -1), (0.8966, 7, -1), (2.43, 1, 1)],
    (228, 92): [(0.0, 0, 1), (0.059, 4, 1), (0.19, 8, 1)],
}

# The natural odd-A nuclides that no row above lists keep their ground state
# and first excited level (first_levels.py): without a level scheme their
# first level would count as 0 MeV.
assert not set(FIRST_LEVELS) & set(LEVELS)
LEVELS.update({key: level_list(*key) for key in sorted(FIRST_LEVELS)})

# Isomers: (A, Z, excitation MeV, half-life s, 2J, parity, [(code, branching)]).
ISOMERS = [
    (99, 43, 0.1426836, None, 1, -1, [(M_IT, 1.0)]),
    (137, 56, 0.661659, None, 11, -1, [(M_IT, 1.0)]),
    (180, 73, 0.0771, 1.0e30, 18, -1, []),
    (234, 91, 0.07392, 1.159 * 60.0, 0, -1, [(M_BMINUS, 0.9984), (M_IT, 0.0016)]),
    (242, 95, 0.04860, 141.0 * YEAR, 10, -1, [(M_IT, 0.9955), (M_ALPHA, 0.0045)]),
]


# Half-lives (s) from the standard decay tables of radioactive ground states
# that the activation table lacks: boron-8, and the proton-rich products of
# spallation in light and medium targets (carbon, oxygen, aluminium, iron,
# copper), which neutron activation does not make. Without a half-life such
# a nucleus would decay at once and be missing from every activity after
# the end of the irradiation.
MINUTE, HOUR, DAY = 60.0, 3600.0, 86400.0
EXTRA_HALF_LIVES = {
    (8, 5): 0.770,
    (7, 4): 53.22 * DAY, (13, 7): 9.965 * MINUTE, (14, 8): 70.62, (26, 13): 7.17e5 * YEAR,
    (43, 21): 3.891 * HOUR, (44, 21): 3.97 * HOUR, (44, 22): 59.1 * YEAR,
    (47, 23): 32.6 * MINUTE, (48, 23): 15.9735 * DAY, (49, 23): 330.0 * DAY, (48, 24): 21.56 * HOUR,
    (51, 25): 46.2 * MINUTE, (52, 25): 5.591 * DAY, (53, 25): 3.7e6 * YEAR, (57, 25): 85.4,
    (52, 26): 8.275 * HOUR, (60, 26): 2.62e6 * YEAR, (61, 26): 5.98 * MINUTE,
    (55, 27): 17.53 * HOUR, (56, 27): 77.236 * DAY, (57, 27): 271.74 * DAY, (56, 28): 6.075 * DAY,
    (59, 29): 81.5, (60, 29): 23.7 * MINUTE, (61, 29): 3.339 * HOUR,
    (61, 30): 89.1, (62, 30): 9.19 * HOUR, (63, 30): 38.47 * MINUTE,
}

# The members of the three natural decay series (thorium, uranium-radium,
# actinium) below their long-lived heads, from the same tables; 234Th feeds
# the 1.159 min isomer 234mPa (in the isomer table), whose small
# isomeric-transition branch leaves the 6.70 h ground state.
MICROSECOND = 1.0e-6
EXTRA_HALF_LIVES.update({
    (234, 90): 24.10 * DAY, (234, 91): 6.70 * HOUR, (230, 90): 7.538e4 * YEAR,
    (218, 84): 3.098 * MINUTE, (218, 85): 1.5, (214, 82): 26.8 * MINUTE, (214, 83): 19.9 * MINUTE,
    (214, 84): 164.3 * MICROSECOND, (210, 81): 1.30 * MINUTE, (210, 82): 22.20 * YEAR,
    (228, 88): 5.75 * YEAR, (228, 89): 6.15 * HOUR, (228, 90): 1.9116 * YEAR, (224, 88): 3.6319 * DAY,
    (220, 86): 55.6, (216, 84): 0.145, (212, 82): 10.64 * HOUR, (212, 83): 60.55 * MINUTE,
    (212, 84): 0.299 * MICROSECOND, (208, 81): 3.053 * MINUTE,
    (231, 90): 25.52 * HOUR, (227, 90): 18.68 * DAY, (223, 88): 11.43 * DAY, (219, 86): 3.96,
    (215, 84): 1.781e-3, (211, 82): 36.1 * MINUTE, (211, 84): 0.516, (207, 81): 4.77 * MINUTE,
})

# The neptunium series below 225Ac (221Fr, 217At, 213Bi and its two
# branches through 213Po and 209Tl) and 229Th above it, the short-lived
# alpha emitters 217Rn and 213At next to the series, and 219At and 215Bi of
# the actinium series (the 223Fr alpha branch), from the same tables.
NANOSECOND = 1.0e-9
EXTRA_HALF_LIVES.update({
    (229, 90): 7340.0 * YEAR, (221, 87): 4.9 * MINUTE, (217, 85): 32.3e-3, (213, 83): 45.59 * MINUTE,
    (213, 84): 3.72 * MICROSECOND, (209, 81): 2.161 * MINUTE, (217, 86): 0.54e-3, (213, 85): 125.0 * NANOSECOND,
    (219, 85): 56.0, (215, 83): 7.6 * MINUTE,
})

# Further residual nuclei of proton and neutron reactions above about
# 100 MeV that the activation table lacks: short-lived light and medium
# products (seconds), and the products of tungsten, lead, bismuth and
# uranium targets with half-lives of minutes and longer (spallation on the
# neutron-deficient side, fission in the middle of the chart, and the
# actinides near the target).
EXTRA_HALF_LIVES.update({
    # light and medium targets
    (8, 2): 0.1191, (9, 3): 0.1783, (9, 6): 0.1265, (10, 6): 19.29, (12, 7): 0.011000, (15, 6): 2.449,
    (19, 10): 17.22, (23, 9): 2.23, (23, 12): 11.317, (25, 13): 7.183, (26, 14): 2.245, (27, 14): 4.15,
    (34, 17): 1.5266, (38, 19): 7.636 * MINUTE, (41, 21): 0.5963, (42, 21): 0.6813, (46, 23): 0.4225,
    (50, 25): 0.2832, (54, 27): 0.1933, (58, 25): 3.0, (61, 25): 0.67, (62, 27): 1.50 * MINUTE,
    (63, 27): 27.4, (64, 27): 0.30, (70, 29): 44.5,
    # fission products
    (74, 30): 95.6, (74, 31): 8.12 * MINUTE, (75, 31): 126.0, (78, 33): 90.7 * MINUTE,
    (84, 35): 31.76 * MINUTE, (85, 35): 2.90 * MINUTE, (89, 36): 3.15 * MINUTE, (90, 37): 158.0,
    (91, 38): 9.63 * HOUR, (93, 38): 7.423 * MINUTE, (93, 39): 10.18 * HOUR, (94, 39): 18.7 * MINUTE,
    (95, 39): 10.3 * MINUTE, (91, 41): 680.0 * YEAR, (102, 42): 11.3 * MINUTE, (101, 45): 3.3 * YEAR,
    (108, 44): 4.55 * MINUTE, (105, 43): 7.6 * MINUTE, (112, 46): 21.04 * HOUR, (114, 46): 2.42 * MINUTE,
    (113, 47): 5.37 * HOUR, (118, 48): 50.3 * MINUTE, (127, 50): 2.10 * HOUR,
    (117, 51): 2.80 * HOUR, (127, 51): 3.85 * DAY, (128, 51): 9.01 * HOUR,
    (129, 51): 4.40 * HOUR, (130, 51): 39.5 * MINUTE, (131, 51): 23.03 * MINUTE, (132, 51): 2.79 * MINUTE,
    (116, 52): 2.49 * HOUR, (133, 52): 12.5 * MINUTE, (134, 52): 41.8 * MINUTE,
    (132, 53): 2.295 * HOUR, (133, 53): 20.83 * HOUR, (134, 53): 52.5 * MINUTE, (135, 53): 6.57 * HOUR,
    (138, 54): 14.08 * MINUTE, (138, 55): 33.41 * MINUTE, (139, 55): 9.27 * MINUTE,
    (141, 56): 18.27 * MINUTE, (142, 56): 10.6 * MINUTE, (142, 57): 91.1 * MINUTE, (143, 57): 14.2 * MINUTE,
    (136, 57): 9.87 * MINUTE, (146, 58): 13.52 * MINUTE, (145, 59): 5.984 * HOUR, (146, 59): 24.15 * MINUTE,
    (147, 59): 13.4 * MINUTE, (137, 60): 38.5 * MINUTE, (152, 60): 11.4 * MINUTE,
    # rare earths and hafnium to tungsten
    (142, 62): 72.49 * MINUTE, (143, 62): 8.75 * MINUTE, (145, 63): 5.93 * DAY, (146, 63): 4.61 * DAY,
    (145, 64): 23.0 * MINUTE, (146, 64): 48.27 * DAY, (149, 64): 9.28 * DAY,
    (147, 65): 1.64 * HOUR, (148, 65): 60.0 * MINUTE, (150, 65): 3.48 * HOUR,
    (151, 66): 17.9 * MINUTE, (152, 66): 2.38 * HOUR, (153, 66): 6.4 * HOUR, (155, 66): 9.9 * HOUR,
    (155, 67): 48.0 * MINUTE, (156, 67): 56.0 * MINUTE, (158, 67): 11.3 * MINUTE, (159, 67): 33.05 * MINUTE,
    (156, 68): 19.5 * MINUTE, (157, 68): 18.65 * MINUTE, (158, 68): 2.29 * HOUR, (160, 68): 28.58 * HOUR,
    (161, 68): 3.21 * HOUR, (161, 69): 30.2 * MINUTE, (162, 69): 21.70 * MINUTE, (163, 69): 1.810 * HOUR,
    (165, 69): 30.06 * HOUR, (166, 69): 7.70 * HOUR, (167, 69): 9.25 * DAY, (168, 69): 93.1 * DAY,
    (162, 70): 18.87 * MINUTE, (163, 70): 11.05 * MINUTE, (164, 70): 75.8 * MINUTE, (165, 70): 9.9 * MINUTE,
    (166, 70): 56.7 * HOUR, (167, 71): 51.5 * MINUTE, (169, 71): 34.06 * HOUR, (170, 71): 2.012 * DAY,
    (171, 71): 8.24 * DAY, (172, 71): 6.70 * DAY, (173, 71): 1.37 * YEAR, (174, 71): 3.31 * YEAR,
    (179, 71): 4.59 * HOUR, (168, 72): 25.95 * MINUTE, (170, 72): 16.01 * HOUR, (171, 72): 12.1 * HOUR,
    (172, 72): 1.87 * YEAR, (173, 72): 23.6 * HOUR, (183, 72): 1.067 * HOUR,
    (171, 73): 23.3 * MINUTE, (172, 73): 36.8 * MINUTE, (173, 73): 3.14 * HOUR, (174, 73): 1.14 * HOUR,
    (175, 73): 10.5 * HOUR, (176, 73): 8.09 * HOUR, (177, 73): 56.56 * HOUR, (178, 73): 9.31 * MINUTE,
    (179, 73): 1.82 * YEAR, (184, 73): 8.7 * HOUR, (185, 73): 49.4 * MINUTE, (186, 73): 10.5 * MINUTE,
    (175, 74): 35.2 * MINUTE, (176, 74): 2.5 * HOUR, (177, 74): 132.0 * MINUTE,
    (178, 74): 21.6 * DAY, (179, 74): 37.05 * MINUTE,
    # rhenium to bismuth
    (178, 75): 13.2 * MINUTE, (179, 75): 19.5 * MINUTE, (181, 75): 19.9 * HOUR, (182, 75): 64.0 * HOUR,
    (183, 75): 70.0 * DAY, (180, 76): 21.5 * MINUTE, (181, 76): 105.0 * MINUTE, (182, 76): 21.84 * HOUR,
    (183, 76): 13.0 * HOUR, (183, 77): 58.0 * MINUTE, (184, 77): 3.09 * HOUR, (185, 77): 14.4 * HOUR,
    (186, 77): 16.64 * HOUR, (188, 77): 41.5 * HOUR, (195, 77): 2.5 * HOUR,
    (184, 78): 17.3 * MINUTE, (185, 78): 70.9 * MINUTE, (186, 78): 2.08 * HOUR, (188, 78): 10.2 * DAY,
    (189, 78): 10.87 * HOUR, (189, 79): 28.7 * MINUTE, (190, 79): 42.8 * MINUTE, (192, 79): 4.94 * HOUR,
    (195, 79): 186.01 * DAY, (200, 79): 48.4 * MINUTE, (201, 79): 26.0 * MINUTE,
    (190, 80): 20.0 * MINUTE, (191, 80): 49.0 * MINUTE, (192, 80): 4.85 * HOUR, (193, 80): 3.80 * HOUR,
    (194, 80): 444.0 * YEAR, (195, 80): 10.53 * HOUR,
    (195, 81): 1.16 * HOUR, (196, 81): 1.84 * HOUR, (197, 81): 2.84 * HOUR, (198, 81): 5.3 * HOUR,
    (199, 81): 7.42 * HOUR, (200, 81): 26.1 * HOUR, (201, 81): 3.0421 * DAY,
    (198, 82): 2.4 * HOUR, (199, 82): 90.0 * MINUTE, (200, 82): 21.5 * HOUR, (201, 82): 9.33 * HOUR,
    (202, 82): 5.25e4 * YEAR, (200, 83): 36.4 * MINUTE, (201, 83): 103.0 * MINUTE, (202, 83): 1.71 * HOUR,
    (203, 83): 11.76 * HOUR, (204, 83): 11.22 * HOUR, (205, 83): 15.31 * DAY, (206, 83): 6.243 * DAY,
    (207, 83): 31.55 * YEAR, (208, 83): 3.68e5 * YEAR,
    # polonium to neptunium
    (202, 84): 44.6 * MINUTE, (204, 84): 3.53 * HOUR, (205, 84): 1.74 * HOUR, (206, 84): 8.8 * DAY,
    (207, 84): 5.80 * HOUR, (208, 84): 2.898 * YEAR, (203, 85): 7.4 * MINUTE, (204, 85): 9.2 * MINUTE,
    (206, 85): 30.6 * MINUTE, (207, 85): 1.80 * HOUR, (208, 85): 1.63 * HOUR, (211, 85): 7.214 * HOUR,
    (206, 86): 5.67 * MINUTE, (207, 86): 9.25 * MINUTE, (208, 86): 24.35 * MINUTE, (210, 86): 2.4 * HOUR,
    (211, 86): 14.6 * HOUR, (212, 86): 23.9 * MINUTE, (212, 87): 20.0 * MINUTE, (225, 88): 14.9 * DAY,
    (223, 89): 2.10 * MINUTE, (224, 89): 2.78 * HOUR, (225, 89): 10.0 * DAY, (226, 89): 29.37 * HOUR,
    (225, 90): 8.72 * MINUTE, (226, 90): 30.57 * MINUTE, (233, 90): 21.83 * MINUTE,
    (227, 91): 38.3 * MINUTE, (228, 91): 22.0 * HOUR, (229, 91): 1.50 * DAY, (230, 91): 17.4 * DAY,
    (232, 91): 1.31 * DAY, (233, 91): 26.975 * DAY, (235, 91): 24.4 * MINUTE, (236, 91): 9.1 * MINUTE,
    (237, 91): 8.7 * MINUTE, (228, 92): 9.1 * MINUTE, (229, 92): 58.0 * MINUTE, (231, 92): 4.2 * DAY,
    (232, 92): 68.9 * YEAR, (233, 92): 1.592e5 * YEAR, (236, 92): 2.342e7 * YEAR, (237, 92): 6.75 * DAY,
    (239, 92): 23.45 * MINUTE, (229, 93): 4.0 * MINUTE, (230, 93): 4.6 * MINUTE, (231, 93): 48.8 * MINUTE,
    (232, 93): 14.7 * MINUTE, (233, 93): 36.2 * MINUTE, (234, 93): 4.4 * DAY, (235, 93): 396.1 * DAY,
    (236, 93): 1.54e5 * YEAR, (238, 93): 2.117 * DAY, (239, 93): 2.356 * DAY,
})

# Radioactive ground states near the valley of stability that none of the
# tables above holds, from the same standard decay tables: light
# positron emitters and the neutron-rich nuclides next to them, the
# neutron-deficient residual nuclei of spallation in medium and heavy
# targets between zinc and bismuth (68Ge, 83Rb, 88Zr, 102Rh, 105Ag, 149Eu,
# 151Gd and their neighbours), the long-lived fission products 106Ru,
# 126Sb, 146Pm and 156Eu, and the plutonium, americium, curium and
# californium isotopes that capture and decay build in actinide targets.
# Each of them counted as decaying at once before.
EXTRA_HALF_LIVES.update({
    # light nuclei
    (11, 4): 13.76, (13, 5): 17.33e-3, (20, 8): 13.51, (17, 9): 64.49, (21, 9): 4.158,
    (18, 10): 1.664, (24, 10): 3.38 * MINUTE, (21, 11): 22.49, (22, 12): 3.876, (29, 15): 4.142,
    (30, 15): 2.498 * MINUTE, (30, 16): 1.178, (31, 16): 2.572, (38, 16): 170.3 * MINUTE, (33, 17): 2.511,
    (39, 17): 55.6 * MINUTE, (34, 18): 0.8445, (35, 18): 1.775, (37, 19): 1.226, (44, 19): 22.13 * MINUTE,
    (38, 20): 0.440, (39, 20): 0.8596, (50, 20): 13.9, (52, 22): 1.7 * MINUTE, (56, 24): 5.94 * MINUTE,
    # zinc to zirconium
    (72, 30): 46.5 * HOUR, (65, 31): 15.2 * MINUTE, (66, 31): 9.49 * HOUR, (67, 31): 3.2617 * DAY,
    (68, 31): 67.71 * MINUTE, (66, 32): 2.26 * HOUR, (68, 32): 270.95 * DAY, (71, 33): 65.30 * HOUR,
    (72, 33): 26.0 * HOUR, (73, 33): 80.30 * DAY, (72, 34): 8.40 * DAY, (73, 34): 7.15 * HOUR,
    (84, 34): 3.26 * MINUTE, (75, 35): 96.7 * MINUTE, (76, 35): 16.2 * HOUR, (77, 35): 57.04 * HOUR,
    (78, 35): 6.46 * MINUTE, (76, 36): 14.8 * HOUR, (77, 36): 74.4 * MINUTE, (81, 37): 4.572 * HOUR,
    (82, 37): 1.2575 * MINUTE, (83, 37): 86.2 * DAY, (80, 38): 106.3 * MINUTE, (81, 38): 22.3 * MINUTE,
    (82, 38): 25.35 * DAY, (83, 38): 32.41 * HOUR, (85, 39): 2.68 * HOUR, (86, 39): 14.74 * HOUR,
    (87, 39): 79.8 * HOUR, (86, 40): 16.5 * HOUR, (87, 40): 1.68 * HOUR, (88, 40): 83.4 * DAY,
    (98, 40): 30.7,
    # niobium to tin
    (89, 41): 2.03 * HOUR, (90, 41): 14.60 * HOUR, (97, 41): 72.1 * MINUTE, (90, 42): 5.56 * HOUR,
    (91, 42): 15.49 * MINUTE, (93, 43): 2.75 * HOUR, (94, 43): 293.0 * MINUTE, (95, 43): 20.0 * HOUR,
    (96, 43): 4.28 * DAY, (94, 44): 51.8 * MINUTE, (95, 44): 1.643 * HOUR, (106, 44): 371.8 * DAY,
    (99, 45): 16.1 * DAY, (100, 45): 20.8 * HOUR, (102, 45): 207.3 * DAY, (100, 46): 3.63 * DAY,
    (101, 46): 8.47 * HOUR, (103, 47): 65.7 * MINUTE, (104, 47): 69.2 * MINUTE, (105, 47): 41.29 * DAY,
    (112, 47): 3.130 * HOUR, (104, 48): 57.7 * MINUTE, (105, 48): 55.5 * MINUTE, (107, 49): 32.4 * MINUTE,
    (108, 49): 58.0 * MINUTE, (109, 49): 4.167 * HOUR, (110, 49): 4.92 * HOUR, (111, 49): 2.8047 * DAY,
    (112, 49): 14.97 * MINUTE, (117, 49): 43.2 * MINUTE, (110, 50): 4.11 * HOUR, (111, 50): 35.3 * MINUTE,
    # antimony to promethium
    (118, 51): 3.6 * MINUTE, (119, 51): 38.19 * HOUR, (120, 51): 15.89 * MINUTE, (126, 51): 12.35 * DAY,
    (118, 52): 6.00 * DAY, (119, 52): 16.05 * HOUR, (121, 53): 2.12 * HOUR, (123, 53): 13.22 * HOUR,
    (124, 53): 4.176 * DAY, (122, 54): 20.1 * HOUR, (123, 54): 2.08 * HOUR, (127, 55): 6.25 * HOUR,
    (129, 55): 32.06 * HOUR, (131, 55): 9.689 * DAY, (128, 56): 2.43 * DAY, (129, 56): 2.23 * HOUR,
    (132, 57): 4.8 * HOUR, (133, 57): 3.912 * HOUR, (135, 57): 19.5 * HOUR, (134, 58): 3.16 * DAY,
    (135, 58): 17.7 * HOUR, (137, 59): 1.28 * HOUR, (139, 59): 4.41 * HOUR, (140, 59): 3.39 * MINUTE,
    (138, 60): 5.04 * HOUR, (139, 60): 29.7 * MINUTE, (140, 60): 3.37 * DAY, (141, 60): 2.49 * HOUR,
    (143, 61): 265.0 * DAY, (146, 61): 5.53 * YEAR, (148, 61): 5.368 * DAY,
    # samarium to thulium
    (156, 62): 9.4 * HOUR, (147, 63): 24.1 * DAY, (149, 63): 93.1 * DAY, (150, 63): 36.9 * YEAR,
    (156, 63): 15.19 * DAY, (157, 63): 15.18 * HOUR, (147, 64): 38.06 * HOUR, (150, 64): 1.79e6 * YEAR,
    (151, 64): 124.0 * DAY, (162, 64): 8.4 * MINUTE, (152, 65): 17.5 * HOUR, (153, 65): 2.34 * DAY,
    (154, 65): 21.5 * HOUR, (155, 65): 5.32 * DAY, (156, 65): 5.35 * DAY, (158, 65): 180.0 * YEAR,
    (154, 66): 3.0e6 * YEAR, (164, 67): 29.0 * MINUTE, (167, 67): 3.1 * HOUR, (159, 68): 36.0 * MINUTE,
    (160, 69): 9.4 * MINUTE, (167, 70): 17.5 * MINUTE, (178, 70): 74.0 * MINUTE,
    # rhenium to bismuth
    (189, 75): 24.3 * HOUR, (187, 77): 10.5 * HOUR, (189, 77): 13.2 * DAY, (190, 77): 11.78 * DAY,
    (191, 79): 3.18 * HOUR, (193, 79): 17.65 * HOUR, (194, 79): 38.02 * HOUR, (206, 80): 8.32 * MINUTE,
    # polonium to californium
    (203, 84): 36.7 * MINUTE, (209, 85): 5.41 * HOUR, (227, 88): 42.2 * MINUTE, (230, 92): 20.8 * DAY,
    (236, 94): 2.858 * YEAR, (237, 94): 45.64 * DAY, (238, 94): 87.7 * YEAR, (239, 94): 24110.0 * YEAR,
    (241, 94): 14.29 * YEAR, (240, 95): 50.8 * HOUR, (241, 95): 432.6 * YEAR, (242, 96): 162.8 * DAY,
    (244, 96): 18.1 * YEAR, (252, 98): 2.645 * YEAR,
})

# Half-lives (s) of the activation table that are far from the standard
# decay tables (by more than 3 %), replaced by the standard value: 65Zn
# (the table's 265 d against 243.93 d), 133Xe (5.72 d against 5.2475 d),
# 152Eu (12.69 y against 13.517 y), 193Os (31.5 h against 30.11 h), 197Pt
# (18.0 h against 19.8915 h), and the long-lived 10Be (1.6e6 y against
# 1.387e6 y), 41Ca (1.3e5 y against 9.94e4 y), 92Nb (3.7e7 y against
# 3.47e7 y), 93Zr (1.5e6 y against 1.61e6 y), 93Mo (3,500 y against
# 4,000 y) and 97Tc (2.6e6 y against 4.21e6 y).
HALF_LIFE_CORRECTIONS = {
    (65, 30): 243.93 * DAY, (133, 54): 5.2475 * DAY, (152, 63): 13.517 * YEAR, (193, 76): 30.11 * HOUR,
    (197, 78): 19.8915 * HOUR, (10, 4): 1.387e6 * YEAR, (41, 20): 9.94e4 * YEAR, (92, 41): 3.47e7 * YEAR,
    (93, 40): 1.61e6 * YEAR, (93, 42): 4.0e3 * YEAR, (97, 43): 4.21e6 * YEAR,
}

# Decay chains that the single mode from the Q values does not give:
# (A, Z): [(mode, branching)], the measured modes and branchings of the
# standard decay tables. 137Cs feeds the 137mBa isomer (mode 29, beta- to
# the first isomer) and the 137Ba ground state; 234Th of the uranium series
# feeds the 234mPa isomer; 99Mo feeds 99mTc. The alpha emitters of the
# natural series whose mass differences leave a small beta- or capture Q
# value (222Rn, 218Po, 218At, 219Rn, 215Po, 211Bi, 208Po, 209Po, 210Rn) decay
# by alpha, and 212Bi, 214Bi and 227Ac branch between beta- and alpha.
# 221Fr, 217At and 213At near the neptunium series decay by alpha too (the
# beta- branches of 221Fr and 217At, below 0.1 %, left out), 219At by alpha
# with a beta- branch of about 3 % (known only roughly), and 213Bi branches
# between beta- to 213Po and alpha to 209Tl.
M_BMINUS_ISOMER = 29
CHAINS = {
    (137, 55): [(M_BMINUS_ISOMER, 0.944), (M_BMINUS, 0.056)], (234, 90): [(M_BMINUS_ISOMER, 1.0)],
    (99, 42): [(M_BMINUS_ISOMER, 0.876), (M_BMINUS, 0.124)],
    (222, 86): [(M_ALPHA, 1.0)], (218, 84): [(M_ALPHA, 0.9998), (M_BMINUS, 0.0002)],
    (218, 85): [(M_ALPHA, 0.999), (M_BMINUS, 0.001)], (214, 83): [(M_BMINUS, 0.99979), (M_ALPHA, 0.00021)],
    (212, 83): [(M_BMINUS, 0.6406), (M_ALPHA, 0.3594)], (227, 89): [(M_BMINUS, 0.9862), (M_ALPHA, 0.0138)],
    (219, 86): [(M_ALPHA, 1.0)], (215, 84): [(M_ALPHA, 1.0)], (211, 83): [(M_ALPHA, 0.99724), (M_BMINUS, 0.00276)],
    (208, 84): [(M_ALPHA, 0.9999777), (M_ZM1, 0.0000223)], (209, 84): [(M_ALPHA, 0.99546), (M_ZM1, 0.00454)],
    (210, 86): [(M_ALPHA, 0.96), (M_ZM1, 0.04)],
    (221, 87): [(M_ALPHA, 1.0)], (217, 85): [(M_ALPHA, 1.0)], (213, 85): [(M_ALPHA, 1.0)],
    (219, 85): [(M_ALPHA, 0.97), (M_BMINUS, 0.03)], (213, 83): [(M_BMINUS, 0.978), (M_ALPHA, 0.022)],
}

# Decay radiations of the telling nuclides and of the common activation
# products of water, air, concrete, aluminium, iron and copper, entered by
# hand from the standard decay tables (evaluated nuclear structure data,
# 2000s evaluations); lines and branches below 1 % per decay are left out,
# except the weak 60Co beta branch. Electron capture without a gamma line
# emits nothing (no x-ray or Auger tables). The activation products are
# approximate (energies to a few keV, intensities to about 1 % of their
# value); the gamma lines of 57Co are those of xraylib's radionuclide
# table (added below). Energies in MeV. Keys: (A, Z, isomer level).
#   "ce", "gamma": [(intensity per decay, energy)]
#   "beta": [(branching, average energy, endpoint, +1 beta+ / -1 beta-)]
DECAY_RADIATIONS = {
    (3, 1, 0): {"beta": [(1.0, 0.005685, 0.018591, -1)]},
    (14, 6, 0): {"beta": [(1.0, 0.049161, 0.156476, -1)]},
    (22, 11, 0): {"beta": [(0.903, 0.2155, 0.5457, +1)], "gamma": [(0.9994, 1.274537)]},
    (60, 27, 0): {"beta": [(0.9988, 0.09577, 0.3179, -1), (0.0012, 0.6259, 1.4910, -1)],
                  "gamma": [(0.9985, 1.173228), (0.999826, 1.332492)]},
    (90, 38, 0): {"beta": [(1.0, 0.1958, 0.5460, -1)]},
    (90, 39, 0): {"beta": [(0.99983, 0.9327, 2.2801, -1)]},
    (131, 53, 0): {"beta": [(0.896, 0.1916, 0.6063, -1), (0.0723, 0.0966, 0.3338, -1),
                            (0.0208, 0.0694, 0.2479, -1)],
                   "gamma": [(0.815, 0.364490), (0.0716, 0.636989), (0.0612, 0.284305),
                             (0.0262, 0.080185), (0.0177, 0.722911)],
                   "ce": [(0.0354, 0.045623), (0.0155, 0.329921)]},
    (137, 55, 0): {"beta": [(0.944, 0.1743, 0.5140, -1), (0.056, 0.4163, 1.1756, -1)]},
    (137, 56, 1): {"gamma": [(0.901, 0.661657)], "ce": [(0.083, 0.6242), (0.015, 0.6557)]},
    (99, 43, 1): {"gamma": [(0.8906, 0.140511)], "ce": [(0.0884, 0.119467), (0.0107, 0.137470)]},
    # Positron emitters of light targets (the rest of each decay is electron
    # capture to the ground state).
    (11, 6, 0): {"beta": [(0.9976, 0.3856, 0.9604, +1)]},
    (13, 7, 0): {"beta": [(0.9980, 0.4918, 1.1985, +1)]},
    (15, 8, 0): {"beta": [(0.99885, 0.7353, 1.7320, +1)]},
    (18, 9, 0): {"beta": [(0.9686, 0.2498, 0.6335, +1)]},
    # Electron capture to the 477.6 keV level of 7Li in 10.44 %.
    (7, 4, 0): {"gamma": [(0.1044, 0.477603)]},
    (24, 11, 0): {"beta": [(0.99855, 0.5539, 1.3926, -1)], "gamma": [(0.99994, 1.368626), (0.99855, 2.754007)]},
    (28, 13, 0): {"beta": [(1.0, 1.2424, 2.8632, -1)], "gamma": [(1.0, 1.778987)]},
    (32, 15, 0): {"beta": [(1.0, 0.6950, 1.7107, -1)]},
    (41, 18, 0): {"beta": [(0.9917, 0.460, 1.1981, -1)], "gamma": [(0.9916, 1.293640)]},
    (48, 23, 0): {"beta": [(0.499, 0.290, 0.6965, +1)],
                  "gamma": [(0.9998, 0.983525), (0.982, 1.312106), (0.0787, 0.944130), (0.0241, 2.240396)]},
    (51, 24, 0): {"gamma": [(0.0991, 0.320084)]},
    (54, 25, 0): {"gamma": [(0.99976, 0.834848)]},
    (58, 27, 0): {"beta": [(0.1490, 0.2011, 0.4750, +1)], "gamma": [(0.9945, 0.810759)]},
    (62, 29, 0): {"beta": [(0.976, 1.316, 2.926, +1)]},
    (64, 29, 0): {"beta": [(0.385, 0.1902, 0.5794, -1), (0.1752, 0.2782, 0.6530, +1)]},
    (65, 30, 0): {"beta": [(0.01421, 0.1426, 0.3299, +1)], "gamma": [(0.5004, 1.115539)]},
}


def xraylib_gamma_lines(name):
    """The gamma lines of 1 % per decay and more of a nuclide of xraylib's
    radionuclide table: [(intensity per decay, energy MeV)]."""
    d = xraylib.GetRadioNuclideDataByName(name)
    return [(float(b), float(e) * 0.001) for e, b in zip(d["GammaEnergies"], d["GammaIntensities"]) if b >= 0.01]


# 57Co decays by electron capture alone; its 14.4, 122.1 and 136.5 keV lines.
DECAY_RADIATIONS[(57, 27, 0)] = {"gamma": xraylib_gamma_lines("57Co")}


def radiation_kinds(slot, isomer_rows):
    """The conversion-electron, gamma and beta tables: per kind the word count,
    counts and start words by nuclide (A fastest) and by isomer row, and the
    single-precision words (energies in GeV). A start is the word before the
    nuclide's first value."""
    kinds = {}
    for kind, width in (("ce", 2), ("gamma", 2), ("beta", 3)):
        n_nuc, k_nuc = by_nuclide(0), by_nuclide(0)
        n_ism, k_ism = [0] * NISM, [0] * NISM
        words = []
        for (a, z, lev), rad in sorted(DECAY_RADIATIONS.items()):
            rows = rad.get(kind, [])
            if not rows:
                continue
            start = len(words)
            for row in rows:
                if kind == "beta":
                    br, avg, end, sign = row
                    words += [br, sign * avg * 0.001, end * 0.001]
                else:
                    words += [row[0], row[1] * 0.001]
            if lev == 0:
                s = slot(a, z)
                n_nuc[a][s], k_nuc[a][s] = len(rows), start
            else:
                k = isomer_rows[(a, z, lev)]
                n_ism[k - 1], k_ism[k - 1] = len(rows), start
            assert len(words) - start == width * len(rows)
        kinds[kind] = (len(words), flat(n_nuc), flat(k_nuc), n_ism, k_ism, words)
    return kinds


def nsum(q):
    return q * (q + 1) // 2 if q <= 50 else 50 * 51 // 2 + 51 * (q - 50)


def level_block(levels):
    """The two records (reals, integers) of a level block: energies and one
    gamma of weight 1 from each excited level to its final level (the level
    below unless the row names another), widths 0; flag words 0, transition
    codes, spin-parity codes."""
    q = len(levels)
    t = nsum(q)
    reals = [0.0] * (t + q)
    ints = [0] * (t + q)
    pos = 0
    for j, (e, jj, par, *final) in enumerate(levels, start=1):
        nwords = min(j, 51)
        reals[pos] = e * 0.001
        if j >= 2:
            reals[pos + 1] = 1.0
            ints[pos + 1] = final[0] if final else j - 1
            assert 1 <= ints[pos + 1] < j
        ints[t + j - 1] = jj + 100 * jj + 10000 * (par + 1)
        pos += nwords
    return reals, ints


# --------------------------------------------------------------------------
# Fermi break-up levels (A <= 16, N <= 12, Z <= 10)
# --------------------------------------------------------------------------

# Ground states (2J, parity) of every particle-bound nucleus of the mass
# table in the break-up range, and of the particle-unstable ones that the
# break-up must know: 5He, 5Li, 6Be, 8Be and 9B (evaluated level schemes of
# light nuclei).
BREAKUP_GROUND = {
    (1, 0): (1, 1), (1, 1): (1, 1), (2, 1): (2, 1), (3, 1): (1, 1), (3, 2): (1, 1), (4, 2): (0, 1),
    (5, 2): (3, -1), (5, 3): (3, -1),
    (6, 2): (0, 1), (6, 3): (2, 1), (6, 4): (0, 1),
    (7, 3): (3, -1), (7, 4): (3, -1),
    (8, 2): (0, 1), (8, 3): (4, 1), (8, 4): (0, 1), (8, 5): (4, 1),
    (9, 3): (3, -1), (9, 4): (3, -1), (9, 5): (3, -1), (9, 6): (3, -1),
    (10, 4): (0, 1), (10, 5): (6, 1), (10, 6): (0, 1),
    (11, 3): (3, -1), (11, 4): (1, 1), (11, 5): (3, -1), (11, 6): (3, -1),
    (12, 4): (0, 1), (12, 5): (2, 1), (12, 6): (0, 1), (12, 7): (2, 1),
    (13, 5): (3, -1), (13, 6): (1, -1), (13, 7): (1, -1), (13, 8): (3, -1),
    (14, 4): (0, 1), (14, 5): (4, -1), (14, 6): (0, 1), (14, 7): (2, 1), (14, 8): (0, 1),
    (15, 5): (3, -1), (15, 6): (1, 1), (15, 7): (1, -1), (15, 8): (1, -1),
    (16, 6): (0, 1), (16, 7): (4, -1), (16, 8): (0, 1),
}

# The particle-unstable ground states: (stability code, width in MeV). The
# code names the emitted levels (1 n, 2 p, 6 alpha; two digits for two
# particles); a positive code marks the long-lived 8Be, which also serves
# as a break-up fragment.
BREAKUP_UNSTABLE = {
    (5, 2): (-1, 0.60), (5, 3): (-2, 1.23), (6, 4): (-22, 0.092), (8, 4): (6, 5.57e-6), (9, 5): (-2, 5.4e-4),
}

# Excited levels below every particle threshold and below about 10 MeV:
# (E MeV, 2J, parity).
BREAKUP_EXCITED = {
    (7, 3): [(0.4776, 1, -1)],
    (7, 4): [(0.4291, 1, -1)],
    (8, 3): [(0.9808, 2, 1)],
    (9, 3): [(2.691, 1, -1)],
    (10, 4): [(3.368, 4, 1), (5.958, 4, 1), (5.960, 2, -1), (6.179, 0, 1), (6.263, 4, -1)],
    (10, 5): [(0.7183, 2, 1), (1.7402, 0, 1), (2.1543, 2, 1), (3.5871, 4, 1)],
    (10, 6): [(3.3537, 4, 1)],
    (11, 4): [(0.3200, 1, -1)],
    (11, 5): [(2.1247, 1, -1), (4.4449, 5, -1), (5.0203, 3, -1), (6.7429, 7, -1), (6.7918, 1, 1),
              (7.2855, 5, 1), (7.9778, 3, 1), (8.5603, 3, -1)],
    (11, 6): [(1.9997, 1, -1), (4.3188, 5, -1), (4.8043, 3, -1), (6.3392, 1, 1), (6.4782, 7, -1),
              (6.9048, 5, 1), (7.4997, 3, 1)],
    (12, 4): [(2.107, 4, 1), (2.251, 0, 1)],
    (12, 5): [(0.9531, 4, 1), (1.6737, 4, -1), (2.6208, 2, -1)],
    (12, 6): [(4.4389, 4, 1)],
    (13, 6): [(3.0894, 1, 1), (3.6845, 3, -1), (3.8538, 5, 1)],
    (14, 6): [(6.0938, 2, -1), (6.5894, 0, 1), (6.7282, 6, -1), (6.9025, 0, -1), (7.0121, 4, 1),
              (7.3412, 4, -1)],
    (14, 7): [(2.3129, 0, 1), (3.9478, 2, 1), (4.9151, 0, -1), (5.1059, 4, -1), (5.6912, 2, -1),
              (5.8340, 6, -1), (6.2035, 2, 1), (6.4462, 6, 1), (7.0291, 4, 1)],
    (15, 6): [(0.7400, 5, 1)],
    (15, 7): [(5.2702, 5, 1), (5.2989, 1, 1), (6.3237, 3, -1), (7.1551, 5, 1), (7.3010, 3, 1),
              (7.5671, 7, 1), (8.3127, 1, 1), (8.5714, 3, 1), (9.0496, 1, 1), (9.1517, 3, -1),
              (9.1548, 5, 1), (9.2221, 1, -1), (9.7600, 5, -1), (9.8289, 7, -1), (9.9250, 3, -1)],
    (15, 8): [(5.1830, 1, 1), (5.2409, 5, 1), (6.1763, 3, -1), (6.7931, 3, 1), (6.8594, 5, 1),
              (7.2759, 7, 1)],
    (16, 6): [(1.766, 4, 1), (3.986, 4, 1)],
    (16, 7): [(0.1204, 0, -1), (0.2979, 6, -1), (0.3972, 2, -1)],
    (16, 8): [(6.0494, 0, 1), (6.1299, 6, -1), (6.9171, 4, 1), (7.1169, 2, -1)],
}

# The first excited levels of the earlier break-up table, kept for the
# proton inelastic thresholds of the nucleon-nucleus coefficients.
FIRST_EXCITED = {
    (6, 3): 2.186, (7, 3): 0.4776, (7, 4): 0.4291, (8, 3): 0.981, (8, 4): 3.03, (9, 4): 1.684,
    (10, 4): 3.368, (10, 5): 0.718, (10, 6): 3.354, (11, 4): 0.320, (11, 5): 2.125, (11, 6): 2.000,
    (12, 5): 0.953, (12, 6): 4.439, (13, 6): 3.089, (14, 6): 6.094, (14, 7): 2.313, (15, 6): 0.740,
    (15, 7): 5.270, (15, 8): 5.183, (16, 7): 0.120, (16, 8): 6.049,
}


def lowest_partition(ex, a, z, memo):
    """Smallest summed mass excess over the splits of (A, Z) into two or
    more pieces, each a nucleon or a nucleus of the mass table."""
    key = (a, z)
    if key in memo:
        return memo[key]
    best = None
    for a1 in range(1, a // 2 + 1):
        for z1 in range(max(0, a1 - (a - z)), min(a1, z) + 1):
            v = lowest_mass(ex, a1, z1, memo) + lowest_mass(ex, a - a1, z - z1, memo)
            best = v if best is None else min(best, v)
    memo[key] = best
    return best


def lowest_mass(ex, a, z, memo):
    if a == 1:
        return ex[(a, z)]
    split = lowest_partition(ex, a, z, memo)
    return split if (a, z) not in ex else min(ex[(a, z)], split)


def block_level(a, z, e):
    """The level's number in the nuclide's level block, 0 when none."""
    for k, lev in enumerate(LEVELS.get((a, z), []), start=1):
        if abs(lev[0] - e) < 0.005:
            return k
    return 0


def breakup_levels(ex):
    """Rows (N, Z, 2J, parity, stability, E*, weight, width, level index),
    nuclei by A then Z, each nucleus's levels from its ground state."""
    memo = {}
    bound = {k for k in ex if k[0] <= 16 and k[0] - k[1] <= 12 and k[1] <= 10
             and (k[0] == 1 or ex[k] < lowest_partition(ex, k[0], k[1], memo))}
    if bound | set(BREAKUP_UNSTABLE) != set(BREAKUP_GROUND):
        raise SystemExit("break-up ground states differ from the bound nuclei of the mass table")
    rows = []
    for (a, z) in sorted(BREAKUP_GROUND):
        jj, par = BREAKUP_GROUND[(a, z)]
        st, width = BREAKUP_UNSTABLE.get((a, z), (0, 0.0))
        rows.append((a - z, z, jj, par, st, 0.0, 1.0, width, block_level(a, z, 0.0)))
        threshold = lowest_partition(ex, a, z, memo) - ex[(a, z)] if a > 1 else math.inf
        for (e, jj, par) in BREAKUP_EXCITED.get((a, z), []):
            if e >= threshold:
                raise SystemExit("level %g MeV of (%d, %d) above its particle threshold" % (e, a, z))
            rows.append((a - z, z, jj, par, 0, e, 1.0, 0.0, block_level(a, z, e)))
    return rows


# --------------------------------------------------------------------------
# Nuclear geometry, nucleon-nucleus coefficients, metals
# --------------------------------------------------------------------------

def geometry():
    """rhotab, rhatab, awstab, radtab, skitab, haltab, ekatab, pfatab, pfrtab
    for A = 2..260 from a Woods-Saxon density."""
    mbar = 0.93891897
    out = [[] for _ in range(9)]
    for a in range(2, 261):
        r = 1.12 * a13(a) - 0.86 / a13(a)
        d = 0.54
        rho0 = 3.0 * a / (4.0 * math.pi * r ** 3 * (1.0 + (math.pi * d / r) ** 2))
        rr = np.linspace(0.0, r + 12.0 * d, 4001)
        rho = rho0 / (1.0 + np.exp((rr - r) / d))
        w = rho * rr * rr
        norm = np.trapz(w, rr)
        pf = (1.5 * math.pi ** 2 * rho) ** (1.0 / 3.0) * HBARC
        ef = np.sqrt(pf * pf + mbar * mbar) - mbar
        vals = [rho0, np.trapz(w * rho, rr) / norm, d, r, 4.0 * math.log(3.0) * d, math.log(11.0) * d,
                np.trapz(w * ef, rr) / norm, np.trapz(w * pf, rr) / norm,
                (1.5 * math.pi ** 2 * rho0) ** (1.0 / 3.0) * HBARC]
        for i, v in enumerate(vals):
            out[i].append(float(v))
    return out


TCOUBR = [0.36, 0.51, 0.6, 0.66, 0.68, 0.69, 0.69]


def sipash(eke, a, iz):
    e = 1000.0 * eke
    lg = math.log(a)
    s = (0.0426 * a ** 0.701 * (1.0 + 0.0144 * math.sin(3.63 - 2.82 * lg))
         * (1.0 - 0.65 * math.exp(-(e - 10.0) / 160.0) * math.sin(12.0 / e ** 0.285))
         / (1.0 + (0.018 * a * a - 1.15 * a - 7.5e-6 * a ** 3) / (e * e)))
    if e > 600.0:
        s *= 1.0 + 0.22 * math.exp(-e / 2000.0) * (0.7 * math.exp(-a / 30.0) + 0.6) * (e - 600.0) / (e - 200.0) \
            * math.sin(0.83 * math.log(e / 600.0) ** 1.5)
    f = {1: 0.75, 2: 0.8, 3: 1.0 - 0.2 / (1.0 + abs(a - 7.0)), 4: 1.07 - 0.27 * math.exp(-e / 300.0)}.get(iz, 1.0)
    return 1000.0 * s * f


def barrier_factor(iz):
    if iz <= 10:
        return TCOUBR[0]
    if iz >= 70:
        return TCOUBR[6]
    zz = iz / 10.0
    k = int(zz)
    return TCOUBR[k - 1] + (zz - k) * (TCOUBR[k] - TCOUBR[k - 1])


def sinash(eke, a, iz):
    s = sipash(eke, a, iz)
    g = max(s, 31.41592653589793 * (1.7 * a ** (1.0 / 3.0)) ** 2)
    b = iz * barrier_factor(iz) * 0.00088235 / a ** (1.0 / 3.0)
    x = (eke - b) * (eke - b + 2.0 * MN) / (eke * (eke + 2.0 * MN))
    arg = 1.0 + 4.0 * (s / g) * (x - 1.0)
    return s * max(2.0 / (1.0 + math.sqrt(max(arg, 0.0))), 0.0)


def inelastic_threshold(z, a):
    """Proton inelastic threshold (GeV) of the isotope of mass round(a): its
    first excited level, in the laboratory; 0 when none is listed."""
    e = FIRST_EXCITED.get((round(a), z))
    if e is None:
        return 0.0
    return 0.001 * e * (round(a) + 1) / round(a)


def deuteron_breakup_threshold():
    """Laboratory kinetic energy (GeV) of a proton at which p + d -> p + p + n
    opens, from the masses of the transport's tables."""
    md = light_ion_masses()[-3]
    return ((2.0 * MP + MN) ** 2 - (MP + md) ** 2) / (2.0 * md)


def stored_proton_threshold(z, zfit):
    """The proton threshold the row of element z stores (units of x), given
    the threshold zfit its polynomial was fitted with."""
    if z != 1:
        return zfit
    # Protons on hydrogen-1 are hadron-nucleon collisions: the threshold of
    # hydrogen's row serves deuterium, whose first inelastic channel is its
    # break-up; the program divides it by (A / 2.0141...)^(1/3), so it is
    # stored for mass number 2. The polynomial keeps its fit at the Coulomb
    # barrier, where the inverse cross sections of the pre-equilibrium stage
    # evaluate it for deuteron and triton residuals.
    return 10.0 * deuteron_breakup_threshold() * (2.0 / 2.0141017880388152) ** (1.0 / 3.0)


def xsepar(amssst, long_lived):
    """Neutron and proton coefficients per element, fitted to the
    systematics between 10 and 200 MeV (neutrons) and between 8 and 140 MeV
    (protons: the energies at which their fitted formula is used, up to its
    join with the systematics)."""
    neu = [[0.0] * 100 for _ in range(8)]
    pro = [[0.0] * 100 for _ in range(9)]
    for z in range(1, 101):
        a = amssst[z] if amssst[z] > 0 else float(long_lived[z][0])
        c = (a / max(amssst[z], 2.0141017880388152)) ** (1.0 / 3.0)
        # Neutrons: aa (1 + bb x + dd x^2), cc = ee = 0, no threshold.
        xs = np.linspace(0.1, 2.0, 60)
        ys = np.array([sinash(x / 10.0, a, z) / c ** 2 for x in xs])
        wts = np.where((xs >= 0.5) & (xs <= 1.5), 4.0, 1.0)
        basis = np.vstack([np.ones_like(xs), xs, xs * xs]).T
        sol, *_ = np.linalg.lstsq(basis * wts[:, None], ys * wts, rcond=None)
        aa = sol[0]
        for i, v in enumerate([aa, sol[1] / aa, 0.0, sol[2] / aa, 0.0, 0.0, 0.01, 2.0]):
            neu[i][z - 1] = float(v)
        # Protons: threshold at the Coulomb barrier, or for the light
        # elements at the inelastic threshold of their main isotope when that
        # is higher; fifth-degree polynomial.
        b = max(z * barrier_factor(z) * 0.00088235 / a ** (1.0 / 3.0), inelastic_threshold(z, a))
        z0 = 10.0 * b
        xs = np.linspace(max(1.02 * z0, 0.08), 1.4, 80)
        ys = np.array([sipash(x / 10.0, a, z) / c ** 2 for x in xs])
        basis = np.vstack([(xs - z0) / xs * xs ** k for k in range(6)]).T
        sol, *_ = np.linalg.lstsq(basis, ys, rcond=None)
        aa = sol[0]
        coef = [aa] + [sol[k] / aa for k in range(1, 6)] + [stored_proton_threshold(z, z0 * c), 0.008, 2.0]
        for i, v in enumerate(coef):
            pro[i][z - 1] = float(v)
    return neu, pro


# Metals and their usual conduction electrons per atom.
NONMETALS = {1, 2, 5, 6, 7, 8, 9, 10, 14, 15, 16, 17, 18, 32, 33, 34, 35, 36, 52, 53, 54, 85, 86}
CONDUCTION = {
    3: 1, 11: 1, 19: 1, 37: 1, 55: 1, 87: 1, 4: 2, 12: 2, 20: 2, 38: 2, 56: 2, 88: 2,
    13: 3, 31: 3, 49: 3, 81: 3, 50: 4, 82: 4, 51: 5, 83: 5, 84: 2,
    29: 1, 47: 1, 79: 1, 30: 2, 48: 2, 80: 2, 24: 1, 41: 1, 42: 1, 44: 1, 45: 1, 46: 1, 78: 1,
}


def conduction_electrons(z):
    if z in NONMETALS:
        return 0
    if z in CONDUCTION:
        return CONDUCTION[z]
    if 57 <= z <= 71 or 89 <= z <= 100:
        return 3  # lanthanides and actinides
    return 2      # the other transition metals: their outer s electrons


# --------------------------------------------------------------------------
# Output
# --------------------------------------------------------------------------

class Writer:
    def __init__(self):
        self.out = bytearray()

    def record(self, data):
        self.out += struct.pack("<i", len(data)) + data + struct.pack("<i", len(data))

    def ints(self, vals):
        self.record(struct.pack("<%di" % len(vals), *[int(v) for v in vals]))

    def reals(self, vals):
        self.record(struct.pack("<%dd" % len(vals), *[float(v) for v in vals]))

    def floats(self, vals):
        return struct.pack("<%df" % len(vals), *[float(v) for v in vals])

    def title(self, text, *extra):
        data = struct.pack("<i", len(text)) + text.encode("ascii")
        for v in extra:
            data += struct.pack("<i", v)
        self.record(data)


def gx_tables():
    """The (gamma,x) segment tables written by gengxbzr (tools/nucdata/gxbzr.bin):
    the word count, the counts and start words by nuclide (A fastest) and the
    words themselves, as raw little-endian records."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gxbzr.bin")
    with open(path, "rb") as f:
        raw = f.read()
    n = struct.unpack_from("<i", raw, 0)[0]
    size = 4 * NA * NS
    return n, raw[4:4 + size], raw[4 + size:4 + 2 * size], raw[4 + 2 * size:4 + 2 * size + 4 * n]


def flat(table):
    """A table by nuclide, A fastest, then slot."""
    return [table[a][s] for s in range(1, NS + 1) for a in range(1, NA + 1)]


def write_sets(path, sets):
    with open(path, "w") as f:
        f.write("// Preset shell and pairing terms of the mass formulae (MeV), written by\n")
        f.write("// tools/nucdata/gennucdat.py from least-squares fits to the measured masses;\n")
        f.write("// do not edit. Element i - 1 holds Z or N = i.\n")
        f.write("#pragma once\n\nnamespace zqora::cmshpr_sets {\n")
        for name, vals in sets:
            f.write(f"\ninline constexpr double {name}[{len(vals)}] = {{\n")
            for i in range(0, len(vals), 6):
                f.write("    " + ", ".join("%.17g" % v for v in vals[i:i + 6]) + ",\n")
            f.write("};\n")
        f.write("\n}  // namespace zqora::cmshpr_sets\n")


def rms(values):
    return math.sqrt(sum(v * v for v in values) / len(values))


def main():
    out_bin, out_sets = sys.argv[1], sys.argv[2]
    ex = measured_excesses()
    nat = natural_isotopes()

    # Shell and pairing terms.
    pz, pn = pairing_from_differences(ex, 130, 200)
    sz_cam, sn_cam = fit_cameron(ex)
    szm, snm = fit_myers_swiatecki(ex)
    sz_dr, sn_dr = fit_droplet(ex, pz, pn)
    pz_cam, pn_cam = list(pz), list(pn)
    pz_cam[2], pn_cam[2] = 5.44, 5.98
    # Both formulae are used as the program evaluates them, capped and with
    # the parity-kept shell index; the statistic is over A >= 16.
    d1 = [enrg(a, z, sz_cam, sn_cam) - m for (a, z), m in ex.items() if a >= 16 and z >= 1 and a > z]
    d6 = [enrgms(a, z, szm, snm) - m for (a, z), m in ex.items() if a >= 16 and z >= 1 and a > z]
    print("rms of formula 1 over %d measured masses with A >= 16: %.3f MeV" % (len(d1), rms(d1)))
    print("rms of formula 6 over %d measured masses with A >= 16: %.3f MeV" % (len(d6), rms(d6)))

    inwaps, inwexp, inwadm = nuclide_tables(ex, szm, snm)

    waps, tfexms, shll = by_nuclide(), by_nuclide(), by_nuclide()
    for (a, z), m in ex.items():
        waps[a][z - inwaps[a] + 1] = m
    for a in range(5, NA + 1):
        lo, hi = inwadm[a]
        for z in range(lo, hi + 1):
            s = z - inwaps[a] + 1
            wz, wn = ms_shell_weights(float(a), float(z))
            tfexms[a][s] = enrgms(float(a), float(z), szm, snm)
            shll[a][s] = szm[clamp_index(z, 130)] * wz + snm[clamp_index(a - z, 200)] * wn
            if abs(tfexms[a][s]) < 1e-30:
                tfexms[a][s] = 1e-30  # a systematic value of 0 would read as none

    def slot(a, z):
        s = z - inwaps[a] + 1
        return s if 1 <= s <= NS else None

    # Natural and long-lived isotopes.
    isondx, isomnm, isoznm, abuiso = [], [], [], []
    for z in range(1, 101):
        first = len(isomnm) + 1
        for a, w in sorted(nat.get(z, [])):
            isomnm.append(a)
            isoznm.append(z)
            abuiso.append(w)
        isondx += [first, len(isomnm)]
    isqndx, isqmnm = [], []
    for z in range(1, 101):
        first = len(isqmnm) + 1
        if z in LONG_LIVED:
            isqmnm.append(LONG_LIVED[z][0])
        isqndx += [first, len(isqmnm)]
    isqznm = [z for z in range(1, 101) if z in LONG_LIVED]
    amssst = [0.0] * 101
    for z, isos in nat.items():
        amssst[z] = sum(w * (a * AMU + 0.001 * ex[(a, z)]) for a, w in isos) / AMU
    worst = max(((abs(amssst[z] - pt.elements[z].mass), pt.elements[z].symbol) for z in nat))
    print("largest difference from the standard atomic weight: %.4f u (%s)" % worst)

    # Decay data, spins and parities.
    gs_t12, iso_t12 = activation_half_lives()
    t12nuc, jspnuc, jptnuc = by_nuclide(), by_nuclide(-1), by_nuclide(0)
    idcnuc = [[[-1] * 5 for _ in range(NS + 1)] for _ in range(NA + 1)]
    brdecy = [[[0.0] * 4 for _ in range(NS + 1)] for _ in range(NA + 1)]
    for a in range(1, NA + 1):
        for s in range(1, NS + 1):
            z = inwaps[a] + s - 1
            if (abs(waps[a][s]) > 0 or (a, z) == (12, 6) or abs(tfexms[a][s]) > 0) and z % 2 == 0 \
                    and (a - z) % 2 == 0:
                jspnuc[a][s], jptnuc[a][s] = 0, 1
    for (a, z), lv in LEVELS.items():
        jspnuc[a][slot(a, z)], jptnuc[a][slot(a, z)] = lv[0][1], lv[0][2]
    natural = {(a, z) for z, isos in nat.items() for a, _ in isos}
    timed = dict(gs_t12)
    timed.update({(a, z): t for z, (a, t) in LONG_LIVED.items()})
    timed.update(NATURAL_RADIOACTIVE)
    timed.update(EXTRA_HALF_LIVES)
    timed.update(HALF_LIFE_CORRECTIONS)
    timed[(1, 0)] = particle_table()[1][8] * math.log(2.0)  # the free neutron
    ndecay = 0
    for (a, z), t in sorted(timed.items()):
        s = slot(a, z)
        if (a, z) in natural and (a, z) not in NATURAL_RADIOACTIVE or s is None or (a, z) not in ex:
            continue
        t12nuc[a][s] = t
        idcnuc[a][s][1] = main_mode(ex, a, z)
        brdecy[a][s][1] = 1.0 if idcnuc[a][s][1] > 0 else 0.0
        ndecay += 1
    for (a, z), modes in CHAINS.items():
        s = slot(a, z)
        idcnuc[a][s][1:1 + len(modes)] = [c for c, _ in modes]
        brdecy[a][s][1:1 + len(modes)] = [b for _, b in modes]
    s40 = slot(40, 19)
    idcnuc[40][s40][1:3], brdecy[40][s40][1:3] = [M_BMINUS, M_ZM1], [0.8928, 0.1072]
    for (a, z) in natural - set(NATURAL_RADIOACTIVE):
        s = slot(a, z)
        t12nuc[a][s], idcnuc[a][s][1] = 1e30, 0
    print("half-lives of %d radioactive ground states" % ndecay)

    inwism = [0] * (NA + 1)
    izwism, wapism, t12ism, jspism, jptism = [], [], [], [], []
    idcism, brdism = [], []
    isomer_rows = {}
    for a in range(1, NA + 1):
        for (ia, iz, e, t, jj, par, modes) in ISOMERS:
            if ia == a:
                izwism.append(iz)
                isomer_rows[(ia, iz, sum(1 for r in ISOMERS if r[:2] == (ia, iz) and r[2] <= e))] = len(izwism)
                wapism.append(ex[(ia, iz)] + e)
                t12ism.append(t if t is not None else iso_t12[(ia, iz)])
                jspism.append(jj)
                jptism.append(par)
                codes = [c for c, _ in modes] + [0] * (4 - len(modes))
                idcism.append(codes)
                brdism.append(([b for _, b in modes] + [0.0] * 3)[:3])
        inwism[a] = len(izwism)

    # Level blocks.
    nexlev, nmxlv, kdxnuc = by_nuclide(0), by_nuclide(0), by_nuclide(-1)
    blocks = []
    words = 0
    for a in range(1, NA + 1):
        for s in range(1, NS + 1):
            z = inwaps[a] + s - 1
            if (a, z) in LEVELS:
                lv = LEVELS[(a, z)]
                reals, ints = level_block(lv)
                nexlev[a][s] = nmxlv[a][s] = len(lv)
                kdxnuc[a][s] = words
                words += 2 * len(reals)
                blocks.append((reals, ints))

    w = Writer()
    w.title("Zqora nuclear data: masses, isotopes, decay data, levels and break-up tables")
    w.title("Written by tools/nucdata/gennucdat.py, version", VERSION, SUBVERSION)
    w.title("Masses of the 1995 evaluation, abundances of 1997, fitted shell terms")
    w.ints(isondx)
    w.ints(isomnm + [0] * (NISO - len(isomnm)))
    w.ints(isoznm + [0] * (NISO - len(isoznm)))
    w.ints(isqndx)
    w.ints(isqmnm + [0] * (NLONG - len(isqmnm)))
    w.ints(isqznm + [0] * (NLONG - len(isqznm)))
    w.reals(abuiso + [0.0] * (NISO - len(abuiso)))
    w.reals(pz_cam[1:131])
    w.reals(pn_cam[1:201])
    w.reals(sz_cam[1:131])
    w.reals(sn_cam[1:201])
    w.ints([max(a for a, _ in ex), max(z for _, z in ex)])
    w.ints(inwaps[1:])
    w.ints([v for a in range(1, NA + 1) for v in inwexp[a]])
    w.ints([v for a in range(1, NA + 1) for v in inwadm[a]])
    w.reals(flat(waps))
    w.reals(flat(tfexms))
    w.reals(flat(shll))
    # No second set of shell corrections: its only source here would be the
    # spherical table above again, whose measured-minus-macroscopic term is
    # no ground-state shell correction for deformed nuclei (238U would get
    # +3.3 MeV). Zero entries read as "not available", and the users fall
    # back to the shell and pairing tables.
    w.reals([0.0] * (NA * NS))
    w.reals([0.0] * (NA * NS))
    w.reals([0.76 + 2.2 / a13(a) for a in range(1, 401)])
    w.reals([(2.12 / a13(a) ** 2 - 0.05) / (0.76 + 2.2 / a13(a)) for a in range(1, 401)])
    w.record(struct.pack("<2d3i", 0.1, 0.9, 259, 2, 260))
    w.reals([v for col in geometry() for v in col])
    neu, pro = xsepar(amssst, LONG_LIVED)
    w.reals([v for col in neu for v in col])
    w.reals([v for col in pro for v in col])
    w.reals([0.0] * (9 * 28 * 102))
    w.reals([0.0] * (28 * 102))
    w.ints([0] * (28 * 102))
    w.ints([0] * 102)
    w.ints([0 if z in NONMETALS else 1 for z in range(1, 101)])
    w.ints([conduction_electrons(z) for z in range(1, 101)])
    # Mott tables: the kinematic factor 1 - beta^2 T/Tmax alone, expanded
    # about beta = 0.7181287 (j = 0..4 fastest, then k = 1..6, then Z).
    c = 0.7181287
    bjk = []
    for _ in range(1, 101):
        blk = [0.0] * 30
        blk[0] = 1.0
        blk[2 + 0 * 5], blk[2 + 1 * 5], blk[2 + 2 * 5] = -c * c / 2.0, -c, -0.5
        bjk += blk
    w.reals(bjk)
    w.reals([1.0] * 4000)
    w.reals([0.0] * 16000)
    w.reals([0.0] * 100)
    rows = breakup_levels(ex)
    w.ints([len(rows), 700, 16, 12, 10, 1])
    for col in range(9):
        vals = [r[col] for r in rows] + [0] * (700 - len(rows))
        if col in (5, 6, 7):
            w.reals(vals)
        else:
            w.ints(vals)
    w.ints([words])
    w.ints([50])
    w.ints(flat(nexlev))
    w.ints(flat(nmxlv))
    w.ints(flat(nmxlv))
    w.ints(flat(kdxnuc))
    for reals, ints in blocks:
        w.record(w.floats(reals))
        w.ints(ints)
    kinds = radiation_kinds(slot, isomer_rows)
    kinds["alpha"] = (0, [0] * (NA * NS), [0] * (NA * NS), [0] * NISM, [0] * NISM, [])
    for kind in ("ce", "alpha", "gamma", "beta"):
        nwords, n_nuc, k_nuc, n_ism, k_ism, words = kinds[kind]
        w.ints([nwords])
        w.ints(n_nuc)
        w.ints(k_nuc)
        w.ints(n_ism)
        w.ints(k_ism)
        w.record(w.floats(words))
    w.ints([0])
    w.ints([0])
    w.ints([0] * 350)
    w.ints([0] * 350)
    w.reals([0.0] * 350)
    w.record(b"")
    gx_words, gx_counts, gx_starts, gx_data = gx_tables()
    w.ints([gx_words])
    w.record(gx_counts)
    w.record(gx_starts)
    w.record(gx_data)
    w.ints(flat(jspnuc))
    w.ints(flat(jptnuc))
    w.ints(inwism)
    w.ints(izwism + [0] * (NISM - len(izwism)))
    w.reals(wapism + [0.0] * (NISM - len(wapism)))
    w.ints(jspism + [0] * (NISM - len(jspism)))
    w.ints(jptism + [0] * (NISM - len(jptism)))
    w.reals([a / 8.0 for a in range(1, 251)])
    w.reals(flat(t12nuc))
    w.reals([brdecy[a][s][d] for s in range(1, NS + 1) for a in range(1, NA + 1) for d in range(1, 4)])
    w.ints([idcnuc[a][s][d] for s in range(1, NS + 1) for a in range(1, NA + 1) for d in range(1, 5)])
    w.reals(t12ism + [0.0] * (NISM - len(t12ism)))
    w.reals([b for row in brdism for b in row] + [0.0] * (3 * (NISM - len(brdism))))
    w.ints([c for row in idcism for c in row] + [0] * (4 * (NISM - len(idcism))))
    w.ints([dz for _, dz, _ in MODES])
    w.ints([da for _, _, da in MODES])
    w.record(b"".join(name.ljust(5).encode("ascii") for name, _, _ in MODES))
    with open(out_bin, "wb") as f:
        f.write(w.out)

    write_sets(out_sets, [
        ("szcamr", sz_cam[1:131]), ("sncamr", sn_cam[1:201]), ("pzcamr", pz_cam[1:131]), ("pncamr", pn_cam[1:201]),
        ("szmysw", szm[1:131]), ("snmysw", snm[1:201]),
        ("szdrop", sz_dr[1:99]), ("sndrop", sn_dr[1:151]), ("pzdrop", pz[1:99]), ("pndrop", pn[1:151]),
    ])


if __name__ == "__main__":
    main()
