#!/usr/bin/env python3
"""Generator of the built-in fluence-to-dose conversion tables of deq99c.

    python3 tools/deq99c/gen_deq99c.py > src/scoring/deq99c_data.cpp
    python3 tools/deq99c/gen_deq99c.py --sources    # where each value comes from

It reads tools/deq99c/anchors.csv (anchor values per particle kind and
conversion set, each with its source) and writes every table on its grid:

* a grid point that carries an anchor gets the anchor value exactly;
* a table without a base table is interpolated log-log between its anchors
  (a zero counts as 5e-16, as in deq99c); its anchors must cover its grid;
* a table with a base table (BASE below) is the base table times a ratio
  that is interpolated log-log in energy through the ratios at its own
  anchors and its ratio anchors, and held constant beyond the first and the
  last of them (an own anchor between grid points thus sets the ratio
  there, so that the table follows a publication given on other energies);
* the GRS set is derived from the ICRP74/Pelliccioni ambient set: the
  neutron, proton and pion histograms (10 bins per decade from 1e-11 to
  1e4 GeV) are the averages of that set over each bin in log E (the pion
  histogram is the mean of the two pion tables), the proton and pion
  histograms are 0 in their first 95 bins, and the 16-point muon table is
  that set's muon table scaled to 350 at 1 GeV.

Values that are not anchors are rounded to three significant digits. The
build does not run this script: its output is committed.
"""
import csv
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ZERO = 5e-16  # a zero coefficient on the logarithmic scale


def sig(x, n):
    """x rounded to n significant digits."""
    if x == 0:
        return 0.0
    return float(f"{x:.{n - 1}e}")


def decades(steps, first, last):
    """The sequence of mantissas `steps` per decade from `first` to `last`."""
    out = []
    e = math.floor(math.log10(first) + 1e-9) - 1
    while True:
        for m in steps:
            v = sig(m * 10.0**e, 6)
            if v > last * (1 + 1e-9):
                return out
            if v >= first * (1 - 1e-9):
                out.append(v)
        e += 1


def log_equidistant(first, last, n):
    return [sig(first * (last / first) ** (k / (n - 1)), 5) for k in range(n)]


STEPS10 = [1, 1.25, 1.5, 2, 2.5, 3, 4, 5, 6.5, 8]
GRIDS = {
    "neutron": [1e-12, 1e-11, 2.53e-11] + decades([1, 2, 5], 1e-10, 1e-5)
    + [2e-5, 3e-5, 5e-5, 7e-5, 1e-4, 1.5e-4, 2e-4, 3e-4, 5e-4, 7e-4, 9e-4, 0.001, 0.0012]
    + [sig(0.001 * k, 6) for k in range(2, 11)]
    + [0.012, 0.014, 0.015, 0.016, 0.018, 0.02, 0.03, 0.05, 0.075]
    + decades([1, 1.5, 2, 3, 5, 7], 0.1, 7000) + [1e4],
    "proton": decades(STEPS10, 0.005, 8000) + [1e4],
    "proton_amb": decades(STEPS10, 0.01, 8000) + [1e4],
    "pion": decades(STEPS10, 0.001, 8000) + [1e4],
    "photon": [sig(10.0 ** (-6 + k / 10), 5) for k in range(81)],
    "electron": log_equidistant(0.005, 100.0, 41),
    "electron_amb": log_equidistant(0.002, 100.0, 81),
    "muon_gs": decades([1, 2, 5], 0.01, 1000),
}
SIZES = {"neutron": 81, "proton": 64, "proton_amb": 61, "pion": 71, "photon": 81, "electron": 41,
         "electron_amb": 81, "muon_gs": 16}

SETS = ["EAP74", "ERT74", "EWT74", "EAPMP", "ERTMP", "EWTMP", "AMB74"]
# (kind, C++ array, grid, sets): the tables of each kind, in set order.
ARRAYS = [
    ("neutron", "neutron", "neutron", SETS),
    ("proton", "proton", "proton", SETS[:6]),
    ("proton", "proton_amb", "proton_amb", ["AMB74"]),
    ("pion+", "pion_pos", "pion", SETS),
    ("pion-", "pion_neg", "pion", SETS),
    ("muon", "muon", "pion", SETS[3:]),
    ("photon", "photon", "photon", ["EAP74", "ERT74", "EWT74", "AMB74"]),
    ("electron", "electron", "electron", SETS[:3]),
    ("electron", "electron_amb", "electron_amb", ["AMB74"]),
]
# Tables derived from another table of the same kind.
BASE = {}
for k in ("neutron", "proton", "pion+", "pion-"):
    BASE.update({(k, "ERT74"): "EAP74", (k, "EWT74"): "EAP74", (k, "EAPMP"): "EAP74",
                 (k, "ERTMP"): "ERT74", (k, "EWTMP"): "EWT74"})
