#!/usr/bin/python3
"""Writer of the photon cross-section library "gxsect.bin".

    /usr/bin/python3 tools/photlib/gengxsect.py OUT.bin

100 element blocks (Z = 1..100), energies in eV and cross sections in barn
per atom, 4-byte reals, each block: the element header, six reaction
groups (502 coherent, 504 incoherent, 515 pair in the electron field, 516
total pair, 517 pair in the nuclear field, 522 total photoelectric), the
edge count, the edge list and one photoelectric table per occupied subshell.

Sources and approximations:
- 502, 504, 522: the X-ray library (xraylib) CS_Rayl, CS_Compt, CS_Photo
  from 100 eV to the top of its range (800 keV; the photoelectric
  absorption just below 1 MeV for Z >= 20), taken to barn per atom with its
  atomic weights. Above, coherent and incoherent scattering are left to the
  reader's log-log continuation, the photoelectric absorption falls as 1/E
  to 100 GeV. Below 100 eV every table continues log-log to 10 eV
  (approximate).
- Subshell tables: one per occupied subshell of data/fluodt.dat, in its
  shell order, each starting exactly at the fluorescence file's edge and
  running to 100 GeV; CS_Photo_Partial where the library has it (up to the
  energy where its partial data stop, or stop adding up to the total),
  then with the shares frozen and scaled with the total; subshells the
  library lacks share the rest by occupancy; at every energy the subshells
  are renormalised so that they add up to the 522 table. Where the total's
  own absorption edges lie beside those of the fluorescence file, the
  total is continued over the gap from the side the fluorescence edges
  ask for.
- 515, 517 (not in the library): the Bethe-Heitler cross section with the
  form-factor screening functions, the Coulomb correction fc(Z) (whole, at
  every energy) and the low-energy correction of the shower's
  pair-production sampler (nuclear
  field Z^2 term, atomic-electron field Z term, the latter zero below
  4 m c^2), integrated over the positron's energy fraction, from the
  threshold to 100 GeV; 516 is their sum (approximate).
- Z = 99, 100 (the library's cross sections stop at 98): element 98
  scaled: coherent by Z^2, incoherent by Z, the subshells by (Z/98)^4.5
  and their occupancies, on the edges of 99 and 100 (approximate).

The output is deterministic. After writing, the script prints the mass
attenuation of water and lead read back from the file beside reference
values.
"""
import math
import struct
import sys

import numpy as np
import xraylib as xrl

from photcommon import (AME, NZ, ZLAST, XRL_SHELL, SUBSHELL_MT, RecordFile, Shells, barn_per_atom, f32,
                        fclmbz, library_top, screening, six_digits)

E_LOW = 10.0          # first energy of every table (eV)
E_LIB = 100.0         # first energy of the library (eV)
E_TOP = 1.0e11        # 100 GeV (eV)
PER_DECADE = 40       # library points per decade


def law5(e1, s1, e2, s2, e):
    """Log-log line through two points, at e."""
    return s1 * math.exp(math.log(s2 / s1) * math.log(e / e1) / math.log(e2 / e1))


def log_grid(lo, hi, per_decade):
    n = max(int(math.ceil(per_decade * math.log10(hi / lo))), 1)
    return [six_digits(lo * (hi / lo) ** (i / n)) for i in range(n + 1)]


# --------------------------------------------------------------------------
# Coherent and incoherent scattering
# --------------------------------------------------------------------------

def scattering(z, f):
    """(energies, barn) of CS_Rayl or CS_Compt of element z <= 98."""
    grid = log_grid(E_LIB, 8.0e5, PER_DECADE)
    bpa = barn_per_atom(z)
    s = [f(z, e * 1e-3) * bpa for e in grid]
    low = law5(grid[0], s[0], grid[1], s[1], E_LOW)
    return [E_LOW] + grid, [low] + s


# --------------------------------------------------------------------------
# Photoelectric absorption, total and per subshell
# --------------------------------------------------------------------------

