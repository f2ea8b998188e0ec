#!/usr/bin/env python3
"""Damaged copies of the binary data files, run one at a time from the working
folder (which is searched first): cut at random lengths, single bytes flipped,
eight bytes overwritten with a NaN, a huge real or extreme integers. Every run
must end with status 0 or 1 (a reader's message), never on a signal or a hang.
Outside CI; a few minutes for the default files.

  tests/fuzz/damage_sweep.py ZQORA DECK [--seed N] [--files a.bin,b.bin] [--jobs N] [--rounds N]

Prints one line per damaged copy ("BAD" first for a signal or a hang) and ends
with status 1 when any run was bad.
"""
import argparse
import concurrent.futures as cf
import os
import random
import shutil
import struct
import subprocess
import tempfile

FILES = "gxsect.bin,brems_fin.bin,cohff.bin,elasct.bin,neuxsc.bin,nuclear.bin,sigmapi.bin,fluodt.dat"
VALUES = [struct.pack("<d", float("nan")), struct.pack("<d", 1e308), struct.pack("<ii", -1, 2**31 - 1),
          struct.pack("<ff", float("inf"), -1e38), struct.pack("<ii", 0, 0)]


def damaged_copies(data, files, rng):
    for f in files:
        b = open(os.path.join(data, f), "rb").read()
        n = len(b)
        for _ in range(8):
            at = rng.randrange(n)
            yield f, "cut at %d" % at, b[:at]
        for i in range(16):
            at = rng.randrange(min(n, 4096) if i < 8 else n)  # half of them in the headers
            x = bytearray(b)
            x[at] ^= 0xFF
            yield f, "byte %d flipped" % at, bytes(x)
        for _ in range(8):
            at = rng.randrange(n - 8) & ~3
            v = rng.choice(VALUES)
            x = bytearray(b)
            x[at:at + 8] = v
            yield f, "bytes %d.. set to %s" % (at, v.hex()), bytes(x)


def run(zqora, deck, scratch, job):
    f, what, content = job
    d = tempfile.mkdtemp(dir=scratch)
    with open(os.path.join(d, f), "wb") as out:
        out.write(content)
    try:
        rc = subprocess.run([zqora], input=deck, cwd=d, capture_output=True, timeout=300).returncode
    except subprocess.TimeoutExpired:
        rc = "no end within 300 s"
    listing = os.path.join(d, "fort.11")
    lines = open(listing, errors="replace").read().splitlines() if os.path.exists(listing) else []
    said = [l.strip() for l in lines if "***" in l][-1:]
    shutil.rmtree(d)
    return f, what, rc, said[0][:150] if said else ""


def main():
    p = argparse.ArgumentParser()
    p.add_argument("zqora")
    p.add_argument("deck")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--files", default=FILES)
    p.add_argument("--jobs", type=int, default=4)
    p.add_argument("--rounds", type=int, default=1, help="damaged copies per file, in rounds of 32")
    p.add_argument("--data", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data"))
    a = p.parse_args()
    deck = open(a.deck, "rb").read()
    rng = random.Random(a.seed)
    jobs = [j for _ in range(a.rounds) for j in damaged_copies(a.data, a.files.split(","), rng)]
    bad = 0
    scratch = tempfile.mkdtemp(prefix="zqora-damage.")
    try:
        with cf.ThreadPoolExecutor(a.jobs) as ex:
            for f, what, rc, said in ex.map(lambda j: run(os.path.abspath(a.zqora), deck, scratch, j), jobs):
                ok = rc in (0, 1)
                bad += not ok
                print("%s %s, %s: status %s %s" % ("ok " if ok else "BAD", f, what, rc, said), flush=True)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d damaged copies, %d bad" % (len(jobs), bad))
    return 1 if bad else 0


if __name__ == "__main__":
    raise SystemExit(main())
