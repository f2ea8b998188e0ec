#!/usr/bin/env python3
"""Writes src/events/reac_data.cpp, the resonance model's channel weights,
from tools/reac/weights.csv (reaction, channel, grid point, weight).

Usage: gen_reac_data.py [weights.csv] [reac_data.cpp]
The weight of channel k at grid point i of reaction r is stored at
irii(r) + (k - 1) * G + i, G the reaction's number of grid points."""
import csv
import os
import sys

IRII = [0, 315, 965, 1615, 1930, 2117, 2406, 2797, 3052, 3195, 3364, 3507, 4011, 4368, 4725, 4912, 5184]
IEII = [0, 21, 46, 71, 92, 109, 126, 143, 160, 173, 186, 199, 220, 241, 262, 279, 296]
IKII = [0, 15, 41, 67, 82, 93, 110, 133, 148, 159, 172, 183, 207, 224, 241, 252, 268]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "weights.csv")
    dst = sys.argv[2] if len(sys.argv) > 2 else os.path.join(here, "..", "..", "src", "events", "reac_data.cpp")
    wk = [None] * 5184
    with open(src) as f:
        for row in csv.reader(line for line in f if not line.startswith("#")):
            r, k, i, w = int(row[0]), int(row[1]), int(row[2]), float(row[3])
            g = IEII[r] - IEII[r - 1]
            if not (1 <= k <= IKII[r] - IKII[r - 1] and 1 <= i <= g) or w < 0:
                sys.exit("bad row: %s" % row)
            wk[IRII[r - 1] + (k - 1) * g + i - 1] = row[3]
    if any(w is None for w in wk):
        sys.exit("weights.csv does not cover every channel and grid point")
    with open(dst, "w") as out:
        out.write("// The resonance model's channel weights, written by tools/reac/gen_reac_data.py\n")
        out.write("// from tools/reac/weights.csv: do not edit.\n")
        out.write('#include "records/reac.h"\n\nnamespace zqora {\n\nconst double kReacWeights[MXRWK] = {\n')
        for n in range(0, 5184, 8):
            out.write("    " + ", ".join(wk[n:n + 8]) + ",\n")
        out.write("};\n\n}  // namespace zqora\n")


main()