class Photo:
    """Photoelectric cross sections of one element z <= 98 from the library,
    on the edges of the fluorescence file. A point is (E, side): side -1 is
    the value just below an edge at E, +1 just above it, 0 elsewhere."""

    def __init__(self, z, rows):
        self.z = z
        self.rows = rows                      # (k, occupancy, edge eV)
        self.bpa = barn_per_atom(z)
        top = library_top(xrl.CS_Photo, z, 700.0, 2000.0) * 1e3
        step = 10.0 ** (math.floor(math.log10(top)) - 3)
        self.emax = six_digits(math.floor(top / step) * step)    # four digits, at or below the top
        self.edges = sorted({e for _, _, e in rows if e >= E_LIB})
        self.lib_edges = [self._library_edge(i) for i in range(len(self.edges))]
        self.partial_top = {k: self._partial_top(k, e) for k, _, e in rows}
        self.valid = self._valid_top()
        t = self.total(self.valid, 0)
        self.frozen = {k: v / t for k, v in self._renormalised(self.valid, 0).items()}
        self.low_e2 = E_LIB * 10 ** (1.0 / PER_DECADE)
        self.low_a = self.shells_at(E_LIB, 0)
        self.low_b = self.shells_at(self.low_e2, 0)

    # The total of the library, on the branch between the fluorescence edges.
    def _library_edge(self, i):
        """Where the library's total jumps near fluorescence edge i (eV)."""
        e = self.edges[i]
        lo = e / 1.03 if i == 0 else max(e / 1.03, math.sqrt(e * self.edges[i - 1]))
        hi = e * 1.03 if i + 1 == len(self.edges) else min(e * 1.03, math.sqrt(e * self.edges[i + 1]))
        lo, hi = max(lo, E_LIB), min(hi, self.emax)
        es = np.geomspace(lo, hi, 400)
        v = np.array([xrl.CS_Photo(self.z, x * 1e-3) for x in es])
        j = int(np.argmax(v[1:] / v[:-1]))
        if v[j + 1] / v[j] < 1.001:
            return e
        a, b = es[j], es[j + 1]
        va = v[j]
        for _ in range(50):
            m = 0.5 * (a + b)
            if xrl.CS_Photo(self.z, m * 1e-3) > va * (1.0 + 0.5 * (v[j + 1] / va - 1.0)):
                b = m
            else:
                a = m
        return 0.5 * (a + b)

    def total(self, e, side):
        """The library's total (barn) on the branch that the fluorescence
        edges give to (e, side)."""
        n = sum(1 for x in self.edges if x < e or (x == e and side > 0))
        lo = self.lib_edges[n - 1] if n > 0 else 0.0
        hi = self.lib_edges[n] if n < len(self.lib_edges) else math.inf
        if e > self.emax:
            return self.total(self.emax, 0) * self.emax / e
        if lo < e < hi:
            return xrl.CS_Photo(self.z, e * 1e-3) * self.bpa
        # Continue the wanted branch over the gap between the two edges.
        if e <= lo:
            d = min(1e-3, 0.25 * (min(hi, self.emax) / lo - 1.0))
            e1, e2 = lo * (1 + d), lo * (1 + 2 * d)
        else:
            d = min(1e-3, 0.25 * (1.0 - lo / hi)) if lo > 0 else 1e-3
            e1, e2 = hi * (1 - 2 * d), hi * (1 - d)
        s1, s2 = (xrl.CS_Photo(self.z, x * 1e-3) * self.bpa for x in (e1, e2))
        return law5(e1, s1, e2, s2, e)

    # Subshell partials of the library.
    def _partial(self, k, e):
        try:
            return xrl.CS_Photo_Partial(self.z, XRL_SHELL[k], e * 1e-3) * self.bpa
        except ValueError:
            return None

    def _partial_top(self, k, edge):
        """Top of the library's partial of subshell k (eV), None without one."""
        start = max(edge * (1 + 1e-6), E_LIB)
        if self._partial(k, start) is None:
            return None
        return library_top(lambda z, x: xrl.CS_Photo_Partial(z, XRL_SHELL[k], x), self.z, start * 1e-3,
                           2000.0) * 1e3

    def _valid_top(self):
        """Top of the energies where the library's partials add up to its
        total (its partial data fall off steeply above some energy)."""
        start = max(E_LIB, max(e for _, _, e in self.rows) * 1.001)
        tops = [t for t in self.partial_top.values() if t is not None]
        top = min(tops) if tops else start
        prev = start
        for e in log_grid(start, max(top, start), PER_DECADE):
            known = [self._partial(k, e) for k, _, edge in self.rows if self.partial_top[k] is not None]
            if sum(p for p in known if p) < 0.9 * self.total(e, 0):
                return prev
            prev = e
        return max(top, start)

    def _open(self, e, side):
        return [r for r in self.rows if r[2] < e or (r[2] == e and side > 0)]

    def _renormalised(self, e, side):
        """Subshell values (barn) at (e, side), e >= 100 eV, from the library's
        partials, adding up to its total: dict k -> value."""
        t = self.total(e, side)
        open_rows = self._open(e, side)
        known, missing = {}, []
        for k, occ, edge in open_rows:
            top = self.partial_top[k]
            p = self._partial(k, max(e, edge * (1 + 1e-9))) if top is not None and e <= top else None
            if p is not None and p > 0:
                known[k] = p
            else:
                missing.append((k, occ))
        rest = max(t - sum(known.values()), 0.0)
        occ_sum = sum(o for _, o in missing)
        vals = dict(known)
        for k, occ in missing:
            vals[k] = rest * occ / occ_sum
        # Every open subshell keeps a small positive share.
        for k, occ, _ in open_rows:
            vals[k] = max(vals[k], 1e-6 * t * occ / self.z)
        s = sum(vals.values())
        return {k: v * t / s for k, v in vals.items()}

    def shells_at(self, e, side):
        """Subshell values (barn) at (e, side): dict k -> value of the open subshells."""
        if e > self.valid:
            t = self.total(e, side)
            return {k: f * t for k, f in self.frozen.items()}
        if e >= E_LIB:
            return self._renormalised(e, side)
        # Below the library: each open subshell continued log-log.
        out = {}
        for k, _, edge in self._open(e, side):
            a, b = self.low_a[k], self.low_b[k]
            slope = max(-4.0, min(1.0, math.log(b / a) / math.log(self.low_e2 / E_LIB)))
            out[k] = a * (e / E_LIB) ** slope
        return out


