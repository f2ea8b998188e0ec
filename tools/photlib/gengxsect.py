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
  reader's log-log continuation; the photoelectric absorption follows the
  standard tables (XCOM, below) at their energies to 100 GeV, scaled to
  meet the library at the top of its range. Below 100 eV every table
  continues log-log to 10 eV (approximate).
- Subshell tables: one per occupied subshell of data/fluodt.dat, in its
  shell order, each starting exactly at the fluorescence file's edge and
  running to 100 GeV; CS_Photo_Partial where the library has it (up to the
  energy where its partial data stop, or stop adding up to the total; in
  the first per cent above the subshell's edge, where the library ramps
  its partial up across the edge, continued log-log from 1 % and 2 % above),
  then with the shares frozen and scaled with the total; subshells the
  library lacks share the rest by occupancy; at every energy the subshells
  are renormalised so that they add up to the 522 table. Where the total's
  own absorption edges lie beside those of the fluorescence file, the
  total is continued over the gap from the side the fluorescence edges
  ask for.
- 515, 517 (not in the X-ray library): the standard tables (XCOM) of pair
  production in the field of the nucleus and of the atomic electrons, as
  the Debian package pymca-data ships them (/usr/share/pymca/attdata, one
  file per element, cm2/g), taken to barn per atom with the standard atomic
  weights (python3-periodictable) and written on a finer grid from the
  threshold to 100 GeV, interpolated between the tables' energies by a
  cubic spline of ln(sigma / (1 - E0/E)^3) in ln E (E0 the threshold); the
  file's points include every energy of the tables, where the file gives
  their values to six digits, and its log-log interpolation stays within
  0.2 % of the spline in between. 516 is the sum of the two.