BASE.update({("muon", "ERTMP"): "EAPMP", ("muon", "EWTMP"): "EAPMP", ("photon", "ERT74"): "EAP74",
             ("photon", "EWT74"): "EAP74", ("electron", "ERT74"): "EAP74", ("electron", "EWT74"): "EAP74"})

LABEL = {"given": "given", "icrp74": "transcribed", "approx": "approximate"}


def read_anchors():
    anchors = {}
    with open(os.path.join(HERE, "anchors.csv")) as f:
        rows = [r for r in csv.reader(line for line in f if line.strip() and not line.startswith("#"))]
    assert rows[0] == ["kind", "set", "energy", "value", "source"], rows[0]
    for kind, st, e, v, src in rows[1:]:
        assert src in ("given", "icrp74", "approx", "ratio"), src
        anchors.setdefault((kind, st), []).append((float(e), float(v), src))
    for key, lst in anchors.items():
        lst.sort()
        es = [a[0] for a in lst]
        assert len(set(es)) == len(es), f"{key}: two anchors at one energy"
    return anchors


def lg(v):
    return math.log10(max(v, ZERO))


def interp(points, e):
    """Log-log interpolation through (energy, value) points; constant beyond."""
    if e <= points[0][0]:
        return points[0][1]
    if e >= points[-1][0]:
        return points[-1][1]
    for (e1, v1), (e2, v2) in zip(points, points[1:]):
        if e1 <= e <= e2:
            t = (math.log10(e) - math.log10(e1)) / (math.log10(e2) - math.log10(e1))
            return 10.0 ** (lg(v1) + t * (lg(v2) - lg(v1)))
    raise ValueError(e)


def at(points, e):
    for pe, pv, src in points:
        if abs(pe - e) <= 1e-9 * e:
            return pv, src
    return None


class Builder:
    def __init__(self):
        self.anchors = read_anchors()
        self.tables = {}   # (kind, set) -> (grid name, values, labels)
        self.curves = {}   # (kind, set) -> callable value(e) through the anchors and base

    def curve(self, kind, st):
        """The continuous definition of a table, before it is put on a grid."""
        key = (kind, st)
        if key in self.curves:
            return self.curves[key]
        own = [a for a in self.anchors.get(key, []) if a[2] != "ratio"]
        ratios = [a for a in self.anchors.get(key, []) if a[2] == "ratio"]
        if key not in BASE:
            assert not ratios, key
            pts = [(e, v) for e, v, _ in own]
            fn = lambda e, pts=pts: interp(pts, e)
        else:
            base = self.curve(kind, BASE[key])
            rpts = sorted([(e, v / base(e)) for e, v, _ in own] + [(e, v) for e, v, _ in ratios])
            assert rpts, key
            fn = lambda e, base=base, rpts=rpts: base(e) * interp(rpts, e)
        self.curves[key] = fn
        return fn

    def table(self, kind, st, grid):
        key = (kind, st)
        own = [a for a in self.anchors.get(key, []) if a[2] != "ratio"]
        fn = self.curve(kind, st)
        gr = GRIDS[grid]
        if key not in BASE:
            assert own and own[0][0] <= gr[0] * (1 + 1e-9) and own[-1][0] >= gr[-1] * (1 - 1e-9), \
                f"{key}: anchors do not cover the grid"
        values, labels = [], []
        for e in gr:
            hit = at(own, e)
            if hit:
                values.append(hit[0])
                labels.append(LABEL[hit[1]])
            else:
                values.append(sig(fn(e), 3))
                labels.append("derived" if key in BASE else "interpolated")
        for e, _, _ in own:
            assert gr[0] <= e * (1 + 1e-9) and e <= gr[-1] * (1 + 1e-9), f"{key}: anchor {e} off the grid"
        self.tables[key] = (grid, values, labels)
        return values, labels

    def grid_value(self, kind, st, e):
        """The value deq99c interpolates from the generated table at e."""
        grid, values, _ = self.tables[(kind, st)]
        gr = GRIDS[grid]
        if e >= gr[-1]:
            return values[-1]
        if e < gr[0]:
            return values[0] if kind in ("neutron", "photon", "electron") else 0.0
        return interp(list(zip(gr, values)), e)

    def bin_average(self, kind, k):
        """Average over bin k (1..150) in log E of the ambient table of a kind."""
        n = 64
        u0 = -11 + (k - 1) / 10
        return sum(self.grid_value(kind, "AMB74", 10.0 ** (u0 + (i + 0.5) / (10 * n))) for i in range(n)) / n

    def grs(self):
        out = {}
        out["gs_neutron"] = ([sig(self.bin_average("neutron", k), 3) for k in range(1, 151)], ["derived"] * 150)
        for name, kinds in (("gs_proton", ("proton",)), ("gs_pion", ("pion+", "pion-"))):
            vals = [0.0] * 95 + [sig(sum(self.bin_average(kd, k) for kd in kinds) / len(kinds), 3)
                                 for k in range(96, 151)]
            out[name] = (vals, ["given"] * 95 + ["derived"] * 55)
        scale = 350.0 / self.grid_value("muon", "AMB74", 1.0)
        mu, lab = [], []
        for e in GRIDS["muon_gs"]:
            if e == 1.0:
                mu.append(350.0)
                lab.append("given")
            else:
                mu.append(sig(self.grid_value("muon", "AMB74", e) * scale, 3))
                lab.append("derived")
        out["gs_muon"] = (mu, lab)
        return out