class ScaledPhoto:
    """The photoelectric cross sections of element 99 or 100 from those of
    98: each subshell by (Z/98)^4.5 and its occupancy, on its own edge."""

    def __init__(self, z, rows, base):
        self.z, self.rows, self.base = z, rows, base
        self.emax = base.emax
        self.edges = sorted({e for _, _, e in rows if e >= E_LIB})
        self.base_rows = {k: (occ, e) for k, occ, e in base.rows}
        for k, _, _ in rows:
            if k not in self.base_rows:
                raise SystemExit("element %d has a subshell that 98 lacks" % z)

    def shells_at(self, e, side):
        out = {}
        f = (self.z / 98.0) ** 4.5
        for k, occ, edge in self.rows:
            if not (edge < e or (edge == e and side > 0)):
                continue
            occ98, e98 = self.base_rows[k]
            x = e * e98 / edge
            v = self.base.shells_at(x, side if e == edge else 0).get(k, 0.0)
            out[k] = f * occ / occ98 * v
        return out


def photo_points(ph):
    """The points (E, side) of the element's photoelectric tables."""
    regular = [E_LOW * 10 ** (i / 10) for i in range(10)] + log_grid(E_LIB, ph.emax, PER_DECADE) + [E_TOP]
    regular = [six_digits(e) for e in regular]
    edges = sorted({e for _, _, e in ph.rows if e >= E_LOW})
    regular = [e for e in regular if all(abs(e / x - 1.0) > 2e-3 for x in edges)]
    pts = [(e, 0) for e in regular] + [(e, -1) for e in edges] + [(e, 1) for e in edges]
    return sorted(pts)


def photoelectric(ph):
    """(total energies, total barn, per-subshell tables [(mt, k, energies, barn)])."""
    pts = photo_points(ph)
    vals = [ph.shells_at(e, s) for e, s in pts]
    te = [e for e, _ in pts]
    ts = [sum(v.values()) for v in vals]
    subs = []
    for k, _, edge in ph.rows:
        first = ph.shells_at(edge, 1)[k]
        es, ss = [edge], [first]
        for (e, s), v in zip(pts, vals):
            if e > edge:
                es.append(e)
                ss.append(v[k])
        subs.append((SUBSHELL_MT[k], XRL_SHELL[k], es, ss))
    return te, ts, subs


# --------------------------------------------------------------------------
# Pair production (form-factor screened Bethe-Heitler with corrections)
# --------------------------------------------------------------------------

