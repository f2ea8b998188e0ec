#!/usr/bin/python3
"""Generator of the atomic Compton-profile file "cmpdop.dat".

    /usr/bin/python3 tools/cmpdop/gencmpdop.py data/cmpdop.dat

Needs python3-xraylib, python3-numpy and python3-scipy. The shell profiles
are the Hartree-Fock Compton profiles of xraylib (ComptonProfile_Partial,
per electron, tabulated for q = 0..100 atomic units of momentum).

Profile shells of element Z are its occupied nl orbitals in the order 1s,
2s, 2p, 3s, 3p, 3d, 4s, ..., the order in which the fluorescence subshells
K, L1, L2+L3, M1, ... follow each other; the electron count of an orbital
is the sum of the built-in subshell occupancies (src/dedx/fluoin_data.cpp),
so that the profile shells map onto the fluorescence shells and the counts
add up to Z. The profile of an orbital split into two subshells is their
occupancy-weighted mean; an orbital occupied in the built-in table for
which the library has no profile of that element takes the profile of the
same orbital of the nearest element that has one.

Each orbital profile J(q), normalised to 1 over q >= 0, is fitted by least
squares with three components: a Fermi function 1/(1 + exp((q - c2)/c3))
of weight c1 and two Gaussians exp(-(q - c)^2/(2 s^2)) or exponentials
exp(-q/c) (s = 0) of weights c4 and c7 (centre/width c5, c6 and c8, c9);
each component is normalised over q >= 0 and the weights add up to 1.
The fits are approximate; the script prints the worst shells in J(0) and in
the first moment of |q| (both over the tabulated range).

Layout (list-directed text): per element a line "Z n", a line of the n
electron counts and n lines of the nine coefficients.
"""
import math
import os
import re
import sys
from multiprocessing import Pool
from pathlib import Path

# numpy's AVX-512 loops round exp, log, tanh and powers differently in the last
# bit from its AVX2 loops, which wrote the committed files: the output must
# not depend on the machine, so the AVX-512 loops stay off (set before numpy
# is first imported).
os.environ["NPY_DISABLE_CPU_FEATURES"] = "AVX512F AVX512CD AVX512_SKX AVX512_CLX AVX512_CNL AVX512_ICL"

import numpy as np
import xraylib
from scipy.optimize import least_squares
from scipy.special import erfc

ROOT = Path(__file__).resolve().parents[2]
NZ = 100
# Fluorescence subshells (0-based, file order K, L1..L3, M1..M5, N1..N7,
# O1..O7, P1..P5, Q1..Q3) of each nl orbital, in the orbital order.
ORBITALS = [
    ("1s", [0]), ("2s", [1]), ("2p", [2, 3]), ("3s", [4]), ("3p", [5, 6]), ("3d", [7, 8]),
    ("4s", [9]), ("4p", [10, 11]), ("4d", [12, 13]), ("4f", [14, 15]), ("5s", [16]), ("5p", [17, 18]),
    ("5d", [19, 20]), ("5f", [21, 22]), ("6s", [23]), ("6p", [24, 25]), ("6d", [26, 27]), ("7s", [28]),
    ("7p", [29, 30]),
]
# Momentum grid (atomic units): dense where the profiles change fast.
QGRID = np.unique(np.concatenate([np.linspace(0.0, 2.0, 81), np.linspace(2.0, 10.0, 81),
                                  np.linspace(10.0, 100.0, 91)]))


def occupancies():
    """The built-in subshell occupancies, 100 rows of 31."""
    src = (ROOT / "src/dedx/fluoin_data.cpp").read_text()
    body = src[src.index("kOccupancy[100][31] = {"):]
    body = body[:body.index("};")]
    rows = [[float(v) for v in r.split(",")] for r in re.findall(r"\{([^{}]*)\}", body)]
    assert len(rows) == NZ and all(len(r) == 31 for r in rows)
    return rows


def partial(z, shell):
    """Per-electron partial profile of subshell `shell` on QGRID, or None.
    A profile never rises with q; a misprinted library point that lifts it
    far above its value at q = 0 (europium's L2 profile at q = 30) is
    replaced, with the spline's swing around it, by the log-linear
    interpolation between the points on either side."""
    try:
        p = np.array([xraylib.ComptonProfile_Partial(z, shell, float(q)) for q in QGRID])
    except ValueError:
        return None
    if p.max() > 1.5 * p[0]:
        bad = np.where(p > 1.01 * np.minimum.accumulate(p))[0]
        lo, hi = bad[0] - 1, bad[-1] + 1
        t = (QGRID[lo:hi + 1] - QGRID[lo]) / (QGRID[hi] - QGRID[lo])
        p[lo:hi + 1] = np.exp((1.0 - t) * np.log(p[lo]) + t * np.log(p[hi]))
    return p


