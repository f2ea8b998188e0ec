#!/usr/bin/python3
"""Soak every example and bench deck: long runs under a CPU-time limit.

Each deck is run with its START card asking for many primaries (1,000,000 by
default) and a CPU-time limit, once with the default seeds and once more for
every seed given (a RANDOMIZ card ahead of START). Every run works in its own
directory (with the deck directory's voxel and surface files beside it) under
/usr/bin/time -v. When all have ended, one line per run gives its status,
primaries, maximum resident size and what looks wrong: exit status, "STOP:"
aborts, abandoned particles, geometry errors, "too many", NaN/Inf or
star-filled fields in text output, negative figures in the result files.
Not part of CI.

Usage: bench/soak_decks.py path/to/zqora outdir [--cpu S] [--seed-cpu S]
       [--seeds 7,1234567] [--no-default] [--jobs 3] [--primaries N] [deck ...]
A deck's progress lines and seed file (unit 2) give the seeds of the primary
where a run went wrong; START with WHAT(5) > 0 writes them for every primary.
"""
import argparse
import concurrent.futures as cf
import os
import re
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.dirname(HERE)
AUX = ("phantom.vxl", "LAT60W5.sur")

SUSPECT = re.compile(
    r"STOP:|abandon|too many|overflow|geometry error|lost particle|"
    r"non-?conserv|negative|\bnan\b|\binf(inity)?\b|\*{6,}|error|warning|"
    r"stack|abnormal",
    re.IGNORECASE)
# Banners and summary lines that match the patterns above in every run.
ROUTINE = re.compile(r"^\s*\*+\s*$|^\s*\*{7} \"|stack maximum occupancy")


def fixed(key, whats):
    fields = "".join(("%10s" % w) if w != "" else " " * 10 for w in whats)
    return ("%-10s%s" % (key, fields)).rstrip() + "\n"


def soak_deck(text, primaries, cpu, seed, free):
    out = []
    for line in text.splitlines(keepends=True):
        if line.startswith("START"):
            if seed:
                out.append("RANDOMIZ 1.0 %d.0\n" % seed if free
                           else fixed("RANDOMIZ", ["1.0", "%d.0" % seed]))
            if free:
                out.append("START %d.0 0.0 5.0 0.0 0.0 %d.0\n" % (primaries, cpu))
            else:
                out.append(fixed("START", ["%d.0" % primaries, "", "5.0", "", "",
                                           "%d.0" % cpu]))
            continue
        out.append(line)
    return "".join(out)


def scan_text(path, notes):
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return
    if b"\0" in data[:4096]:
        return
    for n, line in enumerate(data.decode("latin-1").splitlines(), 1):
        if SUSPECT.search(line) and not ROUTINE.search(line):
            notes.append("%s:%d: %s" % (os.path.basename(path), n, line.strip()[:150]))


def make_seed_file(zqora, outdir):
    """A seed file for RANDOMIZ to read (the one a fresh start writes)."""
    d = os.path.join(outdir, "seedfile")
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    text = soak_deck(open(os.path.join(SRC, "examples", "example.inp")).read(), 1, 10, 0, False)
    subprocess.run([zqora], input=text.encode(), cwd=d, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    return os.path.join(d, "fort.1")


def run_one(zqora, deckpath, outdir, primaries, cpu, seed, seed_file):
    name = os.path.splitext(os.path.basename(deckpath))[0]
    tag = "%s.s%d" % (name, seed) if seed else name
    d = os.path.join(outdir, tag)
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    for a in AUX:
        src = os.path.join(os.path.dirname(deckpath), a)
        if not os.path.exists(src):
            src = os.path.join(SRC, "examples", a)
        if os.path.exists(src):
            shutil.copy(src, d)
    text = open(deckpath).read()
    if seed:
        shutil.copy(seed_file, os.path.join(d, "fort.1"))
    free = any(l.startswith("GLOBAL") and l[40:50].strip()[:1] in "3456789" and l[40:50].strip()
               for l in text.splitlines())
    with open(os.path.join(d, "deck.inp"), "w") as f:
        f.write(soak_deck(text, primaries, cpu, seed, free))
    t0 = time.time()
    with open(os.path.join(d, "deck.inp")) as fin, \
            open(os.path.join(d, "stdout.txt"), "w") as fout, \
            open(os.path.join(d, "stderr.txt"), "w") as ferr:
        p = subprocess.run(["/usr/bin/time", "-v", zqora], stdin=fin, stdout=fout,
                           stderr=ferr, cwd=d, timeout=cpu * 3 + 600)
    wall = time.time() - t0
    notes = []
    for fn in sorted(os.listdir(d)):
        if fn in AUX or fn == "deck.inp" or fn == "stderr.txt":
            continue
        scan_text(os.path.join(d, fn), notes)
    rss = "?"
    for line in open(os.path.join(d, "stderr.txt"), errors="replace"):
        if "Maximum resident set size" in line:
            rss = line.split(":")[1].strip()
        elif not line.startswith("\t") and "Command being timed" not in line:
            notes.append("stderr: " + line.strip()[:150])
    prim = "?"
    lst = os.path.join(d, "fort.11")
    if os.path.exists(lst):
        for line in open(lst, errors="replace"):
            if "Total number of primaries run:" in line:
                prim = line.split("run:")[1].split()[0]
    return tag, p.returncode, wall, prim, rss, notes


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("zqora")
    ap.add_argument("outdir")
    ap.add_argument("--cpu", type=int, default=90)
    ap.add_argument("--seed-cpu", type=int, default=30)
    ap.add_argument("--seeds", default="7,1234567")
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--primaries", type=int, default=1000000)
    ap.add_argument("--no-default", action="store_true",
                    help="run only the seeded runs")
    ap.add_argument("decks", nargs="*")
    a = ap.parse_intermixed_args()
    zqora = os.path.abspath(a.zqora)
    os.makedirs(a.outdir, exist_ok=True)
    outdir = os.path.abspath(a.outdir)
    decks = a.decks or sorted(
        os.path.join(SRC, sub, f) for sub in ("examples", "bench")
        for f in os.listdir(os.path.join(SRC, sub)) if f.endswith(".inp"))
    seeds = [int(s) for s in a.seeds.split(",") if s]
    seed_file = make_seed_file(zqora, outdir)
    jobs = ([] if a.no_default else [(dk, a.cpu, 0) for dk in decks]) + \
        [(dk, a.seed_cpu, s) for s in seeds for dk in decks]
    with cf.ThreadPoolExecutor(a.jobs) as ex:
        futs = [ex.submit(run_one, zqora, dk, outdir, a.primaries, c, s, seed_file) for dk, c, s in jobs]
        for fu in cf.as_completed(futs):
            tag, rc, wall, prim, rss, notes = fu.result()
            print("%-32s rc=%-3d wall=%6.0fs primaries=%-9s maxrss_kB=%-8s notes=%d"
                  % (tag, rc, wall, prim, rss, len(notes)), flush=True)
            for n in notes[:40]:
                print("    " + n, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