class Pair:
    """d(sigma)/du of the shower's pair-production sampler for element z
    (form-factor screening, threshold terms, low-energy correction), with the
    whole Coulomb correction fc(Z) in the nuclear term at every energy (the
    sampler phases it in with the lepton momenta; the tables take it whole,
    which with the low-energy correction stays within a few per cent of the
    reference attenuation of lead), integrated over the positron fraction u."""

    GL_X, GL_W = np.polynomial.legendre.leggauss(64)

    def __init__(self, z):
        self.z = z
        self.aag, self.apg, self.ph0, self.ps0 = screening(z)
        self.fc = fclmbz(z)
        eps = 0.3
        self.eps = eps
        self.alp = (z / 110.0) ** 2 + 1.0
        s = 18.0 * z ** 0.3 + 0.05 * z ** 1.7
        self.akx = 6.2 / ((z / 90.0) ** 3 + 1.0)
        f = (1.0 / eps) ** (1.0 / (eps + 1.0))
        self.cst = s / (f * eps / (eps + 1.0))
        self.ak0 = (self.akx - 2.0) / (1.0 / eps) ** (1.0 / ((eps + 1.0) * self.alp))

    @staticmethod
    def _first(l, a, d):
        x = a * d * d
        sx = np.sqrt(x)
        return np.where(x > 2.5e-31, 4.0 * (l - 0.5 * np.log1p(x) - sx * np.arctan(1.0 / np.maximum(sx, 1e-300))),
                        4.0 * l)

    @staticmethod
    def _second(l, a, d):
        x = np.maximum(a * d * d, 1e-300)
        sx = np.sqrt(x)
        v = 4.0 * (l - 1.0 / 6.0 - 0.5 * np.log1p(x) + 2.0 * x * (1.0 - sx * np.arctan(1.0 / sx) - 0.75 * np.log1p(1.0 / x)))
        return np.where(a * d * d > 2.5e-31, v, 4.0 * (l - 1.0 / 6.0))

    def prsuex(self, k, u):
        kk = k / AME
        y = (k * u / AME - 1.0) / (kk - 2.0)
        x = ((kk - 2.0) / self.ak0) ** self.alp
        b = self.eps * (kk - 2.0) / (kk + 5.0)
        p = self.cst * x / (x ** (self.eps + 1.0) + 1.0)
        q = ((kk - 2.0) / min(2.5 * self.akx, 10.0)) ** (1.0 - self.alp * self.eps + b)
        return y * p / (1.0 + q) * k * self.z ** 2 / (1000.0 * AME)

    def dsdu(self, k, u, field):
        """field 1 nucleus, 2 atomic electrons; u a numpy array."""
        z, m = self.z, AME
        lnz = math.log(z)
        v = m / k
        dt = 0.5 * m / (1.0 - v)
        phi1t, phi2t = self._first(self.ph0, self.aag, dt) / 4, self._second(self.ph0, self.aag, dt) / 4
        psi1t, psi2t = self._first(self.ps0, self.apg, dt) / 4, self._second(self.ps0, self.apg, dt) / 4
        g1t, g2t = 4.0 / 3.0 * v * v - 4.0 / 3.0 * v + 1.0, 2.0 / 3.0 * v * (1.0 - v)
        sn = ((phi1t - phi2t) * g2t + (phi1t - lnz / 3.0) * g1t) / g1t
        se = ((psi1t - 2.0 * lnz / 3.0) * g1t + (psi1t - psi2t) * g2t) / g1t
        fcn = float(sn) if sn <= 0 else 0.0
        fce = float(se) if se <= 0 else 0.0
        w0 = min(1.00245 * m / k, 0.499999)
        w = np.clip(u, w0, 1.0 - w0)
        ep, em = w * k / m, (1.0 - w) * k / m
        pp, pm = np.sqrt(ep * ep - 1.0), np.sqrt(em * em - 1.0)
        bp, bm = pp / ep, pm / em
        with np.errstate(invalid="ignore", divide="ignore"):
            r_lo = np.sqrt(((u * k) ** 2 - m * m) / ((w * k) ** 2 - m * m))
            r_hi = np.sqrt((((1 - u) * k) ** 2 - m * m) / (((1 - w) * k) ** 2 - m * m))
        r = np.where(np.abs(w - u) <= 5e-16, 1.0, np.where(bp <= bm, r_lo, r_hi))
        q = np.minimum(pp, pm)
        w6 = q * q / (q * q + 36.0)
        el = fce * (1.0 - w6)
        nu = fcn * (1.0 - w6) + self.fc
        d = m * m / (2.0 * k * w * (1.0 - w))
        g1, g2 = 4.0 / 3.0 * w * w - 4.0 / 3.0 * w + 1.0, 2.0 / 3.0 * w * (1.0 - w)
        if field == 1:
            phi1, phi2 = self._first(self.ph0, self.aag, d) / 4, self._second(self.ph0, self.aag, d) / 4
            s = 2.3178702318656215 * r * (g2 * (phi1 - phi2) * z * z + g1 * (phi1 - lnz / 3.0 - nu) * z * z)
            s = np.maximum(s, 0.0) + self.prsuex(k, u)
        else:
            psi1, psi2 = self._first(self.ps0, self.apg, d) / 4, self._second(self.ps0, self.apg, d) / 4
            s = 2.3178702318656215 * r * (g2 * (psi1 - psi2) * z + g1 * (psi1 - 2.0 * lnz / 3.0 - el) * z)
            s = np.maximum(s, 0.0)
        ok = (k * u / m > 1.0) & (k * (1.0 - u) / m > 1.0)
        return np.where(ok, s, 0.0)

    def sigma(self, k, field):
        """Integral over u (barn) at photon energy k (MeV)."""
        if k <= 2.0 * AME * (2.0 if field == 2 else 1.0):
            return 0.0
        lo, hi = AME / k, 1.0 - AME / k
        tot = 0.0
        for a, b in ((lo, 0.5), (0.5, hi)):
            u = 0.5 * (b - a) * self.GL_X + 0.5 * (b + a)
            tot += 0.5 * (b - a) * float(np.dot(self.GL_W, self.dsdu(k, u, field)))
        return tot * 1e-3