def orbital_profile(z, shells, occ):
    """Occupancy-weighted per-electron profile of one orbital of element z,
    normalised to 1 over q >= 0 (twice the per-electron profile)."""
    for dz in [0] + [d for k in range(1, NZ) for d in (-k, k)]:
        zz = z + dz
        if zz < 1 or zz > NZ:
            continue
        profs = {s: partial(zz, s) for s in shells}
        have = [s for s in shells if profs[s] is not None]
        if not have:
            continue
        num = np.zeros_like(QGRID)
        den = 0.0
        for s in shells:
            w = occ[s] if occ[s] > 5e-16 else 0.0
            p = profs[s] if profs[s] is not None else profs[have[0]]
            num += w * p
            den += w
        return 2.0 * num / den, zz
    raise RuntimeError(f"no profile for Z={z} shells {shells}")


def trapz(y, x):
    return float(np.sum(0.5 * (y[1:] + y[:-1]) * np.diff(x)))


# --- the fit model --------------------------------------------------------


def component(q, kind, a, b):
    """Unnormalised component and its integral over q >= 0."""
    if kind == "F":  # Fermi, centre a, width b
        y = a / b
        f = 0.5 * (1.0 - np.tanh(0.5 * (q - a) / b))
        return f, b * (y + math.log1p(math.exp(-y))) if y > 0 else b * math.log1p(math.exp(max(y, -700.0)))
    if kind == "G":  # Gaussian, centre a, width b
        return np.exp(-0.5 * ((q - a) / b) ** 2), b * math.sqrt(math.pi / 2.0) * erfc(-a / (math.sqrt(2.0) * b))
    return np.exp(-q / a), a  # exponential, decay length a


def unpack(x, kinds, zmax):
    """Weights and (centre, width) pairs from the free parameters. Every
    component stays well inside the highest physical momentum zmax = 10.7 Z
    (Fermi edge plus 25 widths, Gaussian centre plus 7 widths, 20 decay
    lengths), so that the sampled momenta almost never exceed it, and a
    Gaussian's centre stays above -1.5 widths, where sampling the momentum
    by rejection stays efficient."""
    e = np.exp(x[:3] - np.max(x[:3]))
    w = e / np.sum(e)
    pars = []
    for i, kind in enumerate(kinds):
        a, lb = x[3 + 2 * i], min(x[4 + 2 * i], 30.0)
        if kind == "F":
            centre = min(a, 0.5 * zmax)
            pars.append((centre, min(math.exp(lb), (zmax - centre) / 25.0)))
        elif kind == "G":
            width = min(math.exp(lb), zmax / 14.0)
            pars.append((min(width * (math.exp(min(a, 30.0)) - 1.5), zmax - 7.0 * width), width))
        else:
            pars.append((min(math.exp(lb), zmax / 20.0), 0.0))
    return w, pars


def model(q, kinds, w, pars):
    j = np.zeros_like(q)
    for wi, kind, (a, b) in zip(w, kinds, pars):
        f, norm = component(q, kind, a, b)
        j += wi * f / norm
    return j


def moments(q, j):
    return j[0], trapz(q * j, q), trapz(j, q)


def fit_shell(prof, z, kinds, starts):
    zmax = 10.7 * z
    j0, m1, m0 = moments(QGRID, prof)
    dq = np.gradient(QGRID)
    wt = np.sqrt(dq) / j0

    def resid(x):
        w, pars = unpack(x, kinds, zmax)
        jf = model(QGRID, kinds, w, pars)
        f0, f1, f00 = moments(QGRID, jf)
        r = (jf - prof) * wt
        rel = (jf - prof) / (prof + 1e-3 * j0) * 0.02
        return np.concatenate([r, rel, [5.0 * (f0 / j0 - 1.0), 5.0 * (f1 / m1 - 1.0), 5.0 * (f00 / m0 - 1.0)]])

    best = None
    for x0 in starts:
        try:
            res = least_squares(resid, np.array(x0, dtype=float), method="trf", max_nfev=400, xtol=1e-12,
                                ftol=1e-12)
        except (ValueError, FloatingPointError, OverflowError):
            continue
        if np.all(np.isfinite(res.fun)) and (best is None or res.cost < best.cost):
            best = res
    w, pars = unpack(best.x, kinds, zmax)
    jf = model(QGRID, kinds, w, pars)
    f0, f1, _ = moments(QGRID, jf)
    return best.cost, w, pars, abs(f0 / j0 - 1.0), abs(f1 / m1 - 1.0)


