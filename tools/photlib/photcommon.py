"""Shared pieces of the photon data-library generators (gengxsect.py,
gencohff.py): the unformatted record writer, the shell data of the
committed fluorescence file and the photon cross sections of the X-ray
library in barn per atom.

Run by the Debian interpreter /usr/bin/python3, which sees the packages
python3-xraylib, python3-numpy and python3-scipy (and gengxsect.py the
standard tables of the package pymca-data and the atomic weights of
python3-periodictable).
"""
import math
import os
import struct

import xraylib as xrl

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))

AME = 0.51099906                 # electron mass (MeV)
EHYDRO_MEV = 1.3605697953179905e-5
NZ = 100
ZLAST = 98                       # last element of the X-ray library's cross sections
XX2QQ = 2.479684880237295e-05 * 1000.0   # MeV per inverse angstrom of x = sin(theta/2)/lambda


class RecordFile:
    """Sequential unformatted file: each record framed by its length."""

    def __init__(self, path):
        self.f = open(path, "wb")

    def record(self, payload):
        n = struct.pack("<i", len(payload))
        self.f.write(n + payload + n)

    def close(self):
        self.f.close()


def six_digits(x):
    """x rounded to six significant digits (what the readers keep of a file value)."""
    return float("%.6g" % x) if x != 0.0 else 0.0


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


# --------------------------------------------------------------------------
# Shell data of the fluorescence file
# --------------------------------------------------------------------------

# Subshells in the file's order: the X-ray library's shell number and the
# photo-atomic reaction number of the subshell.
XRL_SHELL = [xrl.K_SHELL, xrl.L1_SHELL, xrl.L2_SHELL, xrl.L3_SHELL, xrl.M1_SHELL, xrl.M2_SHELL, xrl.M3_SHELL,
             xrl.M4_SHELL, xrl.M5_SHELL, xrl.N1_SHELL, xrl.N2_SHELL, xrl.N3_SHELL, xrl.N4_SHELL, xrl.N5_SHELL,
             xrl.N6_SHELL, xrl.N7_SHELL, xrl.O1_SHELL, xrl.O2_SHELL, xrl.O3_SHELL, xrl.O4_SHELL, xrl.O5_SHELL,
             xrl.O6_SHELL, xrl.O7_SHELL, xrl.P1_SHELL, xrl.P2_SHELL, xrl.P3_SHELL, xrl.P4_SHELL, xrl.P5_SHELL,
             xrl.Q1_SHELL, xrl.Q2_SHELL, xrl.Q3_SHELL]
SUBSHELL_MT = list(range(534, 534 + 16)) + list(range(550, 557)) + list(range(559, 564)) + [570, 571, 572]


def read_records(path):
    data = open(path, "rb").read()
    recs, p = [], 0
    while p < len(data):
        n = struct.unpack_from("<i", data, p)[0]
        recs.append(data[p + 4:p + 4 + n])
        p += 8 + n
    return recs


class Shells:
    """Occupied subshells of every element as the fluorescence file and the
    built-in occupancies give them: per Z the list of (subshell k in the
    file's order, occupancy, edge in eV rounded to six digits)."""

    def __init__(self):
        recs = read_records(os.path.join(ROOT, "data", "fluodt.dat"))
        ziedge = struct.unpack("<1612d", recs[3])
        nfl = struct.unpack("<303i", recs[13])
        occ = self._occupancies()
        self.shells = {}
        for z in range(1, NZ + 1):
            first, last = nfl[3 * (z - 1) + 2], nfl[3 * z + 2]
            ks = [k for k in range(31) if occ[z][k] > 5e-16]
            if len(ks) != last - first:
                raise SystemExit("fluodt.dat does not match the occupancies of Z = %d" % z)
            rows = []
            for i, k in enumerate(ks):
                ev = ziedge[first + i] ** 2 * EHYDRO_MEV * 1e6
                rows.append((k, occ[z][k], six_digits(ev)))
            self.shells[z] = rows

    @staticmethod
    def _occupancies():
        """The built-in occupancy rows (src/dedx/fluoin_data.cpp)."""
        text = open(os.path.join(ROOT, "src", "dedx", "fluoin_data.cpp")).read()
        body = text[text.index("kOccupancy[100][31] = {") + 23:]
        occ = {}
        for z in range(1, NZ + 1):
            a = body.index("{")
            b = body.index("}", a)
            occ[z] = [float(v) for v in body[a + 1:b].split(",")]
            body = body[b + 1:]
        return occ


# --------------------------------------------------------------------------
# X-ray library cross sections in barn per atom
# --------------------------------------------------------------------------

def barn_per_atom(z):
    """Factor from cm2/g to barn per atom."""
    return xrl.AtomicWeight(z) / xrl.AVOGNUM


def library_top(f, z, lo, hi):
    """Largest energy (keV) below hi at which f(z, E) is defined (f defined at lo)."""
    for _ in range(60):
        m = 0.5 * (lo + hi)
        try:
            f(z, m)
            lo = m
        except ValueError:
            hi = m
    return lo