def pair_grid():
    """Photon energies (eV) of the pair tables: the threshold, points close
    above it, then 20 per decade to 100 GeV, with 4 m c^2 among them."""
    k0 = 2.0 * AME
    near = [k0 + d for d in np.geomspace(1e-3, 0.8, 12)]
    far = list(np.geomspace(2.0, 1.0e5, 1 + int(20 * math.log10(1e5 / 2.0))))
    pts = sorted({six_digits(x * 1e6) for x in [k0, 2.0 * k0] + near + far})
    return [e for e in pts if e >= six_digits(k0 * 1e6)]


# --------------------------------------------------------------------------
# The file
# --------------------------------------------------------------------------

def group(f, mt, es, ss, ranges):
    hdr = struct.pack("<3i", mt, len(es), len(ranges)) + b"".join(struct.pack("<2i", n, law) for n, law in ranges)
    f.record(hdr)
    f.record(b"".join(struct.pack("<2f", e, s) for e, s in zip(es, ss)))


def element_tables(z, shells, cache):
    """Every table of element z: dict name -> (energies, barn), and the subshell tables."""
    rows = shells.shells[z]
    if z <= ZLAST:
        coh = scattering(z, xrl.CS_Rayl)
        inc = scattering(z, xrl.CS_Compt)
        ph = Photo(z, rows)
        cache[z] = (coh, inc, ph)
    else:
        coh98, inc98, ph98 = cache[ZLAST]
        coh = (coh98[0], [s * (z / 98.0) ** 2 for s in coh98[1]])
        inc = (inc98[0], [s * z / 98.0 for s in inc98[1]])
        ph = ScaledPhoto(z, rows, ph98)
    pe = Pair(z)
    grid = pair_grid()
    nuc = [pe.sigma(e * 1e-6, 1) for e in grid]
    ele = [pe.sigma(e * 1e-6, 2) for e in grid]
    i4 = grid.index(six_digits(4.0 * AME * 1e6))
    pht, phs, subs = photoelectric(ph)
    return {
        "coh": coh, "inc": inc, "nuc": (grid, nuc), "ele": (grid[i4:], ele[i4:]),
        "pair": (grid, [a + b for a, b in zip(nuc, ele)]), "photo": (pht, phs)}, subs


