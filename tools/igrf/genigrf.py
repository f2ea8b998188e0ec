#!/usr/bin/python3
"""Writer of the built-in reference-field coefficients (src/cosmic/igrf_table.cpp).

    /usr/bin/python3 tools/igrf/genigrf.py [TABLE.f0i] > src/cosmic/igrf_table.cpp

TABLE.f0i is the data file of the Debian package casacore-data-igrf
(/usr/share/casacore/data/geodetic/IGRF/table.f0i, the 12th-generation
field). It holds, per epoch 1900, 1905, .., 2015 in turn, the integers 1
and 195 followed by 195 little-endian doubles g(1,0), g(1,1), h(1,1),
g(2,0), .. in nT, then the same layout for the rates (the change to the
next epoch over 5 years, nT per year).

Written: the epochs 1945 to 1985 (the definitive models) and 1990, cut at
degree 6; the 1990 model and its rates are the package's with g(1,0),
g(1,1), h(1,1), g(2,0) of the 1990 model (-29775, -1851, 5411, -2136) and
the rates of g(1,0), g(1,1), h(1,1), g(2,0) (18.0, 10.6, -16.1, -12.9) put
in, the values of the model as published in 1990.
"""
import struct
import sys

DEFAULT = "/usr/share/casacore/data/geodetic/IGRF/table.f0i"
NCOEF, DEGREE = 195, 6
EPOCHS = list(range(1945, 1995, 5))
MODEL_1990 = {("g", 1, 0): -29775, ("g", 1, 1): -1851, ("h", 1, 1): 5411, ("g", 2, 0): -2136}
RATES_1990 = {("g", 1, 0): 18.0, ("g", 1, 1): 10.6, ("h", 1, 1): -16.1, ("g", 2, 0): -12.9}


def blocks(data):
    """Every run of 195 doubles that follows the integers 1 and 195."""
    head = struct.pack("<ii", 1, NCOEF)
    out, i = [], 0
    while True:
        j = data.find(head, i)
        if j < 0:
            return out
        out.append(struct.unpack("<%dd" % NCOEF, data[j + 8:j + 8 + 8 * NCOEF]))
        i = j + 8 + 8 * NCOEF


def by_degree(values):
    """{(kind, n, m): value} for n <= DEGREE."""
    out, k = {}, 0
    for n in range(1, 14):
        for m in range(0, n + 1):
            if n <= DEGREE:
                out[("g", n, m)] = values[k]
            k += 1
            if m > 0:
                if n <= DEGREE:
                    out[("h", n, m)] = values[k]
                k += 1
    return out


def table(name, coef, fmt):
    rows = []
    for n in range(0, 7):
        cells = []
        for m in range(0, 7):
            cells.append(fmt(coef.get((name, n, m), 0)) if 1 <= n <= DEGREE and m <= n else fmt(0))
        rows.append("{" + ", ".join(cells) + "}")
    return "{" + ", ".join(rows) + "}"


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT
    data = open(path, "rb").read()
    b = blocks(data)
    if len(b) < 2 * (EPOCHS[-1] - 1900) // 5 + 2:
        sys.exit("genigrf: %s holds %d coefficient blocks, too few" % (path, len(b)))
    models = {}
    for year in EPOCHS:
        e = (year - 1900) // 5
        models[year] = by_degree(b[2 * e])
    rates = by_degree(b[2 * ((1990 - 1900) // 5) + 1])
    models[1990].update(MODEL_1990)
    rates.update(RATES_1990)
    for c in models.values():
        for k, v in c.items():
            if v != int(v):
                sys.exit("genigrf: coefficient %s is not a whole number" % (k,))

    w = sys.stdout.write
    w("// Coefficients of the reference field: definitive models 1945-1985 and the\n")
    w("// model 1990 with its secular variation, degrees 1-6, nT and nT per year.\n")
    w("// Written by tools/igrf/genigrf.py; do not edit.\n")
    w('#include "cosmic/cosmic.h"\n\nnamespace zqora {\n\n')
    w("const IgrfTables& igrf_tables() {\n  static const IgrfTables t = {\n")
    w("      {" + ", ".join(str(y) for y in EPOCHS) + "},\n")
    for name in ("g", "h"):
        w("      {\n")
        for year in EPOCHS:
            w("          " + table(name, models[year], lambda v: str(int(v))) + ",\n")
        w("      },\n")
    for name in ("g", "h"):
        w("      " + table(name, rates, lambda v: repr(float(v))) + ",\n")
    w("  };\n  return t;\n}\n\n}  // namespace zqora\n")


if __name__ == "__main__":
    main()