- Z = 99, 100 (the library's cross sections stop at 98): but for pair
  production, element 98 scaled: coherent by Z^2, incoherent by Z, the
  subshells by (Z/98)^4.5 and their occupancies, on the edges of 99 and
  100 (approximate; the photoelectric absorption 3 to 13 % above the
  standard tables').

The output is deterministic. After writing, the script prints the mass
attenuation of water and lead read back from the file beside reference
values, and how far its pair tables lie from the standard tables.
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
import periodictable
import xraylib as xrl
from scipy.interpolate import CubicSpline

from photcommon import AME, NZ, ZLAST, XRL_SHELL, SUBSHELL_MT, RecordFile, Shells, barn_per_atom, library_top, six_digits

E_LOW = 10.0          # first energy of every table (eV)
E_LIB = 100.0         # first energy of the library (eV)
E_TOP = 1.0e11        # 100 GeV (eV)
PER_DECADE = 40       # library points per decade
EDGE_RAMP = 0.01      # above an edge, the library's partial is taken from this far above it


def law5(e1, s1, e2, s2, e):
    """Log-log line through two points, at e."""
    return s1 * math.exp(math.log(s2 / s1) * math.log(e / e1) / math.log(e2 / e1))


def law5_table(pts, e):
    """Log-log interpolation in the points (E, value), e within them."""
    i = max(j for j in range(len(pts) - 1) if pts[j][0] <= e)
    return law5(*pts[i], *pts[i + 1], e)


def log_grid(lo, hi, per_decade):
    n = max(int(math.ceil(per_decade * math.log10(hi / lo))), 1)
    return [six_digits(lo * (hi / lo) ** (i / n)) for i in range(n + 1)]


# --------------------------------------------------------------------------
# The standard tables
# --------------------------------------------------------------------------

# The standard photon cross-section tables (XCOM) of the elements Z = 1..100,
# one file per element, as the Debian package pymca-data ships them: energies
# in MeV, cross sections in cm2/g, pair production in the nuclear and in the
# electron field apart, from 1 keV to 100 GeV.
XCOM_DIR = "/usr/share/pymca/attdata"
XCOM_PHOTO = "PHOTOELECTRIC ABSORPTION CROSS SECTION"
XCOM_NUC = "PAIR PROD. CROSS SECTION (ATOMIC NUCLEUS)"
XCOM_ELE = "PAIR PROD. CROSS SECTION (ATOMIC ELECTRONS)"


def xcom_sections(z):
    """The standard table of element z: dict title -> list of values."""
    path = os.path.join(XCOM_DIR, "%s.mat" % xrl.AtomicNumberToSymbol(z))
    try:
        lines = open(path).read().split("\n")
    except OSError:
        raise SystemExit("%s is missing: the generator needs the package pymca-data" % path)
    if int(lines[2]) != z:
        raise SystemExit("%s is not the table of element %d" % (path, z))
    secs, cur = {}, None
    for line in lines[lines.index(" ENERGY LIST"):]:
        s = line.strip()
        if not s:
            continue
        if not re.fullmatch(r"[-+0-9.Ee ]+", s):
            cur = s
            secs[cur] = []
        else:
            secs[cur] += [float(v) for v in s.split()]
    n = len(secs["ENERGY LIST"])
    if any(len(v) != n for v in secs.values()) or any(t not in secs for t in (XCOM_PHOTO, XCOM_NUC, XCOM_ELE)):
        raise SystemExit("%s: unexpected layout" % path)
    return secs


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
        self.tail = self._tail(xcom_sections(z))
        self.low_e2 = E_LIB * 10 ** (1.0 / PER_DECADE)
        self.low_a = self.shells_at(E_LIB, 0)
        self.low_b = self.shells_at(self.low_e2, 0)

    def _tail(self, secs):
        """Points (eV, barn) of the total above the library's range: the
        standard table at its energies above emax, scaled to meet the
        library at emax."""
        pts = sorted({(e * 1e6, s) for e, s in zip(secs["ENERGY LIST"], secs[XCOM_PHOTO])})
        below = max(p for p in pts if p[0] <= self.emax)
        above = min(p for p in pts if p[0] > self.emax)
        top = self.total(self.emax, 0)
        r = top / law5(*below, *above, self.emax)
        tail = [(six_digits(e), r * s) for e, s in pts if e > self.emax * (1.0 + 2e-3)]
        if tail[-1][0] != E_TOP:
            raise SystemExit("the standard table of element %d does not end at 100 GeV" % self.z)
        return [(self.emax, top)] + tail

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
            return law5_table(self.tail, e)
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

    def _partial_above(self, k, edge, e):
        """The library's partial of subshell k at e, just above its edge
        continued log-log from 1 % and 2 % above the edge: the library
        interpolates its partials across the edge over the first per cent or
        so (lead's L3 starts at half its value, tungsten's has none at the
        edge), while its total jumps there by the full amount."""
        lo = edge * (1.0 + EDGE_RAMP)
        if e >= lo:
            return self._partial(k, e)
        hi = edge * (1.0 + 2.0 * EDGE_RAMP)
        p1, p2 = self._partial(k, lo), self._partial(k, hi)
        if not p1 or not p2 or p1 <= 0.0 or p2 <= 0.0:
            return self._partial(k, max(e, edge * (1 + 1e-9)))
        return law5(lo, p1, hi, p2, max(e, edge))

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
            p = self._partial_above(k, edge, e) if top is not None and e <= top else None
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
        self.emax, self.tail = base.emax, base.tail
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
    regular = [E_LOW * 10 ** (i / 10) for i in range(10)] + log_grid(E_LIB, ph.emax, PER_DECADE) + [e for e, _ in ph.tail[1:]]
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
# Pair production in the nuclear and in the electron field
# --------------------------------------------------------------------------

class PairTable:
    """Pair production of one element in one field (threshold e0, MeV), in
    barn per atom: the standard table's values from its energies above the
    threshold, interpolated by a cubic spline of ln(sigma / (1 - e0/E)^3) in
    ln E (the factor takes out the steep rise from the threshold); below the
    table's first energy above the threshold the spline's end is continued
    as a straight line."""

    def __init__(self, energies, cm2g, e0, bpa):
        pts = sorted({(e, s) for e, s in zip(energies, cm2g) if e > e0 and s > 0.0})
        self.e0 = e0
        self.nodes = [(e, s * bpa) for e, s in pts]
        x = np.log([e for e, _ in self.nodes])
        y = np.log([s / (1.0 - e0 / e) ** 3 for e, s in self.nodes])
        self.x0, self.x1 = x[0], x[-1]
        self.spline = CubicSpline(x, y, bc_type="natural")

    def __call__(self, e):
        if e <= self.e0:
            return 0.0
        x = math.log(e)
        if x < self.x0:
            y = float(self.spline(self.x0)) + float(self.spline(self.x0, 1)) * (x - self.x0)
        else:
            y = float(self.spline(min(x, self.x1)))
        return math.exp(y) * (1.0 - self.e0 / e) ** 3


def pair_tables(z):
    """(nuclear field, electron field) PairTable of element z, converted to
    barn per atom with the standard atomic weight."""
    secs = xcom_sections(z)
    bpa = periodictable.elements[z].mass / xrl.AVOGNUM
    es = secs["ENERGY LIST"]
    return PairTable(es, secs[XCOM_NUC], 2.0 * AME, bpa), PairTable(es, secs[XCOM_ELE], 4.0 * AME, bpa)


def pair_grid(nodes):
    """Photon energies (eV) of the pair tables: the two thresholds, 40 points
    per decade of the distance above each of them from 1 keV to 10 MeV (the
    cross sections rise there about as that distance cubed), 40 per decade
    of the energy from 10 MeV to 100 GeV, and the standard table's own
    energies (MeV) above the threshold, beside which no other point is kept
    closer than 0.02 %."""
    k0 = 2.0 * AME
    near = [e0 + d for e0 in (k0, 2.0 * k0) for d in np.geomspace(1e-3, 10.0, 161)]
    far = list(np.geomspace(10.0, 1.0e5, 161))
    own = sorted({six_digits(e * 1e6) for e in nodes if e > k0})
    pts = [six_digits(e * 1e6) for e in near + far]
    pts = [e for e in pts if all(abs(e / x - 1.0) > 2e-4 for x in own)]
    return sorted({six_digits(k0 * 1e6), six_digits(2.0 * k0 * 1e6)} | set(pts) | set(own))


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
    pn, pe = pair_tables(z)
    grid = pair_grid([e for e, _ in pn.nodes])
    i4 = grid.index(six_digits(4.0 * AME * 1e6))
    # Each table starts at its threshold, with zero there.
    nuc = [0.0] + [pn(e * 1e-6) for e in grid[1:]]
    ele = [0.0] * (i4 + 1) + [pe(e * 1e-6) for e in grid[i4 + 1:]]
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
    # Pair production as the file gives it against the standard tables at
    # their own energies, and against their interpolation halfway between
    # the file's points.
    at_nodes, between = (0.0, 0, 0.0), (0.0, 0, 0.0)
    for z in range(1, NZ + 1):
        for mt, tab in zip((517, 515), pair_tables(z)):
            for e, s in tab.nodes:
                d = lookup(lib[z][mt], e * 1e6, True) / s - 1.0
                at_nodes = max(at_nodes, (abs(d), z, e))
            es = lib[z][mt][0]
            for a, b in zip(es[1:-1], es[2:]):
                e = math.sqrt(a * b)
                d = lookup(lib[z][mt], e, True) / tab(e * 1e-6) - 1.0
                between = max(between, (abs(d), z, e * 1e-6))
    print("pair production at the standard tables' energies: largest deviation %.2g %% (Z = %d, %g MeV)" %
          (100 * at_nodes[0], at_nodes[1], at_nodes[2]))
    print("pair production between the file's points: largest deviation %.2g %% (Z = %d, %g MeV)" %
          (100 * between[0], between[1], between[2]))
    print("lead  10 GeV pair %.5g cm2/g  (7/(9 X0) = 0.1221)" % pair)
    ek = 88004.5
    r = lookup(lib[82][522], ek * 1.0001, True) / lookup(lib[82][522], ek * 0.9999, True)
    print("lead  K-edge jump of the photoelectric table %.3g" % r)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: gengxsect.py OUT.bin")
    write(sys.argv[1])
    report(sys.argv[1])