def num(v):
    s = f"{v:.6g}"
    return s


def rows(values, per=8, indent="    "):
    out = []
    for i in range(0, len(values), per):
        out.append(indent + ", ".join(num(v) for v in values[i:i + per]) + ",")
    return out


def ranges(labels):
    """'given 3, 31; transcribed 1-2, 4-30' from per-point labels (1-based)."""
    by = {}
    for i, lab in enumerate(labels, 1):
        by.setdefault(lab, []).append(i)
    parts = []
    for lab in ("given", "transcribed", "approximate", "interpolated", "derived"):
        if lab not in by:
            continue
        idx, spans, start = by[lab], [], None
        for j, i in enumerate(idx):
            if start is None:
                start = i
            if j + 1 == len(idx) or idx[j + 1] != i + 1:
                spans.append(str(start) if start == i else f"{start}-{i}")
                start = None
        parts.append(f"{lab} {', '.join(spans)}")
    return "; ".join(parts)


def build():
    b = Builder()
    arrays = []
    for kind, name, grid, sets in ARRAYS:
        tabs = [b.table(kind, st, grid) for st in sets]
        arrays.append((kind, name, grid, sets, tabs))
    for key in b.anchors:
        assert key in b.tables, f"{key}: anchors of a table that is not built"
    return b, arrays, b.grs()


def write_source(arrays, grs):
    out = [
        "// Built-in fluence-to-dose conversion coefficients (pSv cm2) and their",
        "// energy grids (GeV), written by tools/deq99c/gen_deq99c.py from",
        "// tools/deq99c/anchors.csv, which names the source of every anchor. The",
        "// comment above each table says which of its points (from 1) are given,",
        "// transcribed, approximate, interpolated or derived. Do not edit: rerun it.",
        '#include "scoring/deq99c_data.h"',
        "",
        "namespace zqora {",
        "namespace deqdat {",
        "",
    ]
    for grid, vals in GRIDS.items():
        assert len(vals) == SIZES[grid], (grid, len(vals))
        out.append(f"const double e_{grid}[{len(vals)}] = {{")
        out += rows(vals)
        out.append("};")
    out.append("")
    for kind, name, grid, sets, tabs in arrays:
        n = len(GRIDS[grid])
        if len(sets) == 1:
            vals, labs = tabs[0]
            out.append(f"// {kind} {sets[0]}: {ranges(labs)}")
            out.append(f"const double {name}[{n}] = {{")
            out += rows(vals)
            out.append("};")
            continue
        for st, (vals, labs) in zip(sets, tabs):
            out.append(f"// {kind} {st}: {ranges(labs)}")
        out.append(f"const double {name}[{len(sets)}][{n}] = {{")
        for st, (vals, _) in zip(sets, tabs):
            out.append(f"    {{  // {st}")
            out += rows(vals, indent="        ")
            out.append("    },")
        out.append("};")
    out.append("")
    for name, (vals, labs) in grs.items():
        out.append(f"// AMBGS {name[3:]}: {ranges(labs)}")
        out.append(f"const double {name}[{len(vals)}] = {{")
        out += rows(vals)
        out.append("};")
    out += ["", "}  // namespace deqdat", "}  // namespace zqora"]
    return "\n".join(out) + "\n"


def write_sources(arrays, grs):
    out = []
    for kind, name, grid, sets, tabs in arrays:
        for st, (_, labs) in zip(sets, tabs):
            out.append(f"{kind} {st} ({grid} grid, {len(labs)} points): {ranges(labs)}")
    for name, (_, labs) in grs.items():
        out.append(f"{name[3:]} AMBGS ({len(labs)} {'bins' if len(labs) == 150 else 'points'}): {ranges(labs)}")
    return "\n".join(out) + "\n"


def main():
    _, arrays, grs = build()
    if sys.argv[1:] == ["--sources"]:
        sys.stdout.write(write_sources(arrays, grs))
    elif not sys.argv[1:]:
        sys.stdout.write(write_source(arrays, grs))
    else:
        sys.exit("usage: gen_deq99c.py [--sources]")


if __name__ == "__main__":
    main()
