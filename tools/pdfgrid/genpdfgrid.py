#!/usr/bin/python3
"""Writer of the parton-density and F2 grid files of the data directory.

    /usr/bin/python3 tools/pdfgrid/genpdfgrid.py DATA_DIR

Writes the three parton grids "grv98lo.grid", "grv98nlm.grid" and
"grv98nld.grid" (an 80-character header, then 67 x 27 records of six
numbers "(6(1P,E10.3))": x u_v, x d_v, x(dbar - ubar), x(ubar + dbar),
x s, x g, x-node index outer, Q2-node index inner) and the two F2 grids
"grv98lof.grid" and "grv98nlf.grid" (an 80-character header, then 67 x 21
records "(3(1P,E10.3))": F2 of the light quarks, of charm, of bottom).

No package ships the published grids, so these files hold a stand-in:
one scale-independent set of proton densities, the same at every Q2 node
and in all three parton files,

    x u_v          = 2.2026 x^0.5 (1 - x)^3 (1 - 0.062 x)     (2 u quarks)
    x d_v          = 1.2825 x^0.5 (1 - x)^4 (1 - 0.446 x)     (1 d quark)
    x(ubar + dbar) = 0.2917 x^-0.2 (1 - x)^7
    x(dbar - ubar) = 0.185 x^0.5 (1 - x)^7
    x s            = 0.23 x(ubar + dbar)
    x g            = 1.902 x^-0.2 (1 - x)^5

(momentum fractions 0.22 u_v, 0.085 d_v, 0.065 ubar + dbar, 0.015 per
strange flavour, 0.535 gluon), and in the F2 files the light F2 =
(4/9) x(u + ubar) + (1/9) x(d + dbar + 2 s), u and d the whole quark
densities, with zero charm and bottom. The output is deterministic.
"""
import os
import sys

# Q2 nodes (GeV2) of the parton grids; the F2 grids use the first 21.
Q2_NODES = [0.8, 1.0, 1.3, 1.8, 2.7, 4.0, 6.4, 10.0, 16.0, 25.0, 40.0, 64.0, 100.0, 180.0, 320.0, 570.0,
            1000.0, 1800.0, 3200.0, 5700.0, 1.0e4, 2.2e4, 4.6e4, 1.0e5, 2.2e5, 4.6e5, 1.0e6]
NQ2_F2 = 21


def x_nodes():
    xs = []
    for e in (-9, -8, -7):
        xs += [m * 10.0 ** e for m in (1.0, 1.8, 3.2, 5.7)]
    for e in (-6, -5, -4, -3):
        xs += [m * 10.0 ** e for m in (1.0, 1.4, 2.0, 3.0, 4.5, 6.7)]
    xs += [0.01, 0.014, 0.02, 0.03, 0.045, 0.06, 0.08]
    xs += [0.1 + 0.025 * i for i in range(13)]
    xs += [0.45 + 0.05 * i for i in range(12)]
    assert len(xs) == 68
    return xs


def densities(x):
    """x u_v, x d_v, x(dbar - ubar), x(ubar + dbar), x s, x g."""
    uv = 2.2026 * x ** 0.5 * (1.0 - x) ** 3 * (1.0 - 0.062 * x)
    dv = 1.2825 * x ** 0.5 * (1.0 - x) ** 4 * (1.0 - 0.446 * x)
    ud = 0.2917 * x ** -0.2 * (1.0 - x) ** 7
    de = 0.185 * x ** 0.5 * (1.0 - x) ** 7
    return uv, dv, de, ud, 0.23 * ud, 1.902 * x ** -0.2 * (1.0 - x) ** 5


def light_f2(x):
    uv, dv, de, ud, s, _ = densities(x)
    ub, db = 0.5 * (ud - de), 0.5 * (ud + de)
    return 4.0 / 9.0 * (uv + 2.0 * ub) + 1.0 / 9.0 * (dv + 2.0 * db + 2.0 * s)


def field(v):
    return "%10.3E" % v


def header(text):
    return text.ljust(80)[:80]


def write_grid(path, title, nq2, row):
    lines = [header(title)]
    for x in x_nodes()[:67]:
        values = row(x)
        lines += ["".join(field(v) for v in values)] * nq2
    with open(path, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: genpdfgrid.py DATA_DIR")
    out = sys.argv[1]
    for name, title in (("grv98lo.grid", "LO"), ("grv98nlm.grid", "NLO (MS-bar)"),
                        ("grv98nld.grid", "NLO (DIS)")):
        write_grid(os.path.join(out, name), " Stand-in proton parton densities, scale independent, " + title,
                   len(Q2_NODES), densities)
    for name, title in (("grv98lof.grid", "LO"), ("grv98nlf.grid", "NLO")):
        write_grid(os.path.join(out, name), " Stand-in proton F2 (light, charm, bottom), " + title, NQ2_F2,
                   lambda x: (light_f2(x), 0.0, 0.0))


if __name__ == "__main__":
    main()