def write(path):
    shells = Shells()
    f = RecordFile(path)
    cache = {}
    for z in range(1, NZ + 1):
        t, subs = element_tables(z, shells, cache)
        f.record(struct.pack("<i", z))
        group(f, 502, *t["coh"], [(len(t["coh"][0]), 5)])
        group(f, 504, *t["inc"], [(len(t["inc"][0]), 5)])
        # Pair tables: linear from the threshold point, log-log above.
        for mt, key in ((515, "ele"), (516, "pair"), (517, "nuc")):
            es = t[key][0]
            group(f, mt, *t[key], [(2, 2), (len(es), 5)])
        group(f, 522, *t["photo"], [(len(t["photo"][0]), 5)])
        if len(subs) > 29:
            raise SystemExit("element %d has more than 29 subshells" % z)
        f.record(struct.pack("<i", len(subs)))
        f.record(b"".join(struct.pack("<if", len(es), es[0]) for _, _, es, _ in subs))
        for mt, shell, es, ss in subs:
            f.record(struct.pack("<2i", mt, shell))
            f.record(b"".join(struct.pack("<2f", e, s) for e, s in zip(es, ss)))
    f.close()


# --------------------------------------------------------------------------
# Read-back check
# --------------------------------------------------------------------------

def read_back(path):
    """Per Z: dict mt -> (energies, barn) as the reader sees them (six digits)."""
    from photcommon import read_records
    recs = read_records(path)
    out, p = {}, 0
    for z in range(1, NZ + 1):
        p += 1
        tabs = {}
        for _ in range(6):
            mt, n = struct.unpack_from("<2i", recs[p])
            pairs = struct.unpack("<%df" % (2 * n), recs[p + 1])
            tabs[mt] = ([six_digits(x) for x in pairs[0::2]], [six_digits(x) for x in pairs[1::2]])
            p += 2
        ned = struct.unpack("<i", recs[p])[0]
        p += 2 + 2 * ned
        out[z] = tabs
    return out


def lookup(tab, e, low_zero):
    es, ss = tab
    if e <= es[0]:
        return 0.0 if low_zero else ss[0]
    if e >= es[-1]:
        return law5(es[-2], ss[-2], es[-1], ss[-1], e)
    i = max(j for j in range(len(es)) if es[j] <= e)
    if ss[i] <= 0 or ss[i + 1] <= 0:
        return ss[i] + (ss[i + 1] - ss[i]) * (e - es[i]) / (es[i + 1] - es[i])
    return law5(es[i], ss[i], es[i + 1], ss[i + 1], e)


def klein_nishina(e):
    """Compton cross section per free electron at rest (barn), e in eV."""
    k = e / (AME * 1e6)
    b = 1.0 + 2.0 * k
    return 0.4989346146061007 * (math.log(b) / (2 * k) + (1 + k) / k ** 3 * (2 * k * (1 + k) / b - math.log(b)) -
                                 (1 + 3 * k) / b ** 2)


def report(path):
    """The attenuation the program's photon tables give (the file's coherent,
    pair and photoelectric tables, Compton scattering on free electrons)."""
    lib = read_back(path)

    def mu(parts, e):
        tot = 0.0
        for z, n in parts:
            t = lib[z]
            s = lookup(t[502], e, False) + z * klein_nishina(e) + lookup(t[516], e, True) + lookup(t[522], e, True)
            tot += n * s
        return tot

    water = ((1, 2.0 / 18.0153 * xrl.AVOGNUM), (8, 1.0 / 18.0153 * xrl.AVOGNUM))
    lead = ((82, xrl.AVOGNUM / xrl.AtomicWeight(82)),)
    ref = {("water", 1e5): 0.1707, ("water", 1e6): 0.07072, ("water", 1e7): 0.02219,
           ("lead", 1e5): 5.549, ("lead", 1e6): 0.07102, ("lead", 1e7): 0.04972}
    for (name, e), v in ref.items():
        parts = water if name == "water" else lead
        print("%-5s %8.3g MeV  mu/rho %.5g cm2/g  (reference %.5g)" % (name, e * 1e-6, mu(parts, e), v))
    pair = lookup(lib[82][516], 1e10, True) * lead[0][1]
    print("lead  10 GeV pair %.5g cm2/g  (7/(9 X0) = 0.1221)" % pair)
    ek = 88004.5
    r = lookup(lib[82][522], ek * 1.0001, True) / lookup(lib[82][522], ek * 0.9999, True)
    print("lead  K-edge jump of the photoelectric table %.3g" % r)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: gengxsect.py OUT.bin")
    write(sys.argv[1])
    report(sys.argv[1])