def fit_orbital(prof):
    """Best three-component fit of one normalised orbital profile: a few
    starts first, a wider set of starts when that fit misses J(0) by 1 % or
    the first moment by 0.5 %."""
    fit = fit_orbital_from(prof, (1.0,), (0.4, 2.0))
    if fit[3] > 0.01 or fit[4] > 0.005:
        wide = fit_orbital_from(prof, (0.3, 0.6, 1.0, 2.0), (0.2, 0.7, 1.5, 3.0, 6.0))
        if max(wide[3] / 0.05, wide[4] / 0.03) < max(fit[3] / 0.05, fit[4] / 0.03):
            fit = wide
    return fit


def fit_orbital_from(prof, fermi_scales, second_scales):
    """Best fit over the model kinds from starts scaled by the given factors."""
    z = fit_orbital.z
    j0, m1, _ = moments(QGRID, prof)
    # Scale of the profile: the half width at half maximum.
    half = QGRID[np.argmax(prof < 0.5 * prof[0])] if np.any(prof < 0.5 * prof[0]) else m1
    lh = math.log(max(half, 1e-3))
    candidates = []
    for kinds in (("F", "G", "G"), ("F", "G", "E"), ("F", "E", "E")):
        starts = []
        for s1 in fermi_scales:
            for s2 in second_scales:
                x = [0.0, -0.5, -1.5]
                for i, kind in enumerate(kinds):
                    if kind == "F":
                        x += [0.5 * half * s1, lh - 1.0 + math.log(s1)]
                    elif kind == "G":
                        x += [math.log(1.5 + (s2 - 0.5) * (i - 0.5)), lh + math.log(s2 * (0.6 + i))]
                    else:
                        x += [0.0, lh + math.log(s2 * i)]
                starts.append(x)
        candidates.append((fit_shell(prof, z, kinds, starts), kinds))
    (cost, w, pars, e0, e1), kinds = min(candidates, key=lambda c: max(c[0][3] / 0.05, c[0][4] / 0.03, 1e-3)
                                         + c[0][0])
    return kinds, w, pars, e0, e1


def coefficients(kinds, w, pars):
    """c1..c9 as printed: weights rounded, c1 closing the sum to 1."""
    c = [0.0] * 9
    for i, (kind, (a, b)) in enumerate(zip(kinds, pars)):
        c[3 * i + 1], c[3 * i + 2] = float(a), float(b)
    c4 = float(f"{w[1]:.12e}")
    c7 = float(f"{w[2]:.12e}")
    c[3], c[6] = c4, c7
    c[0] = 1.0 - c4 - c7
    return c


def element_block(z):
    """The lines of element z and its fit report."""
    np.seterr(over="ignore", under="ignore", invalid="ignore")
    occ = occupancies()[z - 1]
    counts, fits, report, borrowed = [], [], [], []
    for name, shells in ORBITALS:
        n = sum(occ[s] for s in shells)
        if n <= 5e-16:
            continue
        counts.append(int(round(n)))
        prof, zz = orbital_profile(z, shells, occ)
        if zz != z:
            borrowed.append(f"Z={z} {name} from Z={zz}")
        fit_orbital.z = z
        kinds, w, pars, e0, e1 = fit_orbital(prof)
        fits.append(coefficients(kinds, w, pars))
        report.append((e0, e1, z, name))
    assert sum(counts) == z, (z, counts)
    lines = [f"{z:4d}{len(counts):4d}", "".join(f"{n:4d}" for n in counts)]
    lines += [" ".join(f"{v:.12e}" for v in c) for c in fits]
    return lines, report, borrowed


def main():
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "--check":
        # Regenerates the listed elements and compares them with FILE.
        text = Path(args[1]).read_text().splitlines()
        blocks, k = {}, 0
        while k < len(text):
            z, n = (int(v) for v in text[k].split())
            blocks[z] = text[k:k + 2 + n]
            k += 2 + n
        bad = [z for z in map(int, args[2:]) if element_block(z)[0] != blocks.get(z)]
        print("differing elements:", bad if bad else "none")
        sys.exit(1 if bad else 0)
    if len(args) != 1:
        sys.exit("usage: gencmpdop.py FILE | --check FILE Z...")
    with Pool(4) as pool:
        results = pool.map(element_block, range(1, NZ + 1))
    lines = [line for block, _, _ in results for line in block]
    worst = [r for _, rep, _ in results for r in rep]
    borrowed = [b for _, _, bor in results for b in bor]
    Path(args[0]).write_text("\n".join(lines) + "\n")
    print("orbitals borrowed from a neighbour:", "; ".join(borrowed))
    print("worst J(0) deviations:", ", ".join(f"Z={z} {n} {a:.2%}" for a, b, z, n in sorted(worst)[-5:]))
    print("worst first-moment deviations:",
          ", ".join(f"Z={z} {n} {b:.2%}" for a, b, z, n in sorted(worst, key=lambda t: t[1])[-5:]))


if __name__ == "__main__":
    main()
