#!/usr/bin/python3
"""Writes src/neutrino/nuenv_tables.inc from the outputs of zqnuenv.

usage: merge.py OUTDIR INCFILE
OUTDIR holds one file <kind>_<current>_<slot>_<target>.txt per combination
(kind d, e, c; current 0 or 1; slot 0..5; target 1 or 8). A missing file
leaves its tables at zero (the table functions then refuse nothing but give
a zero envelope, which the samplers stop on)."""
import os
import sys

NODES = 140


def read(path):
    nodes, g = [], []
    if not os.path.exists(path):
        return nodes, g
    for line in open(path):
        f = line.split()
        if f and f[0] == "E":
            nodes.append([float(v) for v in f[1:6]])
        elif f and f[0] == "G":
            g = [float(v) for v in f[1:]]
    return nodes, g


def fmt(values):
    out, line = [], "    "
    for v in values:
        t = "%.6g," % v
        if len(line) + len(t) + 1 > 100:
            out.append(line.rstrip())
            line = "    "
        line += t + " "
    out.append(line.rstrip())
    return "\n".join(out)


def table(rows, col):
    if len(rows) != NODES:
        return [0.0] * NODES
    return [r[col] for r in rows]


def main():
    outdir, inc = sys.argv[1], sys.argv[2]
    combos = {}
    for kind in "dec":
        currents = (1,) if kind == "c" else (0, 1)
        combos[kind] = [(c, s, t) for c in currents for s in range(6) for t in (1, 8)]
    parts = ["// Envelope tables of the deep-inelastic generator, written by tools/nuenv",
             "// from this program's own parton densities (the leading-order grid set).",
             "// Do not edit: run tools/nuenv/generate.sh."]
    gtabs = []
    for kind, qname, xname in (("c", "kNuEnvQ2c", "kNuEnvXbc"), ("d", "kNuEnvQ2d", "kNuEnvXbd"),
                               ("e", "kNuEnvQ2e", "kNuEnvXbe")):
        qt, xt = [], []
        for c, s, t in combos[kind]:
            rows, g = read(os.path.join(outdir, "%s_%d_%d_%d.txt" % (kind, c, s, t)))
            en = table(rows, 0)
            qt.append("  {{\n%s\n  }, {\n%s\n  }, {\n%s\n  }}," % (fmt(en), fmt(table(rows, 1)),
                                                              fmt(table(rows, 2))))
            xt.append("  {{\n%s\n  }, {\n%s\n  }, {\n%s\n  }}," % (fmt(en), fmt(table(rows, 3)),
                                                              fmt(table(rows, 4))))
            if kind == "d":
                gtabs.append("  {\n%s\n  }," % fmt(g if g else [0.0]))
        n = "kNuEnvCharmCombos" if kind == "c" else "kNuEnvCombos"
        parts.append("constexpr NuEnvTable %s[%s] = {\n%s\n};" % (qname, n, "\n".join(qt)))
        parts.append("constexpr NuEnvTable %s[%s] = {\n%s\n};" % (xname, n, "\n".join(xt)))
    parts.append("constexpr double kNuEnvG[kNuEnvCombos][kNuEnvGTauNodes] = {\n%s\n};" % "\n".join(gtabs))
    open(inc, "w").write("\n".join(parts) + "\n")


main()
