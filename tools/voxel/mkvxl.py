#!/usr/bin/env python3
"""Write a voxel file for the VOXELS card of the geometry.

The file is a sequential unformatted file: every record is framed before
and after by its length in bytes (4-byte little-endian integer). Records:

  1  the title, 80 characters
  2  NX, NY, NZ, NO, MO: five 4-byte integers (voxels along x, y, z; voxel
     regions besides region 1; largest organ number)
  3  DX, DY, DZ: three 8-byte doubles, the voxel sizes in cm
  4  the organ of every voxel, 2-byte integers, x fastest, then y, then z
  5  for organ 1 to MO, its voxel region minus 1 (0 to NO), 2-byte integers
  6+ optional input cards, 80 characters each

Organ 0 always belongs to voxel region 1, organ k to region (entry k + 1).

The organs come from a pattern:
  const:K               every voxel organ K
  checker:A,B           organ A where ix + iy + iz is odd, B where it is even
  slabs:AXIS:K*N,...    runs of N layers of organ K along AXIS (x, y or z),
                        in order from index 1; together they cover the axis
  list:K1,K2,...        the organ of every voxel, x fastest

Example (the phantom of examples/voxel_phantom.inp):
  mkvxl.py --grid 5 5 20 --size 1 1 1 --organs slabs:z:1*5,2*15 \\
      --regions 0,1 --title "Water column" \\
      --card "ASSIGNMA       WATER  VOXEL002" -o voxel_phantom.vxl
"""
import argparse
import struct
import sys


def record(data):
    n = struct.pack("<i", len(data))
    return n + data + n


def card80(text, what):
    if len(text) > 80:
        sys.exit(f"mkvxl: {what} longer than 80 characters: {text!r}")
    return text.ljust(80).encode("ascii")


def organs_of(pattern, nx, ny, nz):
    kind, _, rest = pattern.partition(":")
    n = nx * ny * nz
    if kind == "const":
        return [int(rest)] * n
    if kind == "checker":
        a, b = (int(v) for v in rest.split(","))
        return [a if (ix + iy + iz) % 2 else b
                for iz in range(1, nz + 1) for iy in range(1, ny + 1) for ix in range(1, nx + 1)]
    if kind == "slabs":
        axis, _, runs = rest.partition(":")
        if axis not in ("x", "y", "z"):
            sys.exit(f"mkvxl: slab axis must be x, y or z, not {axis!r}")
        layers = []
        for run in runs.split(","):
            k, _, count = run.partition("*")
            layers += [int(k)] * int(count)
        size = {"x": nx, "y": ny, "z": nz}[axis]
        if len(layers) != size:
            sys.exit(f"mkvxl: the slabs cover {len(layers)} layers, the {axis} axis has {size}")
        pick = {"x": lambda ix, iy, iz: ix, "y": lambda ix, iy, iz: iy, "z": lambda ix, iy, iz: iz}[axis]
        return [layers[pick(ix, iy, iz) - 1]
                for iz in range(1, nz + 1) for iy in range(1, ny + 1) for ix in range(1, nx + 1)]
    if kind == "list":
        values = [int(v) for v in rest.split(",")]
        if len(values) != n:
            sys.exit(f"mkvxl: the list holds {len(values)} organs, the grid {n} voxels")
        return values
    sys.exit(f"mkvxl: unknown organ pattern {pattern!r}")


def voxel_file(title, grid, size, organs, regions, no, cards):
    nx, ny, nz = grid
    mo = len(regions)
    if no is None:
        no = max(regions, default=0)
    out = record(card80(title, "title"))
    out += record(struct.pack("<5i", nx, ny, nz, no, mo))
    out += record(struct.pack("<3d", *size))
    out += record(struct.pack(f"<{len(organs)}h", *organs))
    out += record(struct.pack(f"<{mo}h", *regions))
    for c in cards:
        out += record(card80(c, "card"))
    return out


def main():
    p = argparse.ArgumentParser(description="Write a voxel file for the VOXELS card.")
    p.add_argument("--grid", nargs=3, type=int, required=True, metavar=("NX", "NY", "NZ"))
    p.add_argument("--size", nargs=3, type=float, required=True, metavar=("DX", "DY", "DZ"))
    p.add_argument("--organs", required=True, help="organ pattern (see above)")
    p.add_argument("--regions", default="", help="voxel region minus 1 of organs 1..MO, comma-separated")
    p.add_argument("--no", type=int, default=None, help="NO of record 2 (default: the largest region entry)")
    p.add_argument("--title", default="")
    p.add_argument("--card", action="append", default=[], help="an input card stored after the tables")
    p.add_argument("-o", "--output", required=True)
    a = p.parse_args()
    regions = [int(v) for v in a.regions.split(",")] if a.regions else []
    organs = organs_of(a.organs, *a.grid)
    data = voxel_file(a.title, a.grid, a.size, organs, regions, a.no, a.card)
    with open(a.output, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
